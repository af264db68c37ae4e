// Scene: a set of root entities with its own physics world.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Entity.h"

namespace hexpeg::platform {

class PhysicsWorld;  // platform/physics/PhysicsWorld.h

/// Owns its root entities (which own their children) and a physics world of its own.
class Scene {
public:
    Scene(std::string name, int handle, bool localPhysics);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// Unique per scene instance for the life of the engine.
    int handle() const { return handle_; }
    bool localPhysics() const { return localPhysics_; }
    bool isLoaded() const { return loaded_; }

    /// A new, active root entity (or child of `parent`, which must belong to this scene).
    Entity& CreateEntity(std::string name, Entity* parent = nullptr);
    const std::vector<std::unique_ptr<Entity>>& rootEntities() const { return roots_; }
    /// The first entity with this name, depth first, inactive ones included; nullptr if none.
    Entity* FindEntity(std::string_view name) const;
    /// Visits every entity, depth first in hierarchy order.
    template <class F>
    void ForEachEntity(F&& visit) const {
        for (const auto& root : roots_)
            Visit(*root, visit);
    }

    /// This scene's physics world, made on first use. Defined with the world
    /// (physics/PhysicsWorld.cpp), which the entity model does not know.
    PhysicsWorld& physics();

private:
    friend class Entity;
    friend class Transform;
    friend class SceneManager;
    friend class Lifecycle;

    template <class F>
    static void Visit(Entity& e, F& visit) {
        visit(e);
        for (const auto& child : e.children())
            Visit(*child, visit);
    }
    // Takes a root out of this scene, with its subtree.
    std::unique_ptr<Entity> DetachRoot(Entity& root);
    void AdoptRoot(std::unique_ptr<Entity> root, int index = -1);
    void DestroyAll();

    std::string name_;
    int handle_;
    bool localPhysics_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<Entity>> roots_;
    // Shared for its deleter: the world's type is not known here.
    std::shared_ptr<PhysicsWorld> physics_;
};

}  // namespace hexpeg::platform
