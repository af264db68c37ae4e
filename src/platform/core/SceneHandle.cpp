/*
 * Turns a scene into its number and back by searching the loaded scenes on each call, so the
 * handle of an unloaded scene resolves to nullptr.
 */
#include "platform/core/SceneHandle.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace hexpeg::platform {

SceneHandle SceneHandle::Of(const Scene* scene) {
    return {scene ? scene->handle() : 0};
}

Scene* SceneHandle::scene() const {
    if (handle <= 0) return nullptr;
    for (Scene* s : SceneManager::LoadedScenes())
        if (s->handle() == handle) return s;
    return nullptr;
}

PhysicsWorld* SceneHandle::physics() const {
    Scene* s = scene();
    return s ? &s->physics() : nullptr;
}

}  // namespace hexpeg::platform
