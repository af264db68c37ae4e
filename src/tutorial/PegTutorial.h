// PegTutorial: a demonstration peg: lights when a tutorial ball hits it, counted and respawned.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace hexpeg {

/// Plain component; the page's demonstration counts it whether it was hit or not.
class PegTutorial : public platform::Component {
public:
    platform::Ref<platform::Transform> trans;
    platform::Ref<platform::SpriteRenderer> spriteRenderer;
    platform::Ref<platform::Collider2D> pegCollider;
    platform::SpritePtr litSprite;  // shown once hit
    platform::Vec2 originalScale{1.0f, 1.0f};

    /// Keeps the sprite it was made with, for the respawn.
    void Awake() override;
    /// A "BallTutorial" lights it once.
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    /// Untouchable at once, fades out in 0.1 s, then its entity is deactivated.
    void CountPeg();
    /// The same as CountPeg.
    void PseudoCountPeg();
    /// Pops back to originalScale and becomes touchable.
    void SpawnPeg();
    /// Back on the board, unlit, fading in.
    void RespawnPeg();

    /// Lit by a tutorial ball since its last respawn.
    bool isHit() const { return hit; }

private:
    bool hit = false;
    platform::SpritePtr originalSprite;
};

}  // namespace hexpeg
