/*
 * Draws small overlay sprites from shapes on centred pixel canvases; the arrow button instead
 * starts from a finished round button and has its glyph blended into the pixels.
 */
#include "assets/art/TutorialArt.h"

#include "assets/art/InterfaceArt.h"

namespace hexpeg {

using platform::PixelImage;

namespace {

// With the origin in the middle, a shape is mirrored by flipping the sign of its x.
ArtCanvas PixelCanvas(int w, int h) {
    ArtCanvas c(w, h);
    c.SetFrame(float(w) * 0.5f, float(h) * 0.5f, 1.0f);
    return c;
}

}  // namespace

ArtSprite TutorialArt::ArrowButton(const std::string& name, bool right) {
    ArtSprite button = InterfaceArt::RoundButton(name, false);
    const int w = button.image.width;
    const int h = button.image.height;
    // The glyph canvas must match the button's size, because the two are merged below at the same
    // pixel coordinates.
    ArtCanvas c = PixelCanvas(w, h);
    // The arrow is laid out pointing left, its tip at -34 * 0.78, about -26.5; for the right
    // button s = -1 moves the tip to +26.5.
    const float s = right ? -1.0f : 1.0f;
    const float k = 0.78f;  // the icon's arrow, a little smaller to sit inside the face
    const ArtShape arrow =
        ArtShape::Capsule(-32.0f * s * k, 0.0f, 34.0f * s * k, 0.0f, 10.0f * k)
            .Union(ArtShape::Capsule(-34.0f * s * k, 0.0f, -6.0f * s * k, 28.0f * k, 10.0f * k))
            .Union(ArtShape::Capsule(-34.0f * s * k, 0.0f, -6.0f * s * k, -28.0f * k, 10.0f * k))
            .Translated(0.0f, 5.0f);
    c.Shadow(arrow, 0.0f, -3.0f, 3.0f, ArtColor::Hex(0x9a4300, 0.55f));
    c.Fill(arrow, ArtColor::Hex(0xffffff));
    const PixelImage glyph = c.ToImage();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (PixelImage::Alpha(glyph.At(x, y)) > 0) button.image.Blend(x, y, glyph.At(x, y));
    return button;
}

ArtSprite TutorialArt::Frame(const std::string& name) {
    constexpr int kSize = 128, kCorner = 36, kMargin = 10, kLine = 5;
    ArtCanvas c = PixelCanvas(kSize, kSize);
    const float half = kSize * 0.5f - kMargin;
    const ArtShape frame = ArtShape::Box(0.0f, 0.0f, half, half, kCorner);
    c.Glow(frame.Outlined(kLine * 0.5f), 8.0f, ArtColor::Hex(0x7fd4ff, 0.35f));
    c.Stroke(frame, kLine * 0.5f, ArtColor::Hex(0xcfeeff));
    ArtSprite s = ArtSprite::FromCanvas(name, c, false);
    s.pixelsPerUnit = 160.0f;
    // Each border holds the margin and the whole corner curve, 10 + 36, plus 4 pixels of straight
    // edge: 50 a side, leaving 128 - 100 = 28 to stretch. Smaller borders would distort the
    // corners.
    s.sliceLeft = s.sliceRight = s.sliceTop = s.sliceBottom = kCorner + kMargin + 4;
    return s;
}

ArtSprite TutorialArt::Dot(const std::string& name) {
    ArtCanvas c = PixelCanvas(48, 48);
    // Radius 18 in a half-width of 24 leaves 6 clear pixels around the disc.
    c.Fill(ArtShape::Circle(0.0f, 0.0f, 18.0f), ArtColor::Hex(0xffffff));
    ArtSprite s = ArtSprite::FromCanvas(name, c, true);
    s.pixelsPerUnit = 160.0f;
    return s;
}

}  // namespace hexpeg
