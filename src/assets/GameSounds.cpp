#include "assets/GameSounds.h"

#include <map>

#include "assets/sound/GeneratedSounds.h"
#include "platform/audio/AudioLibrary.h"

namespace hexpeg {

using namespace platform;

AudioClip GameSounds::Get(const std::string& name) {
    static std::map<std::string, AudioClip> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    SoundClipData data = GeneratedSounds::Build(name);
    if (data.samples.empty()) return {};
    AudioClip clip = AudioClip::Create(data.name, std::move(data.samples), data.sampleRate);
    cache[name] = clip;
    return clip;
}

void GameSounds::RegisterPlatformClips() {
    AudioLibrary::Add(Get("bgMusic.ogg"));
}

}  // namespace hexpeg
