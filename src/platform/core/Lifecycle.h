// Lifecycle: which components start, update and get destroyed, frame by frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace hexpeg::platform {

class Component;
class Entity;

/// Keeps the per-frame lists in creation order so every run visits components alike.
class Lifecycle {
public:
    /// Frame step 4: Start for every enabled component on an active entity not yet started.
    void RunStarts();
    /// Frame step 5 (each fixed step) and step 6.
    void RunFixedUpdates();
    void RunUpdates();
    /// Frame step 11: queued and due delayed destructions take effect.
    void RunDestructions(double scaledTime);

    void QueueDestroy(Entity& entity, double atScaledTime);
    void QueueDestroy(Component& component);
    bool HasPendingDestroys() const { return !now_.empty() || !delayedEntities_.empty(); }

private:
    friend class Entity;
    friend class Component;

    void Register(Component& c, bool update, bool fixedUpdate);
    void Unregister(Component& c);

public:
    /// Drops torn-down components from the per-frame lists; call before their memory goes.
    void PurgeLists();
    void MarkDirty() { listsDirty_ = true; }

private:
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<Component*> startKeep_;
    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    bool listsDirty_ = false;
    struct Delayed {
        Ref<Entity> entity;
        double at;
    };
    std::vector<Ref<Entity>> now_;
    std::vector<Ref<Component>> componentsNow_;
    std::vector<Delayed> delayedEntities_;
};

}  // namespace hexpeg::platform
