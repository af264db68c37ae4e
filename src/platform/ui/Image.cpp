/*
 * Builds one SpriteDraw from an image's settings and hands it to the draw context. DrawUI starts
 * with the element's rectangle, its map to the drawing space and its tint, then adds the texture,
 * the fitted rectangle and the slicing or tiling values when a sprite is set.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/render/DrawContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace hexpeg::platform {

void Image::SetFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

void Image::DrawUI(DrawContext& context, const UINode& node) {
    const float alpha = color_.a * node.alpha;
    // Only the drawing stops here: raycastTarget does not depend on alpha.
    if (alpha <= 0.0f) return;
    SpriteDraw d;
    d.local = node.rect;
    d.toScreen = node.ToDraw();
    d.tint = node.Shade(color_).WithAlpha(alpha);
    if (sprite_) {
        d.texture = sprite_->texture().get();
        d.source = sprite_->rect();
        const float multiplier = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
        if (preserveAspect && (type == ImageType::Simple || type == ImageType::Filled)) {
            const Rect src = sprite_->rect();
            const float aspect = src.width / std::max(src.height, 1e-4f);
            Rect r = node.rect;
            // The spare space is shared out by the pivot. A 200 × 100 sprite (aspect 2) in a 300 ×
            // 300 rectangle becomes 150 high, and a pivot y of 0.5 moves it up by 75.
            if (r.width / std::max(r.height, 1e-4f) > aspect) {
                const float w = r.height * aspect;
                r.x += (r.width - w) * (node.rectTransform ? node.rectTransform->pivot.x : 0.5f);
                r.width = w;
            } else {
                const float h = r.width / aspect;
                r.y += (r.height - h) * (node.rectTransform ? node.rectTransform->pivot.y : 0.5f);
                r.height = h;
            }
            d.local = r;
        }
        switch (type) {
            case ImageType::Simple:
                break;
            case ImageType::Sliced:
                d.mode = SpriteDrawMode::Sliced;
                d.border = sprite_->border();
                // A multiplier of 2 gives 0.5. Zero or less was replaced by 1 above, which keeps
                // both divisions valid.
                d.borderScale = 1.0f / multiplier;
                break;
            case ImageType::Tiled:
                d.mode = SpriteDrawMode::Tiled;
                d.tileSize = sprite_->rect().size() / multiplier;
                break;
            case ImageType::Filled:
                break;
        }
    }
    // Outside the sprite block, so a plain coloured rectangle can be partly filled too.
    if (type == ImageType::Filled) {
        d.fillMethod = fillMethod;
        d.fillOrigin = fillOrigin;
        d.fillAmount = fillAmount_;
        d.fillClockwise = fillClockwise;
    }
    context.DrawSprite(d);
}

}  // namespace hexpeg::platform
