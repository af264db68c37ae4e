// AudioSource: a component that plays clips, one looping or long sound plus overlapping one-shots.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace hexpeg::platform {

/// Plays `clip()` with Play (music) and any clip with PlayOneShot. One-shots overlap, each
/// keeping the pitch in force when it started; up to kOneShotVoices sound at once on one source,
/// and a further one takes over the oldest. Volume and mute act on every sound of the source at
/// once. A source that is disabled, or whose entity is inactive, plays nothing and stops what it
/// was playing. Every play is recorded by AudioSystem (see AudioSystem::plays()).
class AudioSource : public Component {
public:
    /// One-shots that can sound together on one source.
    static constexpr int kOneShotVoices = 8;
    /// Pitch is kept within this range (a factor of the clip's own speed).
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 8.0f;

    AudioSource() = default;
    ~AudioSource() override;

    /// 0 to 1; values outside are clamped, NaN reads as 0.
    float volume() const { return volume_; }
    /// Applies at once to the sounds this source is playing.
    void SetVolume(float volume);

    /// Speed factor: 2 plays an octave up in half the time.
    float pitch() const { return pitch_; }
    /// Clamped to [kMinPitch, kMaxPitch] (NaN reads as 1). Applies to one-shots started from now
    /// on, and at once to the sound started by Play.
    void SetPitch(float pitch);

    /// Whether Play loops the clip; applies at once to a playing clip.
    bool loop() const { return loop_; }
    void SetLoop(bool loop);

    /// The clip Play plays. Changing it stops the clip that Play started.
    const AudioClip& clip() const { return clip_; }
    void SetClip(AudioClip clip);

    /// Silences every sound of the source without touching volume().
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    /// Starts `clip()` from its beginning (restarting it if it plays); nothing without a clip.
    void Play();
    /// Stops every sound of the source, one-shots included.
    void Stop();
    /// Whether the clip started by Play still sounds (one-shots do not count).
    bool isPlaying() const;

    /// Plays `clip` once, over whatever the source is already playing, at the current pitch and
    /// at volume() × `volumeScale` (scale clamped to 0..1). Nothing for an empty clip.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    /// Disabling the source (or deactivating its entity) stops its sounds.
    void OnDisable() override;

private:
    friend class AudioSystem;

    /// The gain of the source's own sounds: 0 when muted.
    float gain() const { return mute_ ? 0.0f : volume_; }

    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    AudioClip clip_;
    bool mute_ = false;
    int channel_ = 0;  // the backend's voices for this source; 0 until the first sound
};

}  // namespace hexpeg::platform
