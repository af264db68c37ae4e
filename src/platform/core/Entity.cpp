/*
 * Builds the entity tree and drives its components' callbacks. On an active entity, Attach and
 * SetActive run Awake, OnEnable or OnDisable at once, while Destroy merely queues the entity with
 * the lifecycle. DestroyNow runs the final callbacks and ends the life tokens, but memory stays
 * until the owner lets go. Activity and world version are cached per entity and refreshed down the
 * subtree.
 */
#include "platform/core/Entity.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace hexpeg::platform {

Entity::Entity(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {
    // The transform is always the first component; it has no updates to register.
    auto t = std::make_unique<Transform>();
    // Attach is bypassed here, so the owner link and lifecycle flags are set by hand.
    t->entity_ = this;
    t->awoken_ = true;
    t->started_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

Entity::~Entity() {
    // Children go first so they never see a half-destroyed parent.
    children_.clear();
    components_.clear();
}

void Entity::SetLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
}

void Entity::RefreshActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Below an unchanged flag the subtree is already consistent.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& child : children_)
        child->RefreshActiveInHierarchy();
}

void Entity::RefreshWorldVersion() {
    // A parent at 7 over a local version of 3 gives 7, so a newer parent version carries down.
    transform_->worldVersion_ =
        std::max(transform_->localVersion_, parent_ ? parent_->transform_->worldVersion_ : 0);
    for (auto& child : children_)
        child->RefreshWorldVersion();
}

void Entity::SetActive(bool active) {
    if (active == activeSelf_ || torn_) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    if (!parentActive) return;  // the subtree stays inactive either way
    // The subtree's cached flags are updated before its callbacks run, so hooks read the new
    // activeInHierarchy.
    RefreshActiveInHierarchy();
    PropagateActivation(active);
}

void Entity::PropagateActivation(bool nowActive) {
    // Index loops: Awake and OnEnable may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyQueued_ || c == transform_) continue;
        if (nowActive) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Awake may have disabled the component or deactivated the entity, so both are checked
            // again.
            if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            c->StopAllRoutines();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Entity* child = children_[i].get();
        // A child whose own flag is off was inactive before and stays so; it gets no callback.
        if (child->activeSelf_ && !child->torn_) child->PropagateActivation(nowActive);
    }
}

void Entity::Attach(std::unique_ptr<Component> component, bool update, bool fixedUpdate) {
    Component* c = component.get();
    c->entity_ = this;
    components_.push_back(std::move(component));
    Engine::Get().lifecycle().Register(*c, update, fixedUpdate);
    if (activeInHierarchy() && !torn_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have queued this component for destruction; OnEnable is then skipped.
        if (c->enabled_ && !c->enabledCalled_ && !c->destroyQueued_ && activeInHierarchy()) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
}

void Entity::Destroy(float delaySeconds) {
    if (torn_) return;
    Engine& engine = Engine::Get();
    if (delaySeconds > 0.0f) {
        // The due time is in scaled seconds, so it comes no nearer while the time scale is 0.
        engine.lifecycle().QueueDestroy(*this, engine.clock().time + delaySeconds);
        return;
    }
    destroyQueued_ = true;
    engine.lifecycle().QueueDestroy(*this, engine.clock().time);
}

void Entity::DestroyComponent(Component& component) {
    if (&component == component.entity_->transform_) return;  // a transform goes with its entity
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    Engine::Get().lifecycle().QueueDestroy(component);
}

void Entity::DestroyNow() {
    if (torn_) return;
    // Set first, so that a callback which calls Destroy or SetActive on this entity changes
    // nothing.
    torn_ = true;
    destroyQueued_ = true;
    // A separate pass, so that OnDisable runs across the components before the first OnDestroy.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        c->StopAllRoutines();
    }
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A component that never woke gets no OnDestroy; the transform counts as awoken since the
        // constructor, so it is excluded explicitly.
        if (c->awoken_ && c != transform_ && !c->torn_) c->OnDestroy();
        c->torn_ = true;
        c->EndLife();
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->DestroyNow();
    EndLife();
}

void Entity::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_)
        child->SetSceneRecursive(scene);
}

}  // namespace hexpeg::platform
