/*
 * Plays the sound effects as one-shots on four sources and sets pitch and volume where a sound
 * should vary. Cannon, splash, barrel and metal sounds share PlayVariable, bubble hits climb in
 * pitch through pegCombo, and hex sounds are held to one per frame. A source's volume doubles as
 * its mute switch, so the volumes set here are above zero. A call whose source is gone plays
 * nothing.
 */
#include "presentation/AudioManager.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"

namespace hexpeg {

using namespace platform;

namespace {

constexpr float kPitchSpread = 0.05f;
constexpr float kSpeedToVolume = 0.25f;  // full volume from a speed of 4
// Full volume from a speed of 10.
constexpr float kHexSpeedToVolume = 0.1f;
constexpr float kComboPitchStep = 0.05f;
constexpr float kMaxComboPitch = 3.0f;

bool Muted(const AudioSource& source) {
    return source.volume() <= 0.0f;
}

// 0..1; NaN reads as 0.
float Volume01(float volume) {
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

}  // namespace

void AudioManager::PlayCannonShoot() {
    // Each shot starts a new combo, so its first bubble hit sounds at pitch 1.
    ResetPegCombo();
    PlayVariable(cannonShootClip, 1.0f);
}

void AudioManager::PlaySplash() {
    PlayVariable(splashClip, 1.0f);
}

void AudioManager::PlayBarrelHit(float ballVelocity) {
    PlayVariable(barrelHitClip, ballVelocity * kSpeedToVolume);
}

void AudioManager::PlayMetalHit(float ballVelocity) {
    // With no clips there is no valid index to pick, so this must come before the random choice.
    if (woodHitClips.empty()) return;
    const int index = Random::Range(0, static_cast<int>(woodHitClips.size()));
    PlayVariable(woodHitClips[static_cast<std::size_t>(index)], ballVelocity * kSpeedToVolume);
}

void AudioManager::PlayVariable(const AudioClip& clip, float volume) {
    AudioSource* source = variablePitchSource.get();
    if (!source || Muted(*source)) return;
    // A ball at rest would set volume 0, which reads as "sound off" and would silence the
    // source until the switch is flipped: play nothing instead and keep the volume.
    const float v = Volume01(volume);
    if (v <= 0.0f) return;
    PitchRandomizer(kPitchSpread);
    source->SetVolume(v);
    source->PlayOneShot(clip);
}

void AudioManager::PlayBubbleHit() {
    if (AudioSource* source = pegsSource.get()) {
        // The first hit plays at 1, the second at 1.05, and the 41st reaches 3. From then on the
        // source's own pitch fails this test and stays there until a reset.
        if (source->pitch() < kMaxComboPitch)
            source->SetPitch(1.0f + kComboPitchStep * static_cast<float>(pegCombo));
        source->PlayOneShot(bubbleHitClip);
    }
    // Counts even when there is no source to play on.
    ++pegCombo;
}

void AudioManager::PlaySpecialPegHit() {
    if (AudioSource* source = fixedPitchSource.get()) source->PlayOneShot(specialPegHitClip);
}

void AudioManager::PlayLitPegHit() {
    if (AudioSource* source = fixedPitchSource.get()) source->PlayOneShot(litPegHitClip);
}

void AudioManager::PlayClockTick() {
    AudioSource* source = fixedPitchSource.get();
    if (source && !Muted(*source)) source->PlayOneShot(clockTickClip);
}

void AudioManager::PlaySquish() {
    if (AudioSource* source = fixedPitchSource.get()) source->PlayOneShot(squishClip);
}

void AudioManager::PlayLongShot() {
    if (AudioSource* source = fixedPitchSource.get()) source->PlayOneShot(longShotClip);
}

void AudioManager::PlayHexLit(float ballVelocity) {
    const uint64_t frame = Time::frameCount();
    // After a sound in frame 100, further calls in that frame find the flag false; the first call
    // in frame 101 sets it again.
    if (frame != hexLitFrame_) canPlayHexLit = true;  // the frame that sounded is over
    AudioSource* source = hexesSource.get();
    if (!canPlayHexLit || !source || Muted(*source)) return;
    // As for the variable source: a silent hit must not leave the source reading as muted.
    const float v = Volume01(ballVelocity * kHexSpeedToVolume);
    // Returning before the flag is cleared leaves the frame open, so a faster hit later in the
    // same frame can still sound.
    if (v <= 0.0f) return;
    source->SetVolume(v);
    source->SetPitch(Random::Range(1.0f - kPitchSpread, 1.0f + kPitchSpread));
    source->PlayOneShot(hexLitClip);
    canPlayHexLit = false;
    hexLitFrame_ = frame;
}

void AudioManager::ResetPegCombo() {
    pegCombo = 0;
    // Lowering the pitch matters as much as the count: at the cap, PlayBubbleHit no longer sets it
    // and would stay at the highest note.
    if (AudioSource* source = pegsSource.get()) source->SetPitch(1.0f);
}

void AudioManager::PitchRandomizer(float delta) {
    if (AudioSource* source = variablePitchSource.get())
        source->SetPitch(Random::Range(1.0f - delta, 1.0f + delta));
}

}  // namespace hexpeg
