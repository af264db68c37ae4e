/*
 * Packs a sprite's source, placement, tint and mode into one SpriteDraw; without a sprite or with
 * zero alpha nothing is submitted.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/DrawContext.h"

namespace hexpeg::platform {

Rect SpriteRenderer::localBounds() const {
    if (!sprite_) return {};
    const Vec2 s = drawMode == SpriteDrawMode::Simple ? sprite_->size() : size;
    const Vec2 p = sprite_->pivot();
    // The pivot is a fraction of the size: pivot (0.5, 0.5) with size (2, 1) gives {-1, -0.5, 2,
    // 1}.
    return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

void SpriteRenderer::Render(DrawContext& context) {
    if (!sprite_ || color_.a <= 0.0f) return;
    SpriteDraw d;
    d.texture = sprite_->texture().get();
    d.source = sprite_->rect();
    d.local = localBounds();
    d.toScreen = EntityToScreen(context);
    d.tint = color_;
    d.mode = drawMode;
    d.border = sprite_->border();
    d.borderScale = 1.0f / sprite_->pixelsPerUnit();
    d.tileSize = sprite_->size();
    d.flipX = flipX;
    d.flipY = flipY;
    context.DrawSprite(d);
}

}  // namespace hexpeg::platform
