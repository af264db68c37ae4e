#include "tutorial/BarrelTutorial.h"

#include "platform/core/Entity.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "tutorial/BallTutorial.h"

namespace hexpeg {

using namespace platform;

void BarrelTutorial::OnEnable() {
    if (Animator* motion = entity().GetComponent<Animator>()) {
        motion->SetTime(motionStart);
        motion->Apply();
    }
}

void BarrelTutorial::OnTriggerEnter2D(Collider2D& other) {
    Entity* from = &other.entity();
    if (!from->CompareTag("BallTutorial")) {
        Rigidbody2D* body = other.attachedRigidbody();
        if (!body || !body->entity().CompareTag("BallTutorial")) return;
        from = &body->entity();
    }
    if (BallTutorial* ball = from->GetComponent<BallTutorial>()) ball->Stop();
    // Into the barrel: out of sight, or it would hang in the air as the barrel moves on. The
    // demonstration activates it again for its next shot.
    from->SetActive(false);
    Splash();
}

void BarrelTutorial::Splash() {
    if (Transform* spray = splashTrans.get()) splashSpray.Raise(*spray);
    if (!splashTemplate) return;
    Entity& effect = Instantiate(splashTemplate, splashPositionTrans.get());
    if (SpriteRenderer* sprite = effect.GetComponentInChildren<SpriteRenderer>())
        sprite->sortingOrder = 104;
    if (ParticleBurst* burst = effect.GetComponentInChildren<ParticleBurst>())
        burst->sortingOrder = 105;
    effect.Destroy(2.0f);
}

}  // namespace hexpeg
