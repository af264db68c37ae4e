// Hex: one tile of the field behind the pegs; lights a level under the ball, two under a splash.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace hexpeg {

/// The highest lit level; a tile there ignores further contacts.
inline constexpr int kMaxHexLevel = 5;

class Hex : public platform::Component {
public:
    platform::Ref<platform::Transform> trans;        // placed by the grid; shrunk at the end
    platform::Ref<platform::Transform> spriteTrans;  // pulsed when lit
    platform::Ref<platform::SpriteRenderer> spriteRenderer;  // the tile's sprite

    /// Lights the tile when the match ball ("Ball"), a splash ("Splash") or a tutorial ball
    /// ("BallTutorial") enters it; ignored mid-pulse and at the top level.
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    /// Raises the level by steps (capped at 5) with its sound and its place in the lit lists.
    virtual void ActivateHex(int steps);
    /// The tutorial's lighting: the same look and pulse, no sound, no list.
    virtual void ActivateHexTutorial(int steps);
    /// Back to unlit; the tint and the renderer's visibility stay.
    virtual void ResetHex();
    /// Shrinks the tile away (the results count it).
    virtual void CountHex();

    int litLevel() const { return litTimes; }
    bool isAnimating() const { return animating; }

private:
    int litTimes = 0;
    bool animating = false;

    // Level up by steps; the pulse that follows ignores contacts until it ends.
    int RaiseLevel(int steps);
    // Shows the sprite of the level and starts the pulse.
    void ShowLevel(int level);
};

/// The alpha of an unlit tile of the match's field, before the grid's edge fade.
inline constexpr float kUnlitHexAlpha = 0.16f;

}  // namespace hexpeg
