/*
 * Takes one peg of the tutorial through a cycle of lit, counted and respawned. A collision with
 * the tagged ball swaps in the lit sprite and sets the hit flag. CountPeg then takes the peg off
 * the board, and RespawnPeg undoes both steps.
 */
#include "tutorial/PegTutorial.h"

#include "platform/core/Entity.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"

namespace hexpeg {

using namespace platform;

namespace {

bool FromTutorialBall(const Collision2D& collision) {
    if (collision.entity && collision.entity->CompareTag("BallTutorial")) return true;
    // The tag may be on the body's entity while the collider that touched sits on another one.
    return collision.rigidbody && collision.rigidbody->entity().CompareTag("BallTutorial");
}

}  // namespace

void PegTutorial::Awake() {
    if (spriteRenderer) originalSprite = spriteRenderer->sprite();
}

void PegTutorial::OnCollisionEnter2D(const Collision2D& collision) {
    if (hit || !FromTutorialBall(collision)) return;
    if (spriteRenderer && litSprite) spriteRenderer->SetSprite(litSprite);
    hit = true;
}

void PegTutorial::CountPeg() {
    if (pegCollider) pegCollider->SetEnabled(false);
    // The fade ends 0.1 s later, when the peg may be gone, so the callback tests a Ref.
    Ref<Entity> self(entity());
    if (!spriteRenderer) {
        entity().SetActive(false);
        return;
    }
    Tweens::Alpha(*spriteRenderer, 0.0f, 0.1f).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void PegTutorial::PseudoCountPeg() {
    CountPeg();
}

void PegTutorial::SpawnPeg() {
    Tweens::Scale(trans ? *trans : transform(), Vec3{originalScale.x, originalScale.y, 0.0f}, 0.1f)
        .SetEase(Ease::OutBack);
    if (pegCollider) pegCollider->SetEnabled(true);
}

void PegTutorial::RespawnPeg() {
    entity().SetActive(true);
    if (spriteRenderer) {
        if (originalSprite) spriteRenderer->SetSprite(originalSprite);
        Tweens::Alpha(*spriteRenderer, 1.0f, 0.1f);
    }
    if (pegCollider) pegCollider->SetEnabled(true);
    hit = false;
}

}  // namespace hexpeg
