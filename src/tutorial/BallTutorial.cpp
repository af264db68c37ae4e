#include "tutorial/BallTutorial.h"

#include "platform/core/Entity.h"
#include "tutorial/CanonTutorial.h"

namespace hexpeg {

using namespace platform;

void BallTutorial::Shoot(Vec2 pos, Vec2 dir) {
    (trans ? *trans : transform()).SetLocalPosition({pos.x, pos.y, 0.0f});
    if (body2D) {
        body2D->SetBodyType(RigidbodyType2D::Dynamic);
        body2D->AddForce(dir);
    }
    if (trail) {
        trail->Clear();
        trail->SetEnabled(true);
    }
}

void BallTutorial::Stop() {
    if (body2D) body2D->SetBodyType(RigidbodyType2D::Static);
    if (trail) {
        trail->Clear();
        trail->SetEnabled(false);
    }
}

void BallTutorial::OnTriggerEnter2D(Collider2D& other) {
    if (!other.entity().CompareTag("GhostBall")) return;
    if (CanonTutorial* canon = CanonTutorial::Instance()) canon->ballTouchedGhostBall = true;
}

}  // namespace hexpeg
