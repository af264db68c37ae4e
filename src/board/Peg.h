// Peg: one peg of the board: lights under the ball, leaves when counted or when the ball sticks.
#pragma once

#include <optional>

#include "board/PegKinds.h"
#include "board/PegTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace hexpeg {

/// The physics layer a counted peg moves to (what the hex tiles' splash check meets).
inline constexpr int kCountedPegLayer = 9;

/// Carried by every board peg (tag "Peg"). Virtual members let tests stand in for them.
class Peg : public platform::Component {
public:
    platform::Ref<platform::Transform> trans;                // scene; position and scale
    platform::Ref<platform::SpriteRenderer> spriteRenderer;  // scene; faded when leaving
    platform::Ref<platform::Collider2D> pegCollider;         // scene; off while away or counted
    PegShape pegShape = PegShape::Round;                     // scene
    PegMaterial pegMaterial = PegMaterial::Bubble;  // scene; a Body conversion makes it Metal
    std::optional<PegKind> kind;                    // what it was converted into; none: as laid

private:
    platform::Ref<platform::Transform> figureTrans;  // a Figure kind's figure
    platform::Ref<platform::SpriteRenderer> figureSpriteRenderer;
    platform::Ref<platform::Transform> octoColliderTrans;  // splash collider, off until counted

public:
    platform::Ref<platform::Entity> dummyPeg;  // prediction copy; gone while we are
    platform::SpritePtr litSprite;             // scene; the look once lit
    platform::Vec2 originalScale{1.0f, 1.0f};  // as laid out; the pop-in grows back to it
    bool hit = false;                          // lit by the ball; never reset

    /// An octo peg made in the scene gets its tilt before its first frame.
    void Start() override;
    /// The ball's first touch: lights a bubble peg, or sounds a metal or lit one.
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    /// Tilts the octopus figure by a whole number of degrees from the unseeded random.
    void ShuffleOctoRotation();
    /// Makes the peg one of `to`: Metal in the kind's body sprite of its shape, or with the
    /// kind's figure on it (an octo's also gets its inactive splash collider).
    void Convert(PegKind to);
    /// Converted into `k`.
    bool Is(PegKind k) const { return kind == k; }
    /// Converted into a special kind (octo, power-up).
    bool IsSpecial() const { return kind && Describe(*kind).special; }
    /// Pops the peg in from scale 0 to originalScale in 0.1 s.
    virtual void SpawnPeg();
    /// Removes a lit peg for good and scores it.
    virtual void CountPeg();
    /// Removes the peg until the ball is back at the cannon (the ball got stuck on it).
    virtual void PseudoCountPeg();
    /// Brings back a peg taken away under a stuck ball; it keeps `hit` and its sprite.
    virtual void RespawnPeg();

    /// The kind's figure; empty unless a Figure kind.
    platform::Transform* figure() const { return figureTrans.get(); }
    /// The octo's splash collider; empty unless an octo peg.
    platform::Transform* octoSplashCollider() const { return octoColliderTrans.get(); }

private:
    // Fades the sprite out, then hides the peg and its prediction copy.
    void FadeOutAndHide(float delay);
    void SetShown(bool shown);
    // Takes the prediction copy away at once, as the collider goes.
    void HideFromPrediction();
};

}  // namespace hexpeg
