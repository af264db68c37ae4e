/*
 * Keeps clip handles in a map owned by the engine's service. Adding a second clip of the same name
 * replaces the first; without an engine, Add does nothing.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/core/Engine.h"

namespace hexpeg::platform {

void AudioLibrary::Add(const AudioClip& clip) {
    if (!clip || !Engine::Exists()) return;
    Engine::Get().Service<AudioLibrary>().clips_[clip.name()] = clip;
}

AudioClip AudioLibrary::Find(const std::string& name) {
    if (!Engine::Exists()) return {};
    const auto& clips = Engine::Get().Service<AudioLibrary>().clips_;
    const auto it = clips.find(name);
    return it == clips.end() ? AudioClip{} : it->second;
}

}  // namespace hexpeg::platform
