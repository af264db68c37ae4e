/*
 * Sizes canvases around a world origin and turns finished ones into sprites. The origin set as the
 * canvas frame is later read back as the pivot, so drawing and placement agree.
 */
#include "assets/art/ArtSprite.h"

#include <cmath>

namespace hexpeg {

ArtCanvas ArtSprite::WorldCanvas(float halfWidth, float halfHeight, float marginPx,
                                 float pixelsPerUnit) {
    // Even sizes put the origin on a pixel corner, so symmetric shapes stay symmetric.
    auto size = [&](float half) {
        // Half 0.503 at 160 pixels per unit with margin 4 gives 168.96, rounded up to 169 and then
        // 170.
        int n = int(std::ceil(2.0f * (half * pixelsPerUnit + marginPx)));
        return n + (n & 1);
    };
    const int w = size(halfWidth), h = size(halfHeight);
    ArtCanvas canvas(w, h);
    canvas.SetFrame(float(w) * 0.5f, float(h) * 0.5f, pixelsPerUnit);
    return canvas;
}

ArtCanvas ArtSprite::WorldCanvasBox(const ArtBounds& box, float marginPx, float pixelsPerUnit) {
    // Each side is rounded up separately, which keeps the origin on a whole pixel.
    const float left = std::ceil(-box.x0 * pixelsPerUnit + marginPx);
    const float top = std::ceil(box.y1 * pixelsPerUnit + marginPx);
    const int w = int(left + std::ceil(box.x1 * pixelsPerUnit + marginPx));
    const int h = int(top + std::ceil(-box.y0 * pixelsPerUnit + marginPx));
    ArtCanvas canvas(w, h);
    canvas.SetFrame(left, top, pixelsPerUnit);
    return canvas;
}

ArtSprite ArtSprite::FromCanvas(std::string name, const ArtCanvas& canvas, bool tintable) {
    ArtSprite sprite;
    sprite.name = std::move(name);
    sprite.image = canvas.ToImage();
    sprite.pivotX = canvas.OriginX() / float(canvas.Width());
    // The canvas origin is measured from the top but the pivot from the bottom: 50 of 200 becomes
    // 0.75.
    sprite.pivotY = 1.0f - canvas.OriginY() / float(canvas.Height());
    sprite.pixelsPerUnit = canvas.PixelsPerUnit();
    sprite.tintable = tintable;
    return sprite;
}

}  // namespace hexpeg
