// Component: every behaviour lives on an entity as one of these.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace hexpeg::platform {

class Entity;
class Transform;
class Collider2D;
struct Collision2D;
class Routine;  // platform/time/Routine.h
struct RoutineHandle;

/// Base of every behaviour. Override the hooks as public members (the engine checks which
/// ones a type overrides, so only those are called each frame).
/// Lifecycle, in order: Awake (when its entity is first active),
/// OnEnable, Start (before its first frame), then Update/FixedUpdate each frame while it is
/// enabled and its entity active; OnDisable; OnDestroy (only after Awake).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    /// Whether updates run; OnEnable/OnDisable follow it while the entity is active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an entity that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Runs the routine at once up to its first wait and schedules the rest. The routine is
    /// bound to this component: it is destroyed, never resumed, once the entity is deactivated
    /// or destroyed. Returns an empty handle when this component cannot run routines now.
    /// These four are defined with the scheduler that runs them (time/Scheduler.cpp), so the
    /// entity model needs nothing above it.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops the routine if it still runs; the handle is emptied.
    void StopRoutine(RoutineHandle& handle);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

private:
    friend class Entity;
    friend class Lifecycle;

    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool wantsUpdate_ = false;
    bool wantsFixedUpdate_ = false;
    bool destroyQueued_ = false;
    bool torn_ = false;  // torn down: no more callbacks, memory about to go
};

}  // namespace hexpeg::platform
