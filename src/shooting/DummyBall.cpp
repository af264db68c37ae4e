/*
 * Counts the dummy's contacts with entities tagged Peg, each one overwriting the stored contact
 * point and normal.
 */
#include "shooting/DummyBall.h"

#include "platform/core/Entity.h"

namespace hexpeg {

void DummyBall::OnCollisionEnter2D(const platform::Collision2D& collision) {
    if (!collision.entity || !collision.entity->CompareTag("Peg")) return;
    ++numberOfPredictedCollisions;
    collisionPoint = collision.points[0];
    collisionNormal = collision.normal;
}

}  // namespace hexpeg
