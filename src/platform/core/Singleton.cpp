/*
 * Searches the loaded scenes for components on behalf of the singleton lookup, and shortens type
 * names for its duplicate message. The don't-destroy-on-load scene is scanned last, so a match in
 * an ordinary scene comes first and is the one cached.
 */
#include "platform/core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hexpeg::platform::detail {

std::string ShortTypeName(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // For "hexpeg::GameManager" the match is at 6, and the text from 8 on is "GameManager".
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::vector<Component*> FindActiveComponents(bool (*match)(Component*)) {
    std::vector<Component*> found;
    if (!Engine::Exists()) return found;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        scene->ForEachEntity([&](Entity& e) {
            if (!e.activeInHierarchy() || e.IsDestroyQueued()) return;
            for (const auto& c : e.components())
                if (c->IsAlive() && match(c.get())) found.push_back(c.get());
        });
    }
    return found;
}

void ReportDuplicate(const std::string& typeName) {
    Log::Error("There is more than one " + typeName + " in the scene.");
}

}  // namespace hexpeg::platform::detail
