/*
 * Drives a demonstration ball by switching its body between waiting and flight. Shoot activates
 * the entity before launching it, Stop and Rest end the flight, and PutAway also deactivates the
 * entity. Reaching a ghost ball raises a flag on the cannon, which its line routine picks up.
 */
#include "tutorial/BallTutorial.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "shooting/BallFlight.h"
#include "tutorial/CanonTutorial.h"

namespace hexpeg {

using namespace platform;

void BallTutorial::Shoot(Vec2 pos, Vec2 dir) {
    entity().SetActive(true);
    LaunchBall(trans ? *trans : transform(), body2D.get(), trail.get(), pos, dir);
}

void BallTutorial::Stop() {
    FreezeBall(body2D.get(), trail.get());
}

void BallTutorial::Rest(Vec2 at) {
    if (body2D) body2D->SetBodyType(RigidbodyType2D::Static);
    Transform& t = trans ? *trans : transform();
    // Only x and y are replaced; the ball keeps its own depth.
    t.SetPosition({at.x, at.y, t.position().z});
    if (trail) trail->emitting = false;
}

void BallTutorial::PutAway() {
    Stop();
    entity().SetActive(false);
}

bool BallTutorial::InFlight() const {
    return entity().activeInHierarchy() && body2D && body2D->bodyType() == RigidbodyType2D::Dynamic;
}

float BallTutorial::Radius() const {
    const CircleCollider2D* circle = entity().GetComponent<CircleCollider2D>();
    if (!circle) return 0.0f;
    const Vec3 scale = transform().lossyScale();
    // The larger axis scale counts, sign ignored: radius 0.5 at scale (2, -3) gives 1.5.
    return circle->radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

void BallTutorial::OnTriggerEnter2D(Collider2D& other) {
    if (!other.entity().CompareTag("GhostBall")) return;
    // The other pages' balls fly through where page 1's ghost ball was left.
    CanonTutorial* canon = CanonTutorial::Instance();
    if (canon && canon->ballTutorial.get() == this) canon->ballTouchedGhostBall = true;
}

}  // namespace hexpeg
