/*
 * Launches and freezes a ball through its body and trail; both may be null, and then only the
 * transform is moved.
 */
#include "shooting/BallFlight.h"

namespace hexpeg {

using namespace platform;

void LaunchBall(Transform& ball, Rigidbody2D* body, TrailRenderer* trail, Vec2 pos, Vec2 force) {
    ball.SetLocalPosition({pos.x, pos.y, 0.0f});
    if (body) {
        body->SetBodyType(RigidbodyType2D::Dynamic);
        body->AddForce(force);
    }
    if (trail) {
        // Cleared after the move, so no trail points from the ball's earlier place remain.
        trail->Clear();
        trail->emitting = true;  // a ball put to rest stopped it
        trail->SetEnabled(true);
    }
}

void FreezeBall(Rigidbody2D* body, TrailRenderer* trail) {
    if (body) body->SetBodyType(RigidbodyType2D::Static);
    if (trail) {
        trail->Clear();
        trail->SetEnabled(false);
    }
}

}  // namespace hexpeg
