#include "presentation/AudioManager.h"

namespace hexpeg {

void AudioManager::ResetPegCombo() {
    pegCombo = 0;
    if (pegsSource) pegsSource->SetPitch(1.0f);
}

}  // namespace hexpeg
