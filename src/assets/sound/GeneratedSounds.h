#pragma once

#include <string>
#include <vector>

namespace hexpeg {

/// One generated clip: mono samples in [-1, 1].
struct SoundClipData {
    /// The clip's name, as listed by GeneratedSounds::Names().
    std::string name;
    /// Samples per second.
    int sampleRate = 44100;
    /// Mono samples in [-1, 1]; peaks stay at or below 0.9.
    std::vector<float> samples;
    /// True for music: the last sample runs straight on into the first, so play it looping.
    bool loop = false;
};

/// Builds every sound of the game from code at start-up: no sound files ship with the game.
/// Effects are short one-shots with silent ends, mixed to comparable loudness; the two music
/// tracks loop seamlessly and sit a little lower so effects stay on top. Output is the same on
/// every run.
///
/// Names: the sound manager's clip fields ("cannonShootClip", "bubbleHitClip",
/// "specialPegHitClip", "litPegHitClip", "hexLitClip", "splashClip", "barrelHitClip",
/// "squishClip", "longShotClip", "woodHitClip0" … "woodHitClip3"), the interface sounds
/// ("buttonClickClip", "popClip", "countTickClip", "clockTickClip", "extraBallClip",
/// "levelClearClip", "timeUpClip"), the match music "matchMusicClip" and the lobby music
/// "bgMusic.ogg".
class GeneratedSounds {
public:
    /// Every clip, in the order of Names(). Takes tens of milliseconds in a release build, most
    /// of it the two music tracks; call it once at start-up.
    static std::vector<SoundClipData> BuildAll();
    /// One clip by name; an unknown name gives a clip with that name and no samples.
    static SoundClipData Build(const std::string& name);
    /// The names of all clips.
    static const std::vector<std::string>& Names();
    /// Whether a clip has that name (each has samples).
    static bool Has(const std::string& name);
    /// The names of the wood hits, the set a metal-peg hit picks from at random.
    static const std::vector<std::string>& WoodHitClipNames();
};

}  // namespace hexpeg
