// The presentation pieces of a scene: its sounds, the match's background and water, the fade
// cover, the gradient shade and the display fitter.
#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace hexpeg {

class AudioManager;
class GameManager;
class SceneValues;

/// What BuildSceneAudio made: the sound manager and the five sources, for the scene's sound
/// and music switches.
struct SceneAudio {
    platform::Ref<AudioManager> audioManager;
    platform::Ref<platform::AudioSource> bgmSource;  ///< music, already playing
    platform::Ref<platform::AudioSource> fixedPitchSource;
    platform::Ref<platform::AudioSource> variablePitchSource;
    platform::Ref<platform::AudioSource> pegsPitchSource;
    platform::Ref<platform::AudioSource> hexesPitchSource;
};

/// Gives the scene its AudioManager (reusing one on a root entity "AudioManager" when the
/// scene has it) with every effect clip, the four effect sources at their sound-on volumes
/// (1, 1, 1 and 0.2 for the hexes) and a music source looping `musicClip` (a GameSounds name,
/// e.g. "matchMusicClip"; empty: no music). The music starts at once, silent when the stored
/// "MusicOn" is 0.
SceneAudio BuildSceneAudio(platform::Scene& scene, const std::string& musicClip);

/// The match scene's presentation: background colour, light and dark patterns and the three
/// bobbing water rows that the colour scheme paints, the sounds and music, the top shade, the
/// fade cover and the display fitter, all wired into `game`. Call once the scene's camera, its
/// Library and its GameManager exist.
void BuildMatchPresentation(platform::Scene& scene, GameManager& game, const SceneValues& values);

}  // namespace hexpeg
