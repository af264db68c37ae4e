// AudioManager: every sound effect of the game, with the pitch and volume rules that keep
// repeated sounds from sounding the same.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace hexpeg {

/// One per scene that makes sounds. A source at volume 0 counts as muted (sound switched off).
class AudioManager : public platform::Singleton<AudioManager> {
public:
    platform::Ref<platform::AudioSource> fixedPitchSource;     ///< its own pitch and volume
    platform::Ref<platform::AudioSource> variablePitchSource;  ///< pitch spread, volume per sound
    platform::Ref<platform::AudioSource> pegsSource;           ///< bubble hits at the combo pitch
    platform::Ref<platform::AudioSource> hexesSource;          ///< the hex-lit sound
    platform::AudioClip cannonShootClip;            ///< also the start and time-up banners
    platform::AudioClip bubbleHitClip;              ///< also the screens' pop-ins
    platform::AudioClip specialPegHitClip;          ///< awards and banners
    platform::AudioClip litPegHitClip;              ///< a peg already lit
    platform::AudioClip hexLitClip;                 ///< hexes and interface ticks
    platform::AudioClip splashClip;                 ///< water and barrel
    platform::AudioClip barrelHitClip;              ///< the ball striking the barrel
    platform::AudioClip squishClip;                 ///< a peg counted away
    platform::AudioClip longShotClip;               ///< the long-shot award
    platform::AudioClip clockTickClip;              ///< each of the last seconds
    std::vector<platform::AudioClip> woodHitClips;  ///< a metal-peg hit picks one
    bool canPlayHexLit = true;                      ///< false for the rest of a frame that sounded
    int pegCombo = 0;                               ///< bubble hits since the last reset

    // Virtual so tests can listen for them.
    /// Resets the combo, then the shot at a small random pitch spread and full volume.
    virtual void PlayCannonShoot();
    /// The ball falling into the water or the barrel.
    virtual void PlaySplash();
    /// The ball striking the barrel's rim at its speed, units/s (full volume from 4 up).
    virtual void PlayBarrelHit(float ballVelocity);
    /// A metal peg hit at the ball's speed, units/s: one of woodHitClips at random.
    virtual void PlayMetalHit(float ballVelocity);
    /// A bubble peg lighting (or a pop-in): each one a step higher than the last, up to 3×.
    virtual void PlayBubbleHit();
    /// Awards and banners.
    virtual void PlaySpecialPegHit();
    /// A touch on a peg that is already lit.
    virtual void PlayLitPegHit();
    /// A peg's count animation ending.
    virtual void PlaySquish();
    /// The long-shot award.
    virtual void PlayLongShot();
    /// One of the match's last seconds: the fixed-pitch source, nothing while sound is off.
    virtual void PlayClockTick();
    /// A hex lighting at the ball's speed (or an interface tick at a fixed strength); at most
    /// one per frame, the rest of that frame's calls dropped.
    virtual void PlayHexLit(float ballVelocity);
    /// pegCombo = 0 and the pegs source back to pitch 1.
    void ResetPegCombo();
    /// The variable source's pitch = a random float in [1 − delta, 1 + delta].
    void PitchRandomizer(float delta);

private:
    /// Mute check, pitch spread, volume, one-shot: the variable source's common path.
    void PlayVariable(const platform::AudioClip& clip, float volume);

    // The frame whose hex-lit sound closed the throttle. A routine reopening it at the end of
    // the frame would resume after an end-of-frame caller that started it, which would then
    // find it still closed every other frame: the frame number reopens it for any caller.
    uint64_t hexLitFrame_ = 0;
};

}  // namespace hexpeg
