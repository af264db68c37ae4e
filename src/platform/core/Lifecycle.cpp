#include "platform/core/Lifecycle.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"

namespace hexpeg::platform {

void Lifecycle::Register(Component& c, bool update, bool fixedUpdate) {
    c.wantsUpdate_ = update;
    c.wantsFixedUpdate_ = fixedUpdate;
    pendingStart_.push_back(&c);
    if (update) updaters_.push_back(&c);
    if (fixedUpdate) fixedUpdaters_.push_back(&c);
}

void Lifecycle::Unregister(Component&) {
    listsDirty_ = true;
}

namespace {
// Removes torn components; raw pointers in the lists never outlive their component.
void Purge(std::vector<Component*>& list) {
    std::erase_if(list, [](Component* c) { return c->IsAlive() == false; });
}
}  // namespace

void Lifecycle::RunStarts() {
    // Starts may create components that need starting too: go round until nothing moves.
    // The two buffers are members so a steady frame allocates nothing.
    for (int pass = 0; pass < 8 && !pendingStart_.empty(); ++pass) {
        bool startedAny = false;
        startBatch_.clear();
        startBatch_.swap(pendingStart_);
        startKeep_.clear();
        for (std::size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i];
            if (!c->IsAlive() || c->started_) continue;
            if (!c->IsActiveAndEnabled()) {
                startKeep_.push_back(c);
                continue;
            }
            c->started_ = true;
            startedAny = true;
            c->Start();
        }
        // Components registered during the Starts were appended to the (new) pending list.
        startKeep_.insert(startKeep_.end(), pendingStart_.begin(), pendingStart_.end());
        pendingStart_.swap(startKeep_);
        if (!startedAny) break;
    }
}

void Lifecycle::RunFixedUpdates() {
    for (std::size_t i = 0; i < fixedUpdaters_.size(); ++i) {
        Component* c = fixedUpdaters_[i];
        if (c->IsAlive() && c->started_ && c->IsActiveAndEnabled()) c->FixedUpdate();
    }
}

void Lifecycle::RunUpdates() {
    for (std::size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (c->IsAlive() && c->started_ && c->IsActiveAndEnabled()) c->Update();
    }
}

void Lifecycle::QueueDestroy(Entity& entity, double atScaledTime) {
    if (entity.IsDestroyQueued()) {
        now_.push_back(Ref<Entity>(entity));
        return;
    }
    delayedEntities_.push_back({Ref<Entity>(entity), atScaledTime});
}

void Lifecycle::QueueDestroy(Component& component) {
    componentsNow_.push_back(Ref<Component>(component));
}

void Lifecycle::PurgeLists() {
    if (!listsDirty_) return;
    Purge(pendingStart_);
    Purge(updaters_);
    Purge(fixedUpdaters_);
    listsDirty_ = false;
}

void Lifecycle::RunDestructions(double scaledTime) {
    // Delayed destructions that are due join this frame's.
    for (auto& d : delayedEntities_)
        if (d.entity && scaledTime + 1e-9 >= d.at) now_.push_back(d.entity);
    std::erase_if(delayedEntities_,
                  [&](const Delayed& d) { return !d.entity || scaledTime + 1e-9 >= d.at; });

    if (now_.empty() && componentsNow_.empty()) return;
    std::vector<Ref<Component>> components;
    components.swap(componentsNow_);
    std::vector<Ref<Entity>> entities;
    entities.swap(now_);

    // Tear down first (callbacks see a consistent world), then free the memory.
    std::vector<Component*> tornComponents;
    for (auto& ref : components) {
        Component* c = ref.get();
        if (!c) continue;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        c->StopAllRoutines();
        if (c->awoken_) c->OnDestroy();
        c->torn_ = true;
        c->EndLife();
        tornComponents.push_back(c);
    }
    std::vector<Entity*> tornEntities;
    for (auto& ref : entities) {
        Entity* e = ref.get();
        if (!e) continue;
        e->DestroyNow();
        tornEntities.push_back(e);
    }
    listsDirty_ = true;
    PurgeLists();

    for (Component* c : tornComponents) {
        Entity* owner = c->entity_;
        if (owner->torn_) continue;  // freed with its entity below
        std::erase_if(owner->components_,
                      [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // Free only the top of each torn subtree: children go with their parent.
    std::vector<Entity*> tops;
    for (Entity* e : tornEntities)
        if (!e->parent_ || !e->parent_->torn_) tops.push_back(e);
    for (Entity* e : tops) {
        if (Entity* p = e->parent_) {
            std::erase_if(p->children_,
                          [e](const std::unique_ptr<Entity>& c) { return c.get() == e; });
        } else {
            std::unique_ptr<Entity> owned = e->scene().DetachRoot(*e);
        }
    }
}

}  // namespace hexpeg::platform
