#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/render/DrawContext.h"
#include "platform/ui/Canvas.h"

namespace hexpeg::platform {

void Text::DrawUI(DrawContext& context, const UINode& node) {
    const float alpha = color_.a * node.alpha;
    if (text_.empty() || alpha <= 0.0f || node.canvasScale <= 0.0f) return;
    // Grown elements are laid out larger instead of stretched; shrunk ones stay at size 1.
    const float grown = node.scale / node.canvasScale;
    const float raster = grown > 1.0f ? std::min(std::ceil(grown * 4.0f) / 4.0f, 4.0f) : 1.0f;
    const float k = node.canvasScale * raster;  // layout pixels per canvas unit
    const Rect& r = node.rect;
    TextStyle style;
    style.fontSize = fontSize;
    style.unitScale = k;
    style.bold = bold;
    style.color = color_;
    style.alignment = alignment;
    style.lineSpacing = lineSpacing;
    style.wrapWidth = wrap ? std::max(r.width * k, 1.0f) : 0.0f;
    style.alignWidth = std::max(r.width * k, 1.0f);
    style.outlineWidth = outlineWidth * k;
    style.outlineColor = outlineColor;
    style.shadowOffset = {shadowOffset.x * k, -shadowOffset.y * k};
    style.shadowColor = shadowColor;
    layout_.Update(text_, style);
    const TextMetrics& m = layout_.metrics();
    renderedSize_ = {m.width / k, m.height / k};
    const Texture* tex = layout_.texture();
    if (!tex) return;
    // Block top in local units (y up), by the vertical alignment; lines align across the width.
    const int v = VerticalIndex(alignment);
    const float blockH = m.height / k;
    const float blockTop =
        v == 0 ? r.yMax() : (v == 1 ? r.y + (r.height + blockH) * 0.5f : r.y + blockH);
    // Whole layout pixels from the rectangle's left edge keep glyphs on the pixel grid.
    const float left = r.x + m.imageLeft / k;
    const float top = blockTop - std::round(m.imageTop) / k;
    SpriteDraw d;
    d.texture = tex;
    d.local = {left, top - tex->height() / k, tex->width() / k, tex->height() / k};
    d.toScreen = node.ToDraw();
    d.tint = node.Shade(Color::White()).WithAlpha(alpha);
    context.DrawSprite(d);
}

}  // namespace hexpeg::platform
