/*
 * Builds and tears down a tree of entities, where ownership runs from the root list down through
 * each parent's children. Entities enter by creation or adoption, and detaching a root hands its
 * owning pointer to the caller, so a subtree can change scenes without being destroyed. Teardown
 * also runs from the destructor, and destroys the entities before it frees them.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"

namespace hexpeg::platform {

Scene::Scene(std::string name, int handle, bool localPhysics)
    : name_(std::move(name)), handle_(handle), localPhysics_(localPhysics) {}

Scene::~Scene() {
    DestroyAll();
}

Entity& Scene::CreateEntity(std::string name, Entity* parent) {
    auto entity = std::make_unique<Entity>(*this, std::move(name));
    Entity& ref = *entity;
    if (parent) {
        assert(&parent->scene() == this && "a child is created in its parent's scene");
        entity->parent_ = parent;
        // Both refreshes come after parent_ is set, because the active state and the world version
        // depend on the ancestors.
        entity->RefreshActiveInHierarchy();
        entity->RefreshWorldVersion();
        parent->children_.push_back(std::move(entity));
    } else {
        roots_.push_back(std::move(entity));
    }
    return ref;
}

Entity* Scene::FindEntity(std::string_view name) const {
    Entity* found = nullptr;
    ForEachEntity([&](Entity& e) {
        // The visit cannot stop early, so the check on found keeps the first match.
        if (!found && e.name() == name) found = &e;
    });
    return found;
}

std::unique_ptr<Entity> Scene::DetachRoot(Entity& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Entity> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::AdoptRoot(std::unique_ptr<Entity> root, int index) {
    root->parent_ = nullptr;
    root->SetSceneRecursive(this);
    if (index < 0 || index >= static_cast<int>(roots_.size()))
        roots_.push_back(std::move(root));
    else
        roots_.insert(roots_.begin() + index, std::move(root));
}

void Scene::DestroyAll() {
    loaded_ = false;
    if (roots_.empty()) return;
    // OnDestroy may create or destroy entities: tear down what is there, then free it.
    for (std::size_t i = 0; i < roots_.size(); ++i)
        roots_[i]->DestroyNow();
    // The purge runs while the destroyed entities are still in memory; clearing the roots first
    // would free them before it.
    if (Engine::Exists()) {
        Engine::Get().lifecycle().MarkDirty();
        Engine::Get().lifecycle().PurgeLists();
    }
    roots_.clear();
}

}  // namespace hexpeg::platform
