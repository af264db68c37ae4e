/*
 * Paints one picture back to front on a pixel canvas: for each part a shadow, then a wider border
 * shape, then the shaded face on top, so the order of the calls decides what covers what.
 */
#include "assets/art/ScreensArt.h"

#include <cmath>

#include "assets/art/ArtShading.h"

namespace hexpeg {

ArtSprite ScreensArt::SplashEmblem(const std::string& name) {
    constexpr int kSize = 512;
    constexpr float kPi = 3.14159265358979f;
    ArtCanvas c(kSize, kSize);
    c.SetFrame(kSize * 0.5f, kSize * 0.5f, 1.0f);

    // The badge: a cream rim, then the orange jelly face, lit from the top left.
    const ArtShape badge = ArtShape::Regular(0.0f, 0.0f, 196.0f, 6, 90.0f).Grown(30.0f);
    const ArtShape face = badge.Grown(-20.0f);
    // The badge reaches at most 196 + 30 = 226 from the centre. The drop of 12 and blur of 18 add
    // up to 256, half the canvas, so a larger badge or shadow could be cut off.
    c.Shadow(badge, 0.0f, -12.0f, 18.0f, ArtColor::Hex(0x000000, 0.35f));
    c.Fill(badge, ArtColor::Hex(0xFFF1D6));
    // The face then covers all but the outer 6 pixels of this shape, which stay as a dark line
    // with 14 of cream outside it.
    c.Fill(face.Grown(6.0f), ArtColor::Hex(0xC25E06));
    c.Fill(face, [](const ArtFragment& f) {
        return ArtShading::Glossy(f, 60.0f, ArtColor::Hex(0xFF9F2E), ArtColor::Hex(0xC25E06), 40.0f,
                                  0.6f);
    });
    c.Stroke(face.Grown(-22.0f), 5.0f, ArtColor::Hex(0xFFFFFF, 0.45f));
    ArtShading::Gloss(c, face, 60.0f, 0.35f);

    // Six pegs round the middle, in the logo's gem colours.
    const uint32_t colours[] = {0x35D0F0, 0xFF4F7B, 0x5BE07A, 0xA36BFF, 0xFFD84A, 0x3D7BFF};
    for (int i = 0; i < 6; ++i) {
        // Angles run from 30° in steps of 60°, so peg 1 stands at 90°. Outlined, a peg spans 83 to
        // 153 from the centre, clear of the ball's 60.
        const float a = kPi / 6.0f + static_cast<float>(i) * kPi / 3.0f;
        const ArtShape peg = ArtShape::Circle(std::cos(a) * 118.0f, std::sin(a) * 118.0f, 30.0f);
        c.Shadow(peg, 3.0f, -6.0f, 6.0f, ArtColor::Hex(0x000000, 0.3f));
        c.Fill(peg.Grown(5.0f), ArtColor::Hex(0x1C2B5A));
        const ArtColor base = ArtColor::Hex(colours[i]);
        c.Fill(peg, [base](const ArtFragment& f) {
            return ArtShading::Glossy(f, 30.0f, base, base.Scaled(0.6f));
        });
    }

    // The ball in the middle.
    const ArtShape ball = ArtShape::Circle(0.0f, 0.0f, 54.0f);
    c.Shadow(ball, 4.0f, -8.0f, 8.0f, ArtColor::Hex(0x000000, 0.35f));
    c.Fill(ball.Grown(6.0f), ArtColor::Hex(0x1C2B5A));
    c.Fill(ball, [](const ArtFragment& f) {
        return ArtShading::Glossy(f, 54.0f, ArtColor::Hex(0xF4F8FF), ArtColor::Hex(0x9FB3D6));
    });

    ArtSprite s = ArtSprite::FromCanvas(name, c);
    s.pixelsPerUnit = 160.0f;
    return s;
}

}  // namespace hexpeg
