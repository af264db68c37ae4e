// Image: a sprite in a UI rectangle: stretched, sliced, tiled or partly filled.
#pragma once

#include "platform/render/Sprite.h"
#include "platform/render/SpriteMesh.h"
#include "platform/ui/Graphic.h"

namespace hexpeg::platform {

enum class ImageType { Simple, Sliced, Tiled, Filled };

/// Without a sprite it is a plain rectangle of its colour. UI sprites map one texel to one
/// canvas unit (for sliced borders and tiles; divide by pixelsPerUnitMultiplier).
class Image : public Graphic {
public:
    /// Null: a plain rectangle of the colour.
    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }

    ImageType type = ImageType::Simple;  ///< how the sprite covers the rectangle
    /// Used when type is Filled.
    FillMethod fillMethod = FillMethod::Horizontal;
    /// See SpriteDraw::fillOrigin.
    int fillOrigin = 0;
    bool fillClockwise = true;  ///< Radial360 only
    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);
    /// Fits the sprite's aspect inside the rectangle instead of stretching (Simple, Filled).
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1.0f;  ///< 2: borders and tiles at half size

    /// Draws the sprite into the element's rectangle.
    void DrawUI(DrawContext& context, const UINode& node) override;

private:
    SpritePtr sprite_;
    float fillAmount_ = 1.0f;
};

}  // namespace hexpeg::platform
