// AudioLibrary: clips the game supplies by name, for parts of the engine that only know names.
#pragma once

#include <map>
#include <string>

#include "platform/audio/AudioClip.h"

namespace hexpeg::platform {

/// Per engine. The tournament platform plays its lobby music by file name ("bgMusic.ogg").
class AudioLibrary {
public:
    static void Add(const AudioClip& clip);
    /// The clip of that name, or an empty clip (which plays nothing).
    static AudioClip Find(const std::string& name);

private:
    std::map<std::string, AudioClip> clips_;
};

}  // namespace hexpeg::platform
