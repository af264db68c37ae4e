// GameSounds: the synthesised clips as engine clips, made on first use and shared.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"

namespace hexpeg {

class GameSounds {
public:
    /// The clip of that name (see GeneratedSounds::Names()); empty for an unknown name.
    static platform::AudioClip Get(const std::string& name);
    /// Hands the platform the clips it knows by file name (its lobby music, "bgMusic.ogg").
    static void RegisterPlatformClips();
};

}  // namespace hexpeg
