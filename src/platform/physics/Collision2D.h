// Collision2D: what a solid contact message tells its receiver.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace hexpeg::platform {

class Collider2D;
class Entity;
class Rigidbody2D;

/// Passed to OnCollisionEnter2D / OnCollisionExit2D, always as seen by the receiver. The
/// pointers are valid for the call only and are never null, except `rigidbody`.
struct Collision2D {
    /// The other collider.
    Collider2D* collider = nullptr;
    /// The receiver's own collider that made the contact (an entity may have several).
    Collider2D* ownCollider = nullptr;
    /// The other collider's entity.
    Entity* entity = nullptr;
    /// The body the other collider is attached to; nullptr for colliders without one.
    Rigidbody2D* rigidbody = nullptr;
    /// Contact points in world units: 1 or 2 on enter, 0 on exit.
    int pointCount = 0;
    std::array<Vec2, 2> points{};
    /// Unit contact normal pointing from the other collider toward the receiver (out of the
    /// other's surface); zero on exit.
    Vec2 normal{};
    /// Velocity of the other collider minus the receiver's at the first contact point, units/s,
    /// taken as the contact began (before the bounce); zero on exit.
    Vec2 relativeVelocity{};
};

}  // namespace hexpeg::platform
