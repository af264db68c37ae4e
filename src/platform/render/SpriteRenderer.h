// SpriteRenderer: a sprite drawn at its entity, tinted, in the world.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteMesh.h"
#include "platform/render/WorldRenderer.h"

namespace hexpeg::platform {

/// Drawn at the entity's world position, z rotation and scale, the sprite's pivot on the
/// entity's origin. Sliced and tiled modes cover `size` (world units) instead of the sprite's
/// own size: sliced keeps the sprite's border texels at their size, tiled repeats it.
class SpriteRenderer : public WorldRenderer {
public:
    /// Null draws nothing.
    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    /// Tint and alpha (multiplies the sprite's texels).
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    SpriteDrawMode drawMode = SpriteDrawMode::Simple;  ///< Sliced and Tiled cover `size`
    Vec2 size{1, 1};     ///< world units covered in Sliced and Tiled modes
    bool flipX = false;  ///< mirrored left to right
    bool flipY = false;  ///< mirrored top to bottom

    /// The area the sprite covers around the entity's origin, local units (before scale).
    Rect localBounds() const;
    /// Draws the sprite at the entity.
    void Render(DrawContext& context) override;

private:
    SpritePtr sprite_;
    Color color_ = Color::White();
};

}  // namespace hexpeg::platform
