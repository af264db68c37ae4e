// SceneHandle: a weak way to hold a scene across frames.
#pragma once

namespace hexpeg::platform {

class PhysicsWorld;
class Scene;

/// A loaded scene named by its handle, so that holding it never keeps a dangling scene: it
/// reads as empty once that scene has been unloaded. Scene handles start at 1; 0 is none.
struct SceneHandle {
    int handle = 0;

    /// The handle of `scene`, or none for nullptr.
    static SceneHandle Of(const Scene* scene);

    /// The scene, or nullptr when none was set or it is no longer loaded.
    Scene* scene() const;
    /// That scene's physics world, or nullptr.
    PhysicsWorld* physics() const;
    /// The scene is still loaded.
    bool IsValid() const { return scene() != nullptr; }
};

}  // namespace hexpeg::platform
