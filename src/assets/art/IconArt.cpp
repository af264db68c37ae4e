/*
 * Composes vector shapes into 128-pixel icons and returns them as sprites marked tintable. A
 * one-tone icon is built as a single ArtShape and goes through Solid, which makes the canvas,
 * fills the shape in white and hands it to Finish. Icons that need several tones or an erased gap
 * make their own canvas, paint it in layers and call Finish themselves, so there the order of the
 * fills decides the picture. Nothing is kept between calls, so icons can be built in any order.
 */
#include "assets/art/IconArt.h"

#include <cmath>

namespace hexpeg {
namespace {

constexpr int kSize = 128;
constexpr float kPi = 3.14159265358979f;
const ArtColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Icons are drawn in pixels around the centre, y up.
ArtCanvas IconCanvas() {
    ArtCanvas c(kSize, kSize);
    // With the origin at (64, 64) and a scale of 1, coordinates run from -64 to 64 both ways; a
    // shape reaching past that is cut off.
    c.SetFrame(kSize * 0.5f, kSize * 0.5f, 1.0f);
    return c;
}

// Shared last step of the icons. The density is set after FromCanvas, so 128 pixels measure 128 /
// 160 = 0.8 units.
ArtSprite Finish(const std::string& name, const ArtCanvas& c) {
    ArtSprite s = ArtSprite::FromCanvas(name, c, true);
    s.pixelsPerUnit = 160.0f;
    return s;
}

// Parts are merged into one shape before this single fill, so overlaps and inner edges leave no
// seams.
ArtSprite Solid(const std::string& name, const ArtShape& shape) {
    ArtCanvas c = IconCanvas();
    c.Fill(shape, kWhite);
    return Finish(name, c);
}

// Runs from upper left to lower right, with 8 pixels on either side of its centre line.
ArtShape Slash() {
    return ArtShape::Capsule(-40.0f, 40.0f, 40.0f, -40.0f, 8.0f);
}

}  // namespace

ArtSprite IconArt::Pause(const std::string& name) {
    // Box takes a centre and half sizes: the bars span x from -31 to -7 and from 7 to 31, leaving
    // a gap of 14 pixels.
    return Solid(name, ArtShape::Box(-19.0f, 0.0f, 12.0f, 40.0f, 8.0f)
                           .Union(ArtShape::Box(19.0f, 0.0f, 12.0f, 40.0f, 8.0f)));
}

ArtSprite IconArt::Play(const std::string& name) {
    // A triangle with round corners, nudged right so it looks centred.
    return Solid(name,
                 ArtShape::Polygon({{-20.0f, -30.0f}, {34.0f, 0.0f}, {-20.0f, 30.0f}}).Grown(9.0f));
}

ArtSprite IconArt::Sound(const std::string& name) {
    const ArtShape box = ArtShape::Box(-32.0f, 0.0f, 11.0f, 15.0f, 4.0f);
    const ArtShape cone =
        ArtShape::Polygon({{-24.0f, -13.0f}, {-4.0f, -32.0f}, {-4.0f, 32.0f}, {-24.0f, 13.0f}})
            .Grown(4.0f);
    // Both arcs share the centre (-2, 0). Their strokes end at radius 25.5 and begin again at
    // 32.5, so 7 clear pixels part the waves.
    const ArtShape waves = ArtShape::Arc(-2.0f, 0.0f, 20.0f, -45.0f, 45.0f, 5.5f)
                               .Union(ArtShape::Arc(-2.0f, 0.0f, 38.0f, -48.0f, 48.0f, 5.5f));
    return Solid(name, box.Union(cone).Union(waves));
}

ArtSprite IconArt::OffMark(const std::string& name) {
    ArtCanvas c = IconCanvas();
    c.Fill(Slash(), kWhite);
    return Finish(name, c);
}

ArtSprite IconArt::Music(const std::string& name) {
    // The ellipse is tilted while still at the origin and moved afterwards; in the other order the
    // rotation would swing it to another place.
    const ArtShape head1 =
        ArtShape::Ellipse(0.0f, 0.0f, 14.0f, 10.5f).Rotated(20.0f).Translated(-22.0f, -30.0f);
    const ArtShape head2 =
        ArtShape::Ellipse(0.0f, 0.0f, 14.0f, 10.5f).Rotated(20.0f).Translated(24.0f, -20.0f);
    // Each stem stands 12 pixels right of its head's centre. The second note repeats the first,
    // moved 46 right and 10 up.
    const ArtShape stems = ArtShape::Capsule(-10.0f, -28.0f, -10.0f, 30.0f, 4.5f)
                               .Union(ArtShape::Capsule(36.0f, -18.0f, 36.0f, 40.0f, 4.5f));
    // The beam's ends at -14.5 and 40.5 are the outer edges of the stems (-10 - 4.5 and 36 + 4.5),
    // so they meet flush before the slight growth.
    const ArtShape beam =
        ArtShape::Polygon({{-14.5f, 24.0f}, {40.5f, 34.0f}, {40.5f, 46.0f}, {-14.5f, 38.0f}})
            .Grown(1.5f);
    return Solid(name, head1.Union(head2).Union(stems).Union(beam));
}

ArtSprite IconArt::Vibration(const std::string& name) {
    // The screen is a hole that lets the background through. It sits 2 pixels high, leaving 12
    // pixels of case below it and 8 above.
    const ArtShape phone = ArtShape::Box(0.0f, 0.0f, 17.0f, 30.0f, 6.0f)
                               .Subtract(ArtShape::Box(0.0f, 2.0f, 10.0f, 20.0f, 2.0f));
    ArtShape shakes = phone;
    // The range 148 to 212 degrees is -32 to 32 mirrored about the vertical axis, so both sides
    // shake alike.
    for (float r : {28.0f, 40.0f})
        shakes = shakes.Union(ArtShape::Arc(0.0f, 0.0f, r, -32.0f, 32.0f, 4.5f))
                     .Union(ArtShape::Arc(0.0f, 0.0f, r, 148.0f, 212.0f, 4.5f));
    return Solid(name, shakes);
}

ArtSprite IconArt::FineAim(const std::string& name) {
    ArtShape cross =
        ArtShape::Ring(0.0f, 0.0f, 27.0f, 4.5f).Union(ArtShape::Circle(0.0f, 0.0f, 6.0f));
    // The arms start at 14 but their round caps reach in to 9.5, which keeps 3.5 pixels clear of
    // the centre dot of radius 6.
    for (const auto& [dx, dy] : {std::pair{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}})
        cross =
            cross.Union(ArtShape::Capsule(dx * 14.0f, dy * 14.0f, dx * 42.0f, dy * 42.0f, 4.5f));
    return Solid(name, cross);
}

ArtSprite IconArt::Warning(const std::string& name) {
    const ArtShape triangle =
        ArtShape::Polygon({{-38.0f, -30.0f}, {38.0f, -30.0f}, {0.0f, 36.0f}}).Grown(6.0f);
    // Bar and dot are cut out of the triangle, not painted, so they stay readable under any tint.
    // The bar ends at y = -11 and the dot starts at -13.5.
    const ArtShape mark = ArtShape::Capsule(0.0f, 14.0f, 0.0f, -6.0f, 5.0f)
                              .Union(ArtShape::Circle(0.0f, -19.0f, 5.5f));
    return Solid(name, triangle.Subtract(mark));
}

ArtSprite IconArt::Contrast(const std::string& name) {
    // The box covers x from -34 to 0, so the intersection keeps the left half of the disc.
    const ArtShape half =
        ArtShape::Circle(0.0f, 0.0f, 34.0f).Intersect(ArtShape::Box(-17.0f, 0.0f, 17.0f, 34.0f));
    return Solid(name, ArtShape::Ring(0.0f, 0.0f, 34.0f, 5.0f).Union(half));
}

ArtSprite IconArt::Settings(const std::string& name) {
    ArtShape gear = ArtShape::Circle(0.0f, 0.0f, 34.0f);
    for (int i = 0; i < 8; ++i) {
        // A tooth spans y from 28 to 52 and so roots 6 pixels deep in the disc of radius 34.
        // Rotation is about the origin, which spreads the eight copies round the rim.
        const ArtShape tooth = ArtShape::Box(0.0f, 40.0f, 9.0f, 12.0f, 4.0f);
        gear = gear.Union(tooth.Rotated(45.0f * float(i)));
    }
    // The hub hole must be cut last: the disc of radius 30 merged just before would fill it again.
    return Solid(name, gear.SmoothUnion(ArtShape::Circle(0.0f, 0.0f, 30.0f), 4.0f)
                           .Subtract(ArtShape::Circle(0.0f, 0.0f, 14.0f)));
}

ArtSprite IconArt::Tutorial(const std::string& name) {
    const float cx = 0.0f, cy = 18.0f, r = 20.0f;
    // The arc's lower end is worked out so that the stem starts exactly there: at -40 degrees this
    // is about (15.3, 5.1). Change the angle here and in the Arc call together.
    const float end = -40.0f * kPi / 180.0f;
    const float ex = cx + r * std::cos(end), ey = cy + r * std::sin(end);
    const ArtShape hook = ArtShape::Arc(cx, cy, r, -40.0f, 195.0f, 9.0f)
                              .Union(ArtShape::Capsule(ex, ey, 0.0f, -8.0f, 9.0f));
    return Solid(name, hook.Union(ArtShape::Circle(0.0f, -36.0f, 10.0f)));
}

ArtSprite IconArt::Arrow(const std::string& name, bool right) {
    // The shape is written pointing left; s = -1 mirrors x, moving the tip from -34 to 34.
    const float s = right ? -1.0f : 1.0f;
    const ArtShape arrow =
        ArtShape::Capsule(-32.0f * s, 0.0f, 34.0f * s, 0.0f, 10.0f)
            .Union(ArtShape::Capsule(-34.0f * s, 0.0f, -6.0f * s, 28.0f, 10.0f))
            .Union(ArtShape::Capsule(-34.0f * s, 0.0f, -6.0f * s, -28.0f, 10.0f));
    return Solid(name, arrow);
}

ArtSprite IconArt::Finger(const std::string& name) {
    ArtCanvas c = IconCanvas();
    // A hand seen from the back: the index finger up, three fingers curled into the palm,
    // the thumb across the front, a cuff at the wrist.
    const ArtShape index = ArtShape::Capsule(-10.0f, 2.0f, -10.0f, 46.0f, 10.5f);
    const ArtShape palm = ArtShape::Box(4.0f, -14.0f, 24.0f, 22.0f, 12.0f);
    ArtShape curled;
    // The fingers stand at x = 2, 13 and 24, each 2 pixels shorter than the last. Being 13 wide at
    // a spacing of 11, they overlap into one mass, hence the lines drawn later.
    for (int i = 0; i < 3; ++i) {
        const float x = 2.0f + 11.0f * float(i);
        curled = curled.Union(ArtShape::Capsule(x, 12.0f - 2.0f * float(i), x, -4.0f, 6.5f));
    }
    const ArtShape thumb = ArtShape::Capsule(-24.0f, -2.0f, -6.0f, -20.0f, 9.0f);
    const ArtShape hand = index.SmoothUnion(palm, 6.0f).Union(curled).Union(thumb);
    const ArtShape cuff = ArtShape::Box(4.0f, -46.0f, 20.0f, 9.0f, 4.0f);
    const ArtColor outline = ArtColor::Grey(0.2f, 1.0f);
    const ArtShape all = hand.Union(cuff);
    c.Shadow(all, 3.0f, -4.0f, 5.0f, ArtColor::Grey(0.0f, 0.35f));
    // The grown silhouette goes under the fills, leaving a 4-pixel outline. It also shows in the
    // 1-pixel gap between cuff (top at -37) and palm (bottom at -36).
    c.Fill(all.Grown(4.0f), outline);
    c.Fill(cuff, ArtColor::Grey(0.8f));
    c.Fill(hand, kWhite);
    // Lines between the curled fingers and around the thumb.
    for (int i = 0; i < 2; ++i) {
        // Midway between neighbouring fingers: (2 + 13) / 2 = 7.5, then 18.5.
        const float x = 7.5f + 11.0f * float(i);
        c.Fill(ArtShape::Capsule(x, 10.0f - 2.0f * float(i), x, 0.0f, 1.4f),
               outline.WithAlpha(0.8f));
    }
    // Stroke first, fill second: the white covers whatever part of the line falls inside the
    // thumb.
    c.Stroke(thumb, 1.4f, outline.WithAlpha(0.8f));
    c.Fill(thumb, kWhite);
    c.Fill(ArtShape::Box(-10.0f, 40.0f, 5.0f, 6.5f, 4.0f), ArtColor::Grey(0.86f));
    ArtSprite s = Finish(name, c);
    // The fingertip.
    s.pivotX = (kSize * 0.5f - 10.0f) / float(kSize);
    // The index finger ends at 46 + 10.5 = 56.5, so the pivot lies just inside the tip: (64 + 56)
    // / 128 = 0.9375 of the height. Move it along with the finger.
    s.pivotY = (kSize * 0.5f + 56.0f) / float(kSize);
    return s;
}

ArtSprite IconArt::Tap(const std::string& name) {
    ArtCanvas c = IconCanvas();
    c.Fill(ArtShape::Circle(0.0f, 0.0f, 12.0f), kWhite);
    c.Fill(ArtShape::Ring(0.0f, 0.0f, 30.0f, 4.5f), kWhite.WithAlpha(0.75f));
    c.Fill(ArtShape::Ring(0.0f, 0.0f, 50.0f, 3.5f), kWhite.WithAlpha(0.4f));
    return Finish(name, c);
}

ArtSprite IconArt::Close(const std::string& name) {
    return Solid(name, ArtShape::Capsule(-30.0f, -30.0f, 30.0f, 30.0f, 10.0f)
                           .Union(ArtShape::Capsule(-30.0f, 30.0f, 30.0f, -30.0f, 10.0f)));
}

ArtSprite IconArt::Home(const std::string& name) {
    const ArtShape roof = ArtShape::Polyline({{-44.0f, 2.0f}, {0.0f, 42.0f}, {44.0f, 2.0f}}, 9.0f);
    // The door reaches down to y = -48, past the floor at -42, so it is open at the bottom.
    const ArtShape body =
        ArtShape::Polygon(
            {{-30.0f, 6.0f}, {0.0f, 34.0f}, {30.0f, 6.0f}, {30.0f, -40.0f}, {-30.0f, -40.0f}})
            .Grown(2.0f)
            .Subtract(ArtShape::Box(0.0f, -28.0f, 10.0f, 16.0f, 5.0f).Translated(0.0f, -4.0f));
    const ArtShape chimney = ArtShape::Box(27.0f, 36.0f, 6.5f, 9.0f, 2.0f);
    ArtCanvas c = IconCanvas();
    c.Fill(body.Union(chimney), kWhite);
    // Wipes a band 5 pixels wider than the roof out of walls and chimney, then the roof is drawn
    // into it. This leaves a clear gap that survives tinting in one colour.
    c.Fill(roof.Grown(5.0f), kWhite, ArtBlend::Erase);
    c.Fill(roof, kWhite);
    return Finish(name, c);
}

ArtSprite IconArt::Timer(const std::string& name) {
    // The ring sits 6 pixels low to make room for the crown; the hands start from the same centre,
    // (0, -6).
    const ArtShape ring = ArtShape::Ring(0.0f, -6.0f, 36.0f, 7.0f);
    const ArtShape crown = ArtShape::Box(0.0f, 40.0f, 10.0f, 6.0f, 3.0f)
                               .Union(ArtShape::Capsule(0.0f, 30.0f, 0.0f, 36.0f, 4.0f));
    const ArtShape lug = ArtShape::Capsule(28.0f, 26.0f, 34.0f, 32.0f, 5.0f);
    const ArtShape hands = ArtShape::Capsule(0.0f, -6.0f, 0.0f, 16.0f, 5.0f)
                               .Union(ArtShape::Capsule(0.0f, -6.0f, 13.0f, -14.0f, 5.0f));
    return Solid(name, ring.Union(crown).Union(lug).Union(hands));
}

}  // namespace hexpeg
