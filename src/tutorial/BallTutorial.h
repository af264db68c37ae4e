// BallTutorial: a demonstration ball of the tutorial (each page has its own).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/TrailRenderer.h"

namespace hexpeg {

/// Static while it waits, dynamic in flight. Its scene-unique lookup is not used: there are
/// several.
class BallTutorial : public platform::Singleton<BallTutorial> {
public:
    platform::Ref<platform::Transform> trans;
    platform::Ref<platform::Rigidbody2D> body2D;
    platform::Ref<platform::TrailRenderer> trail;

    /// Puts the ball at pos (active, if it was put away), makes it dynamic and pushes it with
    /// dir over the next step.
    void Shoot(platform::Vec2 pos, platform::Vec2 dir);
    /// Freezes the ball where it is and hides its trail.
    void Stop();
    /// Freezes the ball at a point and lets its trail fade out behind it.
    void Rest(platform::Vec2 at);
    /// Stopped and out of play: nothing of it shows or collides until it is shot again.
    void PutAway();
    /// Active and moving under physics.
    bool InFlight() const;
    /// World units: its collider's radius.
    float Radius() const;

    /// Its own cannon's ball reaching the ghost ball tells that cannon to hide its line.
    void OnTriggerEnter2D(platform::Collider2D& other) override;
};

}  // namespace hexpeg
