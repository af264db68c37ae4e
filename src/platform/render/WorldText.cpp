#include "platform/render/WorldText.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/DrawContext.h"

namespace hexpeg::platform {

namespace {
// Scaled-up text is laid out larger rather than stretched; steps keep the font count small.
float RasterScale(Vec3 scale) {
    const float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (s <= 1.0f) return 1.0f;
    return std::min(std::ceil(s * 4.0f) / 4.0f, 4.0f);
}
}  // namespace

void WorldText::Render(DrawContext& context) {
    if (text_.empty() || color_.a <= 0.0f) return;
    const float ppu = context.pixelsPerUnit();
    if (ppu <= 0.0f) return;
    const float raster = RasterScale(transform().lossyScale());
    const float k = ppu * raster;  // pixels of the layout per local unit
    TextStyle style;
    style.fontSize = fontSize;
    style.unitScale = k / 10.0f;
    style.bold = bold;
    style.color = color_;
    style.alignment = alignment;
    style.lineSpacing = lineSpacing;
    style.outlineWidth = outlineWidth * k;
    style.outlineColor = outlineColor;
    style.shadowOffset = {shadowOffset.x * k, -shadowOffset.y * k};
    style.shadowColor = shadowColor;
    layout_.Update(text_, style);
    const Texture* tex = layout_.texture();
    if (!tex) return;
    const TextMetrics& m = layout_.metrics();
    // The block's top-left corner relative to the origin, in layout pixels (y up).
    const int h = HorizontalIndex(alignment), v = VerticalIndex(alignment);
    const float blockLeft = h == 0 ? 0.0f : (h == 1 ? -m.width * 0.5f : -m.width);
    const float blockTop = v == 0 ? 0.0f : (v == 1 ? m.height * 0.5f : m.height);
    const float left = std::round(blockLeft) + m.imageLeft;
    const float top = std::round(blockTop) - m.imageTop;
    SpriteDraw d;
    d.texture = tex;
    d.local = {left / k, (top - tex->height()) / k, tex->width() / k, tex->height() / k};
    d.toScreen = EntityToScreen(context);
    d.tint = Color::White().WithAlpha(color_.a);
    context.DrawSprite(d);
}

}  // namespace hexpeg::platform
