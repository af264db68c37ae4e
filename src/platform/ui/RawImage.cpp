/*
 * Draws the chosen part of a texture over the element's full rectangle as one sprite draw, skipped
 * when colour and node alpha multiply to nothing.
 */
#include "platform/ui/RawImage.h"

#include "platform/render/DrawContext.h"
#include "platform/ui/Canvas.h"

namespace hexpeg::platform {

void RawImage::DrawUI(DrawContext& context, const UINode& node) {
    const float alpha = color_.a * node.alpha;
    if (alpha <= 0.0f) return;
    SpriteDraw d;
    d.texture = texture.get();
    d.local = node.rect;
    d.toScreen = node.ToDraw();
    d.tint = node.Shade(color_).WithAlpha(alpha);
    d.uv = uvRect;
    context.DrawSprite(d);
}

}  // namespace hexpeg::platform
