// What the match ball and the tutorial's demonstration balls share: the launch and the stop.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/TrailRenderer.h"

namespace hexpeg {

/// Puts the ball at `pos` (local position), makes it dynamic and pushes it with `force` over
/// the next physics step; its trail starts afresh. `body` and `trail` may be null.
void LaunchBall(platform::Transform& ball, platform::Rigidbody2D* body,
                platform::TrailRenderer* trail, platform::Vec2 pos, platform::Vec2 force);

/// Makes the ball static where it is and clears and hides its trail.
void FreezeBall(platform::Rigidbody2D* body, platform::TrailRenderer* trail);

}  // namespace hexpeg
