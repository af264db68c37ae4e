/*
 * Keeps a source's settings and passes them to AudioSystem, which owns the voices. Until a first
 * sound gives the source a channel, setters only store values, which the sound picks up when it
 * starts; afterwards they also act on what is playing. The checks on channel_ matter because
 * AudioSystem uses it as an index.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace hexpeg::platform {

namespace {
float Clamp01(float v) {
    return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;  // NaN fails the comparison: 0
}
}  // namespace

AudioSource::~AudioSource() {
    // The engine tears scenes down before its services, so the backend is still there.
    if (channel_ && Engine::Exists()) AudioSystem::Current().CloseChannel(*this);
}

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    if (channel_) AudioSystem::Current().ApplyGain(*this);
}

void AudioSource::SetPitch(float pitch) {
    // NaN is caught first because std::clamp would pass it through. The lower bound keeps pitch
    // above zero, as the silent output divides by it.
    pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
    if (channel_) AudioSystem::Current().ApplyMusicSettings(*this);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (channel_) AudioSystem::Current().ApplyMusicSettings(*this);
}

void AudioSource::SetClip(AudioClip clip) {
    // Setting the same clip again leaves it playing.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    // Ends only the sound begun by Play; one-shots go on.
    if (channel_) AudioSystem::Current().StopMusic(*this);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (channel_) AudioSystem::Current().ApplyGain(*this);
}

void AudioSource::Play() {
    if (!clip_ || !IsActiveAndEnabled()) return;
    AudioSystem::Current().StartMusic(*this);
}

void AudioSource::Stop() {
    if (channel_) AudioSystem::Current().StopAll(*this);
}

bool AudioSource::isPlaying() const {
    return channel_ && AudioSystem::Current().MusicPlaying(*this);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    AudioSystem::Current().StartOneShot(*this, clip, Clamp01(volumeScale));
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace hexpeg::platform
