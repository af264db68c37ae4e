/*
 * Paints the logo and the UI pieces, layer by layer, onto canvases centred on the origin. The UI
 * pieces are drawn at one pixel per unit, while the logo works in letter units scaled to pixels.
 * In the layered pieces shadows and edges come first, then faces, then highlights, so reordering
 * the fills changes the picture. Finish turns the canvas into a sprite and stores the 9-slice
 * borders, which are derived from the same margins and corner radii as the drawing and must change
 * with them.
 */
#include "assets/art/InterfaceArt.h"

#include <algorithm>
#include <cmath>

#include "assets/art/ArtShading.h"

namespace hexpeg {
namespace {

const ArtColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

ArtCanvas PixelCanvas(int w, int h) {
    ArtCanvas c(w, h);
    c.SetFrame(float(w) * 0.5f, float(h) * 0.5f, 1.0f);
    return c;
}

// One slice width serves the four sides; Button, whose sides differ, overwrites the fields
// afterwards. With the default 0 the sprite has no borders.
ArtSprite Finish(const std::string& name, const ArtCanvas& c, bool tintable, int slice = 0) {
    ArtSprite s = ArtSprite::FromCanvas(name, c, tintable);
    s.pixelsPerUnit = 160.0f;
    s.sliceLeft = s.sliceRight = s.sliceTop = s.sliceBottom = slice;
    return s;
}

// The letters' centre lines in a 100-unit cap height; each letter starts at x = 0.
struct Letter {
    // The strokes have a half thickness of just 1; Logo grows them to their real weight, so one
    // skeleton serves body and outline alike.
    ArtShape shape;
    float width;
};

Letter LetterH() {
    return {ArtShape::Capsule(0, 0, 0, 100, 1)
                .Union(ArtShape::Capsule(60, 0, 60, 100, 1))
                .Union(ArtShape::Capsule(0, 50, 60, 50, 1)),
            60};
}
Letter LetterE() {
    return {ArtShape::Polyline({{56, 100}, {0, 100}, {0, 0}, {56, 0}}, 1)
                .Union(ArtShape::Capsule(0, 50, 44, 50, 1)),
            56};
}
Letter LetterX() {
    return {ArtShape::Capsule(0, 0, 64, 100, 1).Union(ArtShape::Capsule(0, 100, 64, 0, 1)), 64};
}
Letter LetterP() {
    // The bowl's arc runs from (32, 48) to (32, 100), exactly where the bar and the top stroke
    // end. Its radius of 26 gives the width 32 + 26 = 58.
    return {ArtShape::Polyline({{0, 0}, {0, 100}, {32, 100}}, 1)
                .Union(ArtShape::Arc(32, 74, 26, -90, 90, 1))
                .Union(ArtShape::Capsule(32, 48, 0, 48, 1)),
            58};
}
Letter LetterG() {
    // The arc leaves the right side open from -38 to 38 degrees, and the polyline puts the bar and
    // spur into that opening.
    return {ArtShape::Arc(42, 50, 46, 38, 322, 1)
                .Union(ArtShape::Polyline({{50, 44}, {84, 44}, {84, 18}}, 1)),
            84};
}

}  // namespace

ArtSprite InterfaceArt::Logo(const std::string& name) {
    constexpr float kScale = 1.55f;   // pixels per letter unit
    constexpr float kStroke = 15.0f;  // half the letter thickness, letter units
    constexpr float kOutline = 9.0f;
    constexpr float kGap = 46.0f;
    const Letter letters[] = {LetterH(), LetterE(), LetterX(), LetterP(), LetterE(), LetterG()};
    // Starting at minus one gap cancels the gap added after the last letter: widths of 378 plus
    // five gaps of 46 give 608.
    float total = -kGap;
    for (const Letter& l : letters)
        total += l.width + kGap;
    // Lay the word out centred on the origin, cap height centred on y = 0.
    std::vector<ArtShape> placedLetters;
    ArtShape xLetter;
    float x = -total * 0.5f, xCentre = 0.0f;
    for (int i = 0; i < 6; ++i) {
        // A slight bounce along the word.
        const float lift = 6.0f * std::sin(float(i) * 1.3f);
        // Letters lean 3 degrees in turn, each about its own middle: the shift by -50 + lift puts
        // the middle of the cap height at y = lift.
        const float tilt = (i % 2 == 0 ? -3.0f : 3.0f);
        ArtShape placed = letters[i]
                              .shape.Translated(x, -50.0f + lift)
                              .Rotated(tilt, x + letters[i].width * 0.5f, lift);
        // The X is kept with its lift and tilt so that it can be painted again later exactly over
        // its golden copy.
        if (i == 2) {
            xLetter = placed;
            xCentre = x + letters[i].width * 0.5f;
        }
        placedLetters.push_back(placed);
        x += letters[i].width + kGap;
    }
    // The word is drawn many times over (depth, outline, body, gloss): sample it once.
    const ArtShape word =
        ArtShape::UnionAll(placedLetters).Baked(2.0f / kScale, kStroke + kOutline + 14.0f);
    // The skeleton already has a half thickness of 1, so growing by 14 gives the full 15.
    const ArtShape body = word.Grown(kStroke - 1.0f);
    const ArtShape outline = body.Grown(kOutline);
    const ArtShape hexRounded = ArtShape::Regular(xCentre, 2.0f, 80.0f, 6, 90.0f).Grown(10.0f);

    // With a total of 608 the width is (608 + 48 + 60) × 1.55, rounded up to 1110; the height
    // comes to 453.
    const int w = int(std::ceil((total + 2.0f * (kStroke + kOutline) + 60.0f) * kScale));
    const int h = int(std::ceil((100.0f + 2.0f * 96.0f) * kScale));
    // Adds a pixel to an odd size, so 453 becomes 454 and the centre falls between two pixels.
    ArtCanvas c(w + (w & 1), h + (h & 1));
    c.SetFrame(float(c.Width()) * 0.5f, float(c.Height()) * 0.5f, kScale);

    const ArtColor navy = ArtColor::Hex(0x1a2466);
    // Small hexagons scattered behind the word.
    const ShapePoint bits[] = {{-total * 0.5f - 10.0f, 70.0f},
                               {total * 0.5f + 6.0f, 74.0f},
                               {-total * 0.3f, -86.0f},
                               {total * 0.36f, -84.0f},
                               {total * 0.05f + 120.0f, 92.0f}};
    // Positions, sizes and colours are matched by index; the three arrays and the loop count must
    // stay the same length.
    const float bitSizes[] = {20.0f, 16.0f, 14.0f, 18.0f, 12.0f};
    const ArtColor bitColors[] = {ArtColor::Hex(0x4fd2ff), ArtColor::Hex(0xff6f96),
                                  ArtColor::Hex(0xffd23a), ArtColor::Hex(0x6cf08a),
                                  ArtColor::Hex(0xb98cff)};
    for (int i = 0; i < 5; ++i) {
        const ArtShape bit =
            ArtShape::Regular(bits[i].x, bits[i].y, bitSizes[i], 6, 90.0f + 10.0f * float(i))
                .Grown(3.0f);
        c.Fill(bit.Grown(5.0f), navy);
        c.Fill(
            bit,
            [&](const ArtFragment& f) {
                return ArtShading::Glossy(f, bitSizes[i] * 0.6f, bitColors[i],
                                          bitColors[i].Scaled(0.6f));
            },
            ArtBlend::Over, true);
    }
    // The hexagon behind the X.
    c.Shadow(hexRounded, 4.0f, -12.0f, 10.0f, navy.WithAlpha(0.5f));
    // The navy edge is a larger hexagon painted underneath; the blue one covers its middle and
    // leaves 9 units showing.
    c.Fill(hexRounded.Grown(kOutline), navy);
    c.Fill(
        hexRounded,
        [&](const ArtFragment& f) {
            const ArtColor top = ArtColor::Hex(0x45c8ff), bottom = ArtColor::Hex(0x2a5cf0);
            return ArtShading::Glossy(f, 30.0f, Mix(bottom, top, SmoothStep(-80.0f, 80.0f, f.y)),
                                      ArtColor::Hex(0x1a33a8), 40.0f, 0.6f);
        },
        ArtBlend::Over, true, 2.0f);
    c.Stroke(hexRounded.Grown(-9.0f), 2.5f, kWhite.WithAlpha(0.35f));
    ArtShading::Gloss(c, hexRounded, 50.0f, 0.35f, 0.2f, -0.5f);
    // Extruded depth and outline, then the letters.
    // The depth is the outline swept straight down, as one shape.
    const ArtShape depth(
        [outline](float px, float py) {
            float d = outline.Distance(px, py);
            for (int k = 2; k <= 12; k += 2)
                d = std::min(d, outline.Distance(px, py + float(k)));
            return d;
        },
        {outline.Bounds().x0, outline.Bounds().y0 - 12.0f, outline.Bounds().x1,
         outline.Bounds().y1});
    c.Fill(depth, navy.Scaled(0.75f));
    // Drawn after the depth yet placed with Behind, so the shadow lands beneath what is already on
    // the canvas, hexagon included.
    c.Shadow(outline, 4.0f, -20.0f, 10.0f, ArtColor::Hex(0x000000, 0.35f), ArtBlend::Behind);
    c.Fill(outline, navy);
    // The face goes from orange at y = -60 to yellow at y = 50, so the letters share one gradient
    // across the word whatever their lift.
    c.Fill(
        body,
        [&](const ArtFragment& f) {
            const ArtColor top = ArtColor::Hex(0xfff06a), bottom = ArtColor::Hex(0xff8a1c);
            const ArtColor base = Mix(bottom, top, SmoothStep(-60.0f, 50.0f, f.y));
            return ArtShading::Glossy(f, kStroke, base, ArtColor::Hex(0xd9520a), 50.0f, 0.7f);
        },
        ArtBlend::Over, true, 1.5f);
    // The X is white-hot on its hexagon.
    c.Fill(
        xLetter.Baked(2.0f / kScale, kStroke + 4.0f).Grown(kStroke - 1.0f),
        [&](const ArtFragment& f) {
            return ArtShading::Glossy(f, kStroke, ArtColor::Hex(0xffffff), ArtColor::Hex(0xa8c8ff),
                                      50.0f, 0.6f);
        },
        ArtBlend::Over, true, 1.5f);
    // Comes last so that the shine runs over the white X as well as the golden letters.
    ArtShading::Gloss(c, body, kStroke, 0.6f, 0.25f, -0.55f);
    ArtSprite s = Finish(name, c, false);
    return s;
}

ArtSprite InterfaceArt::Panel(const std::string& name, bool dark) {
    constexpr int kSize = 192, kCorner = 44, kMargin = 14;
    ArtCanvas c = PixelCanvas(kSize, kSize);
    // The panel ends 82 pixels from the centre; the 14 beyond hold the shadow.
    const float half = kSize * 0.5f - kMargin;
    const ArtShape panel = ArtShape::Box(0.0f, 0.0f, half, half, kCorner);
    if (dark) {
        c.Shadow(panel, 0.0f, -4.0f, 8.0f, ArtColor::Hex(0x000000, 0.25f));
        c.Fill(panel, ArtColor::Hex(0x14204d, 0.72f));
        c.Stroke(panel.Grown(-2.5f), 2.5f, ArtColor::Hex(0xffffff, 0.18f));
        // A shape minus itself moved down leaves a thin crescent along its upper edge, here a
        // highlight 8 pixels deep. Atop keeps it within the pixels already painted.
        c.Fill(panel.Grown(-5.0f).Subtract(panel.Grown(-5.0f).Translated(0.0f, -8.0f)),
               ArtColor::Hex(0xffffff, 0.12f), ArtBlend::Atop);
    } else {
        c.Shadow(panel, 0.0f, -6.0f, 10.0f, ArtColor::Hex(0x0b1a40, 0.35f));
        c.Fill(panel, ArtColor::Hex(0xc7d4ea));
        const ArtShape inner = panel.Grown(-6.0f);
        c.Fill(inner, [&](const ArtFragment& f) {
            return Mix(ArtColor::Hex(0xe9f0fa), ArtColor::Hex(0xffffff),
                       SmoothStep(-half, half, f.y));
        });
        c.Fill(inner.Subtract(inner.Translated(0.0f, -6.0f)), kWhite.WithAlpha(0.9f),
               ArtBlend::Atop);
    }
    // The border of 44 + 14 + 4 = 62 pixels takes in margin and corner with 4 to spare, leaving
    // 192 - 124 = 68 pixels to stretch.
    return Finish(name, c, false, kCorner + kMargin + 4);
}

ArtSprite InterfaceArt::Button(const std::string& name, bool white) {
    constexpr int kW = 360, kH = 150, kMargin = 10, kLip = 10;
    ArtCanvas c = PixelCanvas(kW, kH);
    // This gives hw = 170 and hh = 60. The lip's 10 pixels are taken off the height first, because
    // face and lip are the same shape, 10 pixels apart.
    const float hw = kW * 0.5f - kMargin, hh = (kH - kLip) * 0.5f - kMargin;
    // A corner radius equal to half the height makes the ends full half circles.
    const float corner = hh;
    const ArtShape face = ArtShape::Box(0.0f, kLip * 0.5f, hw, hh, corner);
    const ArtShape lip = face.Translated(0.0f, -float(kLip));
    ArtColor top = ArtColor::Hex(0x6fe06a), bottom = ArtColor::Hex(0x27b04a),
             edge = ArtColor::Hex(0x167a34);
    if (white)
        top = ArtColor::Grey(1.0f), bottom = ArtColor::Grey(0.86f), edge = ArtColor::Grey(0.62f);
    c.Shadow(lip, 0.0f, -4.0f, 8.0f, ArtColor::Grey(0.0f, 0.3f));
    c.Fill(lip.Union(face).Grown(3.0f), edge.Scaled(0.8f));
    // The lip is painted before the face, which covers it except for the strip showing at the
    // bottom.
    c.Fill(lip, edge);
    c.Fill(face, [&](const ArtFragment& f) { return Mix(bottom, top, SmoothStep(-hh, hh, f.y)); });
    // Gloss on the upper half.
    const ArtShape gloss =
        ArtShape::Box(0.0f, kLip * 0.5f + hh * 0.45f, hw - 16.0f, hh * 0.42f, hh * 0.42f);
    c.Fill(
        gloss,
        [&](const ArtFragment& f) {
            return ArtColor::Grey(1.0f,
                                  0.45f * SmoothStep(kLip * 0.5f, kLip * 0.5f + hh, f.y) + 0.1f);
        },
        ArtBlend::Atop);
    ArtSprite s = Finish(name, c, white, 0);
    // The sides take 60 + 10 + 4 = 74 pixels to hold the round ends. Top and bottom take 71 each,
    // so just 8 rows in the middle stretch and the lip keeps its height.
    s.sliceLeft = s.sliceRight = int(corner) + kMargin + 4;
    s.sliceTop = s.sliceBottom = kH / 2 - 4;
    return s;
}

ArtSprite InterfaceArt::RoundButton(const std::string& name, bool white) {
    constexpr int kSize = 176, kLip = 8;
    ArtCanvas c = PixelCanvas(kSize, kSize);
    // Gives r = 74; face and lip are centred 4 pixels above and below the middle, so the pair
    // stays centred.
    const float r = kSize * 0.5f - 14.0f;
    const ArtShape face = ArtShape::Circle(0.0f, kLip * 0.5f, r);
    const ArtShape lip = face.Translated(0.0f, -float(kLip));
    ArtColor top = ArtColor::Hex(0xffd04a), bottom = ArtColor::Hex(0xff9420),
             edge = ArtColor::Hex(0xc25e06);
    if (white)
        top = ArtColor::Grey(1.0f), bottom = ArtColor::Grey(0.86f), edge = ArtColor::Grey(0.62f);
    c.Shadow(lip, 0.0f, -4.0f, 8.0f, ArtColor::Grey(0.0f, 0.3f));
    c.Fill(lip.Union(face).Grown(3.0f), edge.Scaled(0.8f));
    c.Fill(lip, edge);
    c.Fill(face, [&](const ArtFragment& f) { return Mix(bottom, top, SmoothStep(-r, r, f.y)); });
    const ArtShape gloss = ArtShape::Ellipse(0.0f, kLip * 0.5f + r * 0.45f, r * 0.72f, r * 0.42f);
    c.Fill(
        gloss,
        [&](const ArtFragment& f) {
            return ArtColor::Grey(1.0f,
                                  0.45f * SmoothStep(kLip * 0.5f, kLip * 0.5f + r, f.y) + 0.08f);
        },
        ArtBlend::Atop);
    // There is no straight stretch to slice, so the borders stay 0; the sprite is tintable in its
    // grey version alone.
    return Finish(name, c, white);
}

ArtSprite InterfaceArt::ProgressRing(const std::string& name) {
    ArtCanvas c = PixelCanvas(256, 256);
    // The ring reaches at most radius 124, inside the 128 from centre to edge.
    c.Fill(ArtShape::Ring(0.0f, 0.0f, 108.0f, 16.0f), kWhite);
    return Finish(name, c, true);
}

ArtSprite InterfaceArt::ProgressBar(const std::string& name, bool back) {
    constexpr int kW = 256, kH = 48;
    ArtCanvas c = PixelCanvas(kW, kH);
    // Corner radius and half height are both 20, which makes round ends.
    const ArtShape bar =
        ArtShape::Box(0.0f, 0.0f, kW * 0.5f - 4.0f, kH * 0.5f - 4.0f, kH * 0.5f - 4.0f);
    if (back) {
        c.Fill(bar, ArtColor::Grey(0.1f, 0.55f));
        // The bar minus itself moved down 4 pixels is a dark strip along the top, which makes the
        // track look sunken.
        c.Fill(bar.Subtract(bar.Translated(0.0f, -4.0f)), ArtColor::Grey(0.0f, 0.35f),
               ArtBlend::Atop);
        c.Stroke(bar, 1.5f, ArtColor::Grey(1.0f, 0.25f));
    } else {
        c.Fill(bar, [&](const ArtFragment& f) {
            return ArtColor::Grey(0.86f + 0.14f * SmoothStep(-20.0f, 20.0f, f.y));
        });
        c.Fill(ArtShape::Box(0.0f, 7.0f, kW * 0.5f - 16.0f, 5.0f, 5.0f), ArtColor::Grey(1.0f, 0.7f),
               ArtBlend::Atop);
    }
    // Borders of 24 at top and bottom use up the full 48 pixels of height, so the bar is meant to
    // stretch in length.
    ArtSprite s = Finish(name, c, !back, kH / 2);
    return s;
}

ArtSprite InterfaceArt::Vignette(const std::string& name) {
    ArtCanvas c = PixelCanvas(256, 256);
    c.Paint([](float x, float y) {
        // Distance is 1 at the middle of an edge and about 1.41 in a corner. The alpha there is
        // 0.6 × 0.5² = 0.15 and about 0.59; squaring keeps the centre clear for longer.
        const float r = std::hypot(x / 128.0f, y / 128.0f);
        const float a = SmoothStep(0.55f, 1.45f, r);
        return ArtColor{0.0f, 0.0f, 0.0f, 0.6f * a * a};
    });
    return Finish(name, c, true);
}

ArtSprite InterfaceArt::White(const std::string& name) {
    ArtCanvas c = PixelCanvas(8, 8);
    c.Paint([](float, float) { return ArtColor{1.0f, 1.0f, 1.0f, 1.0f}; });
    // Borders of 2 leave a middle of 4 × 4 pixels.
    ArtSprite s = Finish(name, c, true, 2);
    return s;
}

}  // namespace hexpeg
