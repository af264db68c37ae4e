#include "content/Scenes.h"

#include "platform/app/Analytics.h"
#include "platform/core/SceneManager.h"

namespace hexpeg {

using namespace platform;

void RegisterScenes() {
    SceneManager::Register("Home", [](Scene& scene) {
        Entity& services = scene.CreateEntity("Services");
        services.AddComponent<AnalyticsStarter>();
    });
}

}  // namespace hexpeg
