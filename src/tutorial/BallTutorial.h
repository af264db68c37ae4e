// BallTutorial: a demonstration ball of the tutorial (each page has its own).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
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

    /// Puts the ball at pos, makes it dynamic and pushes it with dir over the next step.
    void Shoot(platform::Vec2 pos, platform::Vec2 dir);
    /// Freezes the ball where it is and hides its trail.
    void Stop();

    /// Reaching the ghost ball tells the tutorial cannon to hide its line.
    void OnTriggerEnter2D(platform::Collider2D& other) override;
};

}  // namespace hexpeg
