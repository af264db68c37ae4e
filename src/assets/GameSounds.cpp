#include "assets/GameSounds.h"

#include <map>

#include "assets/sound/GeneratedSounds.h"
#include "assets/sound/SoundSynth.h"
#include "platform/audio/AudioLibrary.h"

namespace hexpeg {

using namespace platform;

AudioClip GameSounds::Get(const std::string& name) {
    static std::map<std::string, AudioClip> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!GeneratedSounds::Has(name)) return {};
    // Synthesised when first heard: a check that plays nothing aloud never makes a sample.
    AudioClip clip = AudioClip::Deferred(
        name, [name] { return GeneratedSounds::Build(name).samples; }, SoundSynth::kSampleRate);
    cache[name] = clip;
    return clip;
}

void GameSounds::RegisterPlatformClips() {
    AudioLibrary::Add(Get("bgMusic.ogg"));
}

}  // namespace hexpeg
