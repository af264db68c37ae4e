#include "presentation/AudioManager.h"

namespace hexpeg {

void AudioManager::ResetPegCombo() {
    pegCombo = 0;
    if (pegsSource) pegsSource->SetPitch(1.0f);
}

// Stand-ins (see the header): nothing is played yet.
void AudioManager::PlayMetalHit(float) {}
void AudioManager::PlayLitPegHit() {}
void AudioManager::PlayBubbleHit() {}
void AudioManager::PlaySquish() {}
void AudioManager::PlayHexLit(float) {}
void AudioManager::PlayCannonShoot() {}
void AudioManager::PlayBarrelHit(float) {}
void AudioManager::PlaySplash() {}

}  // namespace hexpeg
