// AudioManager: every sound effect. For now the reset of the bubble hits' rising pitch.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace hexpeg {

class AudioManager : public platform::Singleton<AudioManager> {
public:
    platform::Ref<platform::AudioSource> pegsSource;  // scene; bubble hits at the combo pitch
    int pegCombo = 0;                                 // bubble hits since the last reset

    /// pegCombo = 0 and the pegs source back to pitch 1.
    void ResetPegCombo();
};

}  // namespace hexpeg
