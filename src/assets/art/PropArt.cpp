/*
 * Builds the game's prop sprites (balls, cannon, barrel, octopus figures, star and effects) as
 * procedural drawings instead of loaded images. Each method opens a canvas, composes shapes,
 * paints them from back to front and hands the finished canvas to ArtSprite::FromCanvas. Later
 * fills cover earlier ones, so the order of statements is the layering: glow and shadow come
 * first, small details and outlines last. Fill callbacks run per pixel and read the position f.x,
 * f.y and the signed distance f.d, which is negative inside a shape. The methods share no mutable
 * state, and their random scatter uses fixed seeds, so a sprite comes out the same on every call.
 */
#include "assets/art/PropArt.h"

#include <algorithm>
#include <cmath>

#include "assets/art/ArtNoise.h"
#include "assets/art/ArtShading.h"
#include "board/BarrelGeometry.h"
#include "board/PegShapes.h"

namespace hexpeg {
namespace {

constexpr float kPi = 3.14159265358979f;
const ArtColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const ArtColor kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const ArtColor kInk = ArtColor::Hex(0x2a1838);
// Works through two densities: the octopus canvases hold 160 * 0.82 = 131.2 pixels per design
// unit, while their sprites declare 160 pixels per unit. Both numbers have to stay in step for the
// shrink to hold.
constexpr float kOctoScale = 0.82f;  // the octopus figures' drawn size over their design size

ArtShader GlossyShader(float depth, ArtColor base, ArtColor rim, float shininess = 60.0f,
                       float specular = 0.9f) {
    // Captures by value, because the shader outlives this call and references to the parameters
    // would dangle.
    return [=](const ArtFragment& f) {
        return ArtShading::Glossy(f, depth, base, rim, shininess, specular);
    };
}

// Two cartoon eyes looking a little down and in, with glints.
void Eyes(ArtCanvas& c, float cx, float cy, float spacing, float rx, float ry, float look) {
    // The pupil and its glints are not clipped to the white, so they must fit by size. Sideways
    // the pupil reaches 0.62 + 0.18 * look of rx, which is 0.8 at look 1. A much larger look would
    // push it over the rim.
    for (float side : {-1.0f, 1.0f}) {
        const float x = cx + side * spacing;
        const ArtShape white = ArtShape::Ellipse(x, cy, rx, ry);
        c.Fill(white.Grown(0.006f), kInk.WithAlpha(0.9f));
        c.Fill(white, kWhite);
        const float pr = rx * 0.62f;
        // Multiplying by side turns both pupils toward the middle. The glints below leave side
        // out, so both eyes catch the light from the same upper left.
        const float px = x - side * rx * 0.18f * look, py = cy - ry * 0.22f * look;
        c.Fill(ArtShape::Circle(px, py, pr), kInk);
        c.Fill(ArtShape::Circle(px - pr * 0.35f, py + pr * 0.4f, pr * 0.36f), kWhite);
        c.Fill(ArtShape::Circle(px + pr * 0.35f, py - pr * 0.35f, pr * 0.16f),
               kWhite.WithAlpha(0.9f));
    }
}

// The glyphs of "x2", drawn as strokes around (cx, cy), `size` tall.
ArtShape GlyphX2(float cx, float cy, float size) {
    // Every length below is multiplied by s, so the strokes thicken with the glyphs. SignX2 passes
    // 0.2, giving s = 1.25 and a stroke radius of 0.02625.
    const float s = size / 0.16f;  // designed 0.16 units tall
    const float r = 0.021f * s;
    const float xx = cx - 0.055f * s, xy = cy - 0.02f * s, xh = 0.035f * s;
    ArtShape x = ArtShape::Capsule(xx - xh, xy - xh, xx + xh, xy + xh, r)
                     .Union(ArtShape::Capsule(xx - xh, xy + xh, xx + xh, xy - xh, r));
    const float tx = cx + 0.05f * s, ty = cy + 0.032f * s, tr = 0.038f * s;
    ArtShape two = ArtShape::Arc(tx, ty, tr, -40.0f, 165.0f, r);
    // Finds the lower end of the arc so that the diagonal of the 2 starts exactly there. Arc takes
    // degrees and cos takes radians, hence the conversion; the -40 here must match the arc's start
    // angle or the stroke breaks apart.
    const float ex = tx + tr * std::cos(-40.0f * kPi / 180.0f),
                ey = ty + tr * std::sin(-40.0f * kPi / 180.0f);
    const float bx0 = tx - 0.045f * s, by = cy - 0.06f * s, bx1 = tx + 0.048f * s;
    // Both strokes reuse the arc's radius r, so the round caps meet without a step at the joints.
    two = two.Union(ArtShape::Capsule(ex, ey, bx0, by, r))
              .Union(ArtShape::Capsule(bx0, by, bx1, by, r));
    return x.Union(two);
}

// Octopus tentacle centre lines: from under the head, out and down, curling at the tip.
ShapePolygon Tentacle(float rootX, float rootY, float spread, float drop, float curl,
                      int points = 9) {
    ShapePolygon line;
    for (int i = 0; i < points; ++i) {
        // Runs from 0 at the root to 1 at the tip. It needs at least two points, since a single
        // one would divide zero by zero.
        const float t = float(i) / float(points - 1);
        // The sine bow is zero at both ends, so curl bends the middle sideways without moving the
        // tip's x away from rootX + spread.
        const float x = rootX + spread * t + curl * std::sin(t * kPi) * 0.2f;
        // The cubic term stays small until late, so it bends mainly the tip: a positive curl lifts
        // it, a negative one pushes it lower. Octo's first arm (root -0.02, drop 0.11, curl 0.06)
        // ends at -0.02 - 0.11 + 0.036 = -0.094.
        const float y = rootY - drop * std::sin(t * kPi * 0.5f) + curl * t * t * t * 0.6f;
        line.push_back({x, y});
    }
    return line;
}

}  // namespace

ArtSprite PropArt::Ball(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvas(kBallRadius, kBallRadius, 8.0f);
    const ArtShape body = ArtShape::Circle(0.0f, 0.0f, kBallRadius);
    ArtShading::DropShadow(c, body, 0.3f, 0.012f, -0.02f, 0.02f);
    c.Fill(
        body,
        [&](const ArtFragment& f) {
            // Polished silver: a pale sky above the horizon line, a bright floor below it.
            const ArtVec3 n = ArtShading::PillowNormal(f, kBallRadius);
            // Reflects the straight-on view direction (0, 0, 1) about the normal: 2 * n.z * n
            // minus the view. ry tells whether the mirror sees sky or floor. rz runs from 1 where
            // the surface faces the viewer to -1 at the silhouette.
            const float ry = 2.0f * n.z * n.y, rz = 2.0f * n.z * n.z - 1.0f;
            const ArtColor sky =
                Mix(ArtColor::Hex(0xcfe0fb), ArtColor::Hex(0xffffff), SmoothStep(0.0f, 0.8f, ry));
            // The edges are given in falling order, so SmoothStep must accept a first edge above
            // the second. The floor is darkest just under the horizon and brightens as the
            // reflection turns further down.
            const ArtColor floor =
                Mix(ArtColor::Hex(0x7d8aa3), ArtColor::Hex(0xd4d8e0), SmoothStep(-0.1f, -0.7f, ry));
            // The narrow band from -0.1 to 0.08 keeps the horizon crisp, which is what makes the
            // ball read as metal.
            ArtColor col = Mix(floor, sky, SmoothStep(-0.1f, 0.08f, ry));
            // Darkens toward the silhouette: the weight is 0 where rz is 1 and reaches 0.7 where
            // rz is -1.
            col = Mix(col, ArtColor::Hex(0x8b97ad), (1.0f - rz) * 0.35f);
            const ArtVec3 l = ArtShading::Light();
            const float ndl = n.x * l.x + n.y * l.y + n.z * l.z;
            // The clamp matters for the highlight too: an even power of a negative ndl is positive
            // and would put shine on the side turned away from the light.
            return ArtShading::Lighten(col.Scaled(0.8f + 0.25f * std::max(ndl, 0.0f)), kWhite,
                                       std::pow(std::max(ndl, 0.0f), 40.0f));
        },
        ArtBlend::Over, true);
    // The line is pulled inward by its own width, and Atop keeps it on pixels already painted, so
    // the ball does not grow beyond kBallRadius.
    c.Stroke(body.Grown(-0.004f), 0.004f, ArtColor::Hex(0x4b5873, 0.55f), ArtBlend::Atop);
    ArtShading::Gloss(c, body, kBallRadius, 0.5f);
    c.Fill(ArtShape::Circle(-0.052f, 0.062f, 0.02f), kWhite.WithAlpha(0.95f));
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PropArt::GhostBall(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvas(kGhostBallRadius, kGhostBallRadius, 6.0f);
    const float r = kGhostBallRadius;
    c.Fill(ArtShape::Circle(0.0f, 0.0f, r), [&](const ArtFragment& f) {
        // Clear in the middle, misty toward the ring.
        const float k = SmoothStep(-r, 0.0f, f.d);
        // Squaring k holds the centre clear for longer. Alpha is 0.08 in the middle, about 0.14
        // halfway out and 0.33 at the edge.
        return kWhite.WithAlpha(0.08f + 0.25f * k * k);
    });
    // Set 0.016 in from the radius, a little more than the stroke's 0.014, so the ring ends inside
    // the circle.
    c.Fill(ArtShape::Ring(0.0f, 0.0f, r - 0.016f, 0.014f), kWhite.WithAlpha(0.95f));
    c.Fill(ArtShape::Arc(0.0f, 0.0f, r * 0.62f, 105.0f, 165.0f, 0.014f), kWhite.WithAlpha(0.75f));
    return ArtSprite::FromCanvas(name, c, true);
}

ArtSprite PropArt::Cannon(const std::string& name, bool special) {
    // The box is in cannon coordinates with the axle at (0, 0), so the barrel hangs into negative
    // y. The special cannon gets a wider margin for its glow, which reaches 0.13 units, about 21
    // pixels at 160 per unit.
    ArtCanvas c = ArtSprite::WorldCanvasBox({-0.28f, -1.01f, 0.28f, 0.3f}, special ? 22.0f : 10.0f);
    const ArtColor body = special ? ArtColor::Hex(0xffcc2e) : ArtColor::Hex(0x3d66e6);
    const ArtColor bodyRim = special ? ArtColor::Hex(0xc96f00) : ArtColor::Hex(0x1b2c8a);
    const ArtColor trim = special ? ArtColor::Hex(0xff4fa8) : ArtColor::Hex(0xffc53d);
    const ArtColor trimRim = special ? ArtColor::Hex(0x9e1660) : ArtColor::Hex(0xb56a00);

    // A classic barrel hanging from its axle: a knob at the back, a round breech, a tube that
    // narrows and then flares into a bell mouth, two reinforcing rings.
    auto halfWidthAt = [](float y) {
        // Starts at 0.25 at the axle, equal to the breech radius so the two join flush, and
        // narrows to 0.15 near y = -0.74.
        if (y > -0.74f) {
            const float t = std::clamp(-y / 0.74f, 0.0f, 1.0f);
            return 0.25f - 0.1f * t * (2.0f - t) * 0.9f - 0.01f * t;
        }
        // The bell mouth: 0.16 at y = -0.74, opening to 0.225 at y = -0.9, slowly at first because
        // t is squared.
        const float t = std::clamp((-y - 0.74f) / 0.16f, 0.0f, 1.0f);
        return 0.16f + 0.065f * t * t;
    };
    // The stem runs down to y = 0.12, well inside the breech. The barrel is painted later and
    // hides that end, so no gap can show.
    const ArtShape knob = ArtShape::Circle(0.0f, 0.245f, 0.06f)
                              .Union(ArtShape::Capsule(0.0f, 0.21f, 0.0f, 0.12f, 0.032f));
    const ArtShape breech = ArtShape::Circle(0.0f, 0.0f, 0.25f);
    ShapePolygon profile;
    constexpr int kSteps = 24;
    // Walks down the right side; the next loop climbs the left in reverse order. Running both in
    // the same direction would make the outline cross itself.
    for (int i = 0; i <= kSteps; ++i) {
        const float y = -0.9f * float(i) / kSteps;
        profile.push_back({halfWidthAt(y), y});
    }
    for (int i = kSteps; i >= 0; --i) {
        const float y = -0.9f * float(i) / kSteps;
        profile.push_back({-halfWidthAt(y), y});
    }
    const ArtShape tube = ArtShape::Polygon(profile);
    const ArtShape muzzle = ArtShape::Box(0.0f, -0.935f, kCannonMuzzleHalfWidth, 0.055f, 0.055f);
    const ArtShape barrel = breech.Union(tube).Baked(1.0f / 160.0f, 0.1f);
    std::vector<ArtShape> rings;
    // The rings take their width from the taper plus 0.03, so they stand out equally from the
    // tube: about 0.241 at y = -0.17 and 0.193 at y = -0.5. A change to halfWidthAt carries them
    // along.
    for (float y : {-0.17f, -0.5f})
        rings.push_back(ArtShape::Box(0.0f, y, halfWidthAt(y) + 0.03f, 0.036f, 0.036f));
    // One silhouette for glow and shadow, so these surround the cannon as a whole instead of
    // falling from each part onto its neighbours.
    const ArtShape whole = ArtShape::UnionAll({knob, barrel, muzzle, rings[0], rings[1]});

    if (special) {
        // The wide faint glow goes down before the tight bright one, and both before the shadow
        // and body, so the gold shows only around the outline.
        c.Glow(whole, 0.13f, ArtColor::Hex(0xffd54a, 0.5f));
        c.Glow(whole, 0.05f, ArtColor::Hex(0xfff3b0, 0.55f));
    }
    ArtShading::DropShadow(c, whole, 0.35f, 0.025f, -0.04f, 0.04f);
    c.Fill(knob, GlossyShader(0.05f, trim, trimRim, 40.0f), ArtBlend::Over, true);
    c.Fill(barrel, GlossyShader(0.22f, body, bodyRim, 50.0f, 0.8f), ArtBlend::Over, true, 0.025f);
    ArtShading::Gloss(c, barrel, 0.2f, 0.35f, 0.45f, -0.1f);
    for (const ArtShape& ring : rings) {
        ArtShading::DropShadow(c, ring, 0.3f, 0.0f, -0.015f, 0.015f);
        c.Fill(ring, GlossyShader(0.035f, trim, trimRim, 40.0f), ArtBlend::Over, true);
        ArtShading::Gloss(c, ring, 0.035f, 0.4f);
    }
    // This shadow is shifted up, unlike the rings' shadows, so that it lands on the barrel behind
    // the lip rather than below the cannon.
    ArtShading::DropShadow(c, muzzle, 0.35f, 0.0f, 0.02f, 0.02f);
    c.Fill(muzzle, GlossyShader(0.055f, trim, trimRim, 40.0f), ArtBlend::Over, true, 0.006f);
    ArtShading::Gloss(c, muzzle, 0.055f, 0.45f);
    // The dark bore, seen just past the lip.
    c.Fill(ArtShape::Ellipse(0.0f, -0.982f, 0.15f, 0.018f), ArtColor::Hex(0x120a1c, 0.85f),
           ArtBlend::Atop);
    // The axle at the pivot.
    const ArtShape axle = ArtShape::Circle(0.0f, 0.0f, kCannonHubRadius);
    ArtShading::DropShadow(c, axle, 0.45f, 0.01f, -0.02f, 0.02f);
    c.Fill(axle, GlossyShader(0.08f, trim, trimRim, 40.0f), ArtBlend::Over, true);
    // Growing the hexagon softens its corners, so the bolt looks machined rather than cut out.
    const ArtShape bolt = ArtShape::Regular(0.0f, 0.0f, 0.045f, 6, 0.0f).Grown(0.006f);
    c.Fill(bolt.Translated(0.004f, -0.006f), kBlack.WithAlpha(0.35f));
    c.Fill(
        bolt,
        [&](const ArtFragment& f) { return ArtShading::Chrome(f, 0.03f, ArtColor::Hex(0xe8ecf4)); },
        ArtBlend::Over, true);
    ArtShading::Gloss(c, axle, 0.1f, 0.5f);
    if (special) {
        // Twinkles around the gold.
        const ShapePoint spots[] = {
            {-0.2f, -0.42f}, {0.16f, -0.76f}, {0.2f, 0.14f}, {-0.13f, -0.9f}};
        const float sizes[] = {0.07f, 0.055f, 0.06f, 0.045f};
        for (int i = 0; i < 4; ++i) {
            // An inner radius of a fifth of the outer one gives thin rays. The spots straddle the
            // barrel's edges on purpose of the layout and stay within the canvas box: the leftmost
            // reaches x = -0.2 - 0.07 = -0.27 against -0.28.
            const ArtShape twinkle =
                ArtShape::Star(spots[i].x, spots[i].y, sizes[i], sizes[i] * 0.2f, 4, 90.0f);
            c.Glow(twinkle, 0.03f, kWhite.WithAlpha(0.4f), ArtBlend::Add);
            c.Fill(twinkle, kWhite);
        }
    }
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PropArt::CannonMuzzle(const std::string& name) {
    // The same lip the cannon carries at kCannonMuzzleY, on its own canvas (pivot = its centre).
    ArtCanvas c = ArtSprite::WorldCanvas(kCannonMuzzleHalfWidth, 0.055f, 10.0f);
    const ArtShape muzzle = ArtShape::Box(0.0f, 0.0f, kCannonMuzzleHalfWidth, 0.055f, 0.055f);
    // The same two colours as the ordinary cannon's trim. Change them together, or this lip no
    // longer matches the one on the barrel.
    const ArtColor trim = ArtColor::Hex(0xffc53d), trimRim = ArtColor::Hex(0xb56a00);
    // Falls downward here, since this sprite has no barrel above the lip to receive it.
    ArtShading::DropShadow(c, muzzle, 0.35f, 0.0f, -0.015f, 0.02f);
    c.Fill(muzzle, GlossyShader(0.055f, trim, trimRim, 40.0f), ArtBlend::Over, true, 0.006f);
    ArtShading::Gloss(c, muzzle, 0.055f, 0.45f);
    // Keeps the bore's place on the lip: in Cannon it sits at -0.982 on a lip centred at -0.935,
    // which is the same -0.047.
    c.Fill(ArtShape::Ellipse(0.0f, -0.047f, 0.15f, 0.018f), ArtColor::Hex(0x120a1c, 0.85f),
           ArtBlend::Atop);
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PropArt::Barrel(const std::string& name) {
    // The 0.12 above the opening line leaves room for the far half of the opening ellipse, which
    // rises kRy = 0.11.
    ArtCanvas c = ArtSprite::WorldCanvasBox(
        {-kBarrelHalfWidth, kBarrelBottomY, kBarrelHalfWidth, kBarrelOpeningY + 0.12f}, 12.0f);
    constexpr float kTop = kBarrelOpeningY, kBottom = -0.40f, kMid = -0.02f, kHalfSpan = 0.38f;
    constexpr float kRx = kBarrelOpeningHalfWidth, kRy = 0.11f;
    auto halfWidthAt = [&](float y) {
        // Widest at kMid and 0.08 narrower at kMid plus or minus kHalfSpan; halfway, at y = 0.17,
        // it has lost 0.02. The clamp holds the end width for any y beyond, which the shaders and
        // hoops may ask for.
        const float t = std::clamp((y - kMid) / kHalfSpan, -1.0f, 1.0f);
        return kBarrelHalfWidth - 0.08f * t * t;
    };
    // Silhouette: bulging sides, a rounded bottom seen from a little above, the opening on top.
    ShapePolygon outline;
    constexpr int kSteps = 24;
    // The three loops trace one closed path: down the right side, along the bottom from right to
    // left, then up the left side. Their order and directions have to be kept.
    for (int i = 0; i <= kSteps; ++i) {
        const float y = kTop - (kTop - kBottom) * float(i) / kSteps;
        outline.push_back({halfWidthAt(y), y});
    }
    for (int i = 0; i <= kSteps; ++i) {
        const float x = halfWidthAt(kBottom) * (1.0f - 2.0f * float(i) / kSteps);
        // Half an ellipse: zero where x reaches kRx and the full drop to kBarrelBottomY at x = 0.
        // The max keeps rounding or a wider bottom from feeding sqrt a negative number.
        const float dip =
            (kBottom - kBarrelBottomY) * std::sqrt(std::max(0.0f, 1.0f - x * x / (kRx * kRx)));
        outline.push_back({x, kBottom - dip});
    }
    for (int i = 0; i <= kSteps; ++i) {
        const float y = kBottom + (kTop - kBottom) * float(i) / kSteps;
        outline.push_back({-halfWidthAt(y), y});
    }
    const ArtShape opening = ArtShape::Ellipse(0.0f, kTop, kRx, kRy);
    const ArtShape body = ArtShape::Polygon(outline).Union(opening).Baked(1.0f / 160.0f, 0.08f);

    ArtShading::DropShadow(c, body, 0.35f, 0.03f, -0.04f, 0.04f);
    // Staves: equal angles around the cylinder, each a slightly different tone.
    c.Fill(body, [&](const ArtFragment& f) {
        const float hw = halfWidthAt(f.y);
        // Across a cylinder seen from the front, x over the half width is the sine of the angle
        // around it. The clamp keeps asin in its domain and the stave number from 0 to 8, even on
        // edge pixels slightly outside.
        const float u = std::clamp(f.x / hw, -0.999f, 0.999f);
        const float a = std::asin(u);
        const float staveWidth = kPi / 9.0f;
        // Nine staves of 20 degrees cover the visible half. The centre gives 4.5, the middle of
        // stave 4, which spans about 17% of the half width to either side; the outermost stave
        // shows only about 6%.
        const float sv = (a + kPi * 0.5f) / staveWidth;
        const int stave = int(std::floor(sv));
        const float frac = sv - float(stave);
        const float tone = ArtNoise::Hash(stave, 3, 77u);
        ArtColor wood = Mix(ArtColor::Hex(0xc98545), ArtColor::Hex(0xe3a45e), tone);
        // Sampled along sv rather than x, so the grain narrows toward the sides together with the
        // staves.
        const float grain = ArtNoise::Value(sv * 6.0f, f.y * 40.0f, 9u);
        wood = wood.Scaled(0.9f + 0.2f * grain);
        // Seams between staves.
        const float seam = 1.0f - SmoothStep(0.0f, 0.07f, std::min(frac, 1.0f - frac));
        wood = Mix(wood, ArtColor::Hex(0x6b3a18), seam * 0.8f);
        // Round body lit from the upper left.
        const float lightK = 0.62f + 0.45f * std::max(0.0f, std::cos(a + 0.55f));
        wood = wood.Scaled(lightK);
        const float specular = std::pow(std::max(0.0f, std::cos(a + 0.6f)), 30.0f) * 0.25f;
        return ArtShading::Lighten(wood, kWhite, specular);
    });
    // Iron hoops that follow the curve of the body.
    for (float y0 : {0.2f, -0.27f}) {
        const float sag = 0.06f, half = 0.035f;
        // A hoop is the band within `half` of a curve that sags in the middle, as a ring does when
        // seen from above. For y0 = 0.2 the centre line is at 0.2 by the sides and 0.14 in the
        // middle. The bounds passed after the function must enclose that whole sag.
        const ArtShape hoop(
            [=](float x, float y) {
                const float hw = halfWidthAt(y);
                const float u = std::clamp(x / hw, -1.0f, 1.0f);
                const float centre = y0 - sag * std::sqrt(1.0f - u * u);
                return std::fabs(y - centre) - half;
            },
            {-kBarrelHalfWidth, y0 - sag - half, kBarrelHalfWidth, y0 + half});
        // Cutting against the body grown by 0.008 lets the iron stand slightly proud of the wood,
        // while the curve still ends at the barrel's sides.
        const ArtShape band = hoop.Intersect(body.Grown(0.008f));
        c.Fill(band.Translated(0.0f, -0.012f), kBlack.WithAlpha(0.3f), ArtBlend::Atop);
        c.Fill(band, [&](const ArtFragment& f) {
            const float u = std::clamp(f.x / halfWidthAt(f.y), -0.999f, 0.999f);
            const float a = std::asin(u);
            const float k = 0.5f + 0.55f * std::max(0.0f, std::cos(a + 0.55f));
            ArtColor m = ArtColor::Hex(0x8a96a6).Scaled(k);
            // Zero on the hoop's centre line and 1 at its borders, so the darker tone rounds the
            // band.
            const float across = SmoothStep(-half, 0.0f, f.d);
            m = Mix(m, ArtColor::Hex(0x3c4450), across * 0.6f);
            return ArtShading::Lighten(m, kWhite,
                                       std::pow(std::max(0.0f, std::cos(a + 0.6f)), 24.0f) * 0.5f);
        });
        for (float u : {-0.75f, 0.0f, 0.75f}) {
            const float hw = halfWidthAt(y0);
            const float x = u * hw;
            // The hoop's own curve again, so the rivets sit on its centre line. At u = 0.75 the
            // sag is 0.06 * 0.66 = 0.04. A new curve above needs the same change here.
            const float y = y0 - sag * std::sqrt(1.0f - u * u);
            const ArtShape rivet = ArtShape::Circle(x, y, 0.013f);
            c.Fill(
                rivet,
                [&](const ArtFragment& f) {
                    return ArtShading::Chrome(f, 0.013f, ArtColor::Hex(0xd8dee6));
                },
                ArtBlend::Over, true);
        }
    }
    // The open top: end grain of the staves, the dark inside, water in it.
    c.Fill(opening, [&](const ArtFragment& f) {
        const float k = SmoothStep(-kRy, 0.0f, f.d);
        return Mix(ArtColor::Hex(0xeab676), ArtColor::Hex(0xb87a3e), k);
    });
    // Raised by 0.006, so the near rim looks thicker than the far one: 0.034 against 0.022 on the
    // centre line.
    const ArtShape inside =
        ArtShape::Ellipse(0.0f, kTop + 0.006f, kRx - kBarrelRimThickness, kRy - 0.028f);
    c.Fill(inside, [&](const ArtFragment& f) {
        const float k = SmoothStep(kTop + 0.08f, kTop - 0.08f, f.y);
        return Mix(ArtColor::Hex(0x2a160a), ArtColor::Hex(0x5a3318), k);
    });
    // Sits lower and smaller than the inside, leaving about 0.035 of dark wall visible behind it.
    // The intersection with the lowered inside keeps the water from covering the rim.
    const ArtShape water =
        ArtShape::Ellipse(0.0f, kTop - 0.012f, kRx - kBarrelRimThickness - 0.02f, kRy - 0.045f)
            .Intersect(inside.Translated(0.0f, -0.01f));
    c.Fill(water, [&](const ArtFragment& f) {
        const float k = SmoothStep(kTop + 0.05f, kTop - 0.06f, f.y);
        return Mix(ArtColor::Hex(0x1f7fd6), ArtColor::Hex(0x6fd0ff), k);
    });
    c.Fill(ArtShape::Arc(0.0f, kTop + 0.06f, 0.3f, 235.0f, 290.0f, 0.008f).Intersect(water),
           kWhite.WithAlpha(0.6f));
    // A cartoon outline holds it together.
    c.Stroke(body, 0.007f, ArtColor::Hex(0x4a2610, 0.85f));
    c.Stroke(inside, 0.005f, ArtColor::Hex(0x4a2610, 0.7f));
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PropArt::BarrelSplash(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvasBox({-0.56f, -0.04f, 0.56f, 0.95f}, 8.0f);
    ArtShape splash = ArtShape::Ellipse(0.0f, 0.06f, 0.46f, 0.1f);
    const float tops[] = {0.42f, 0.62f, 0.78f, 0.86f, 0.74f, 0.6f, 0.4f};
    for (int i = 0; i < 7; ++i) {
        // Seven jets from x = -0.405 to 0.405. Each starts at 0.8 x and ends at 1.35 x, so the
        // outer ones lean outward and the middle one stands straight.
        const float x = (float(i) - 3.0f) * 0.135f;
        const float lean = x * 0.35f;
        splash = splash.SmoothUnion(
            ArtShape::TaperedCapsule(x * 0.8f, 0.05f, x + lean, tops[i], 0.06f, 0.028f), 0.05f);
    }
    // Kept apart from the splash so the drops stay round instead of melting into the jets, and so
    // they can use a shallower gloss depth. Positions and radii are matched by index.
    ArtShape drops;
    const ShapePoint dropAt[] = {{-0.5f, 0.55f}, {-0.3f, 0.84f}, {0.02f, 0.95f - 0.04f},
                                 {0.33f, 0.88f}, {0.52f, 0.6f},  {-0.16f, 0.72f},
                                 {0.2f, 0.7f}};
    const float dropR[] = {0.03f, 0.035f, 0.04f, 0.032f, 0.028f, 0.022f, 0.02f};
    for (int i = 0; i < 7; ++i)
        drops = drops.Union(ArtShape::Circle(dropAt[i].x, dropAt[i].y, dropR[i]));
    const ArtColor base = ArtColor::Hex(0xc4f1ff, 0.95f), rim = ArtColor::Hex(0x4fb8ec, 0.95f);
    c.Fill(splash, GlossyShader(0.05f, base, rim, 40.0f, 0.7f), ArtBlend::Over, true, 0.01f);
    ArtShading::Gloss(c, splash, 0.05f, 0.6f);
    c.Fill(drops, GlossyShader(0.035f, base, rim, 40.0f, 0.8f), ArtBlend::Over, true);
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PropArt::SignX2(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvas(0.3f, 0.3f, 10.0f);
    // A scalloped badge.
    const ArtShape badge(
        [](float x, float y) {
            // Twelve scallops, with the radius between 0.237 and 0.273, inside the stated bounds
            // of 0.28. The factor on the angle must be a whole number, or the edge would jump
            // where atan2 wraps from pi to -pi.
            const float a = std::atan2(y, x);
            const float r = 0.255f + 0.018f * std::cos(a * 12.0f);
            // With a wavy radius this is not a true distance: it changes too fast on the slopes of
            // the scallops. The 0.9 tones that down.
            return (std::hypot(x, y) - r) * 0.9f;
        },
        {-0.28f, -0.28f, 0.28f, 0.28f});
    ArtShading::DropShadow(c, badge, 0.4f, 0.02f, -0.035f, 0.03f);
    c.Fill(badge.Grown(0.012f), kWhite);
    c.Fill(
        badge,
        [&](const ArtFragment& f) {
            // The base colour depends on height, so this shader is written out; GlossyShader takes
            // one fixed colour.
            ArtColor g = Mix(ArtColor::Hex(0xff3d5a), ArtColor::Hex(0xff9a2a),
                             SmoothStep(-0.25f, 0.25f, f.y));
            return ArtShading::Glossy(f, 0.06f, g, ArtColor::Hex(0xb0142f), 50.0f, 0.6f);
        },
        ArtBlend::Over, true);
    c.Stroke(ArtShape::Circle(0.0f, 0.0f, 0.2f), 0.008f, kWhite.WithAlpha(0.5f));
    const ArtShape glyphs = GlyphX2(0.0f, -0.005f, 0.2f);
    // Three layers from widest to narrowest: a shifted shadow, a dark outline and the pale face.
    // Reversed, the grown shapes would cover the glyphs.
    c.Fill(glyphs.Grown(0.02f).Translated(0.0f, -0.012f), ArtColor::Hex(0x7a0a1e, 0.6f));
    c.Fill(glyphs.Grown(0.016f), ArtColor::Hex(0x8c0d24));
    c.Fill(glyphs, [&](const ArtFragment& f) {
        return Mix(kWhite, ArtColor::Hex(0xffe7a8), SmoothStep(0.06f, -0.08f, f.y));
    });
    ArtShading::Gloss(c, badge, 0.1f, 0.35f, 0.3f, -0.6f);
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PropArt::Octo(const std::string& name) {
    // Drawn in design units and shrunk so the peg under it still shows around its arms.
    ArtCanvas c = ArtSprite::WorldCanvas(0.23f, 0.21f, 8.0f, 160.0f * kOctoScale);
    const ArtColor base = ArtColor::Hex(0xff6f96), rim = ArtColor::Hex(0xc22f62);
    const ArtShape head = ArtShape::Ellipse(0.0f, 0.045f, 0.125f, 0.118f);
    ArtShape arms;
    // The four tables are read by the same index. Entries 0 to 2 mirror 5 to 3, with opposite
    // signs for root, spread and curl and equal drops, which keeps the figure symmetrical.
    const float roots[] = {-0.085f, -0.05f, -0.017f, 0.017f, 0.05f, 0.085f};
    const float spreads[] = {-0.13f, -0.085f, -0.03f, 0.03f, 0.085f, 0.13f};
    const float drops[] = {0.11f, 0.15f, 0.165f, 0.165f, 0.15f, 0.11f};
    const float curls[] = {0.06f, 0.05f, -0.03f, 0.03f, -0.05f, -0.06f};
    for (int i = 0; i < 6; ++i)
        arms = arms.Union(ArtShape::TaperedPolyline(
            Tentacle(roots[i], -0.02f, spreads[i], drops[i], curls[i]), 0.03f, 0.014f));
    const ArtShape body = head.SmoothUnion(arms, 0.035f);
    ArtShading::DropShadow(c, body, 0.35f, 0.012f, -0.022f, 0.02f);
    c.Fill(body, GlossyShader(0.07f, base, rim, 50.0f, 0.7f), ArtBlend::Over, true, 0.008f);
    c.Stroke(body, 0.005f, ArtColor::Hex(0x8a1842, 0.8f));
    // Suckers along the arms' undersides, spots on the head.
    for (int i = 0; i < 6; ++i) {
        // Recomputes the centre lines with the arguments used for the arms, so the suckers land on
        // them. The two calls must stay identical.
        const ShapePolygon line = Tentacle(roots[i], -0.02f, spreads[i], drops[i], curls[i]);
        // Points 4 and 6 of the nine are at half and three quarters of the arm. The radius drops
        // from 0.011 to 0.007 as the arm tapers. Fewer points in Tentacle would make these indices
        // run past the end.
        for (int k : {4, 6}) {
            const float r = 0.011f - 0.002f * float(k - 4);
            c.Fill(ArtShape::Circle(line[k].x, line[k].y, r), ArtColor::Hex(0xffc2d4, 0.9f),
                   ArtBlend::Atop);
        }
    }
    c.Fill(ArtShape::Circle(-0.07f, 0.12f, 0.017f), ArtColor::Hex(0xffb0c8, 0.8f), ArtBlend::Atop);
    c.Fill(ArtShape::Circle(0.075f, 0.125f, 0.012f), ArtColor::Hex(0xffb0c8, 0.8f), ArtBlend::Atop);
    c.Fill(ArtShape::Circle(0.04f, 0.14f, 0.009f), ArtColor::Hex(0xffb0c8, 0.8f), ArtBlend::Atop);
    ArtShading::Gloss(c, head, 0.11f, 0.5f);
    // Drawn after the head's gloss, so the highlight does not veil the eyes.
    Eyes(c, 0.0f, 0.045f, 0.047f, 0.033f, 0.04f, 1.0f);
    for (float side : {-1.0f, 1.0f})
        c.Fill(ArtShape::Ellipse(side * 0.088f, 0.0f, 0.022f, 0.013f),
               ArtColor::Hex(0xff3d6e, 0.55f));
    c.Fill(ArtShape::Arc(0.0f, 0.012f, 0.02f, 200.0f, 340.0f, 0.006f), kInk);
    ArtSprite sprite = ArtSprite::FromCanvas(name, c);
    // Declares more pixels per unit than the canvas was drawn with, which does the shrinking: 0.23
    // design units take about 30 pixels and show as 0.19 units.
    sprite.pixelsPerUnit = 160.0f;
    return sprite;
}

ArtSprite PropArt::OctoSmashed(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvas(0.25f, 0.21f, 8.0f, 160.0f * kOctoScale);
    const ArtColor base = ArtColor::Hex(0xf05a86), rim = ArtColor::Hex(0xa8244f);
    // Ink spattered around it.
    ArtRandom rng(404u);
    for (int i = 0; i < 9; ++i) {
        // Angle, distance and size are drawn in this order from the seeded generator; reordering
        // them or adding a draw gives a different spatter.
        const float a = rng.Range(0.0f, 2.0f * kPi), r = rng.Range(0.12f, 0.2f);
        const float s = rng.Range(0.012f, 0.03f);
        c.Fill(ArtShape::Circle(r * std::cos(a) * 1.15f, r * std::sin(a) * 0.85f, s),
               ArtColor::Hex(0x5b2a7e, 0.85f));
    }
    // Flattened: a wide pancake with the arms splayed flat.
    const ArtShape head = ArtShape::Ellipse(0.0f, 0.0f, 0.16f, 0.075f);
    ArtShape arms;
    for (int i = 0; i < 6; ++i) {
        // Arms i and i + 3 share k and differ only in side, so they are mirror images. Higher k
        // starts higher and lifts its tip more: tips end at -0.015, 0.033 and 0.081.
        const float side = i < 3 ? -1.0f : 1.0f;
        const int k = i % 3;
        const float y = -0.035f + 0.03f * float(k);
        const ShapePolygon line = {{side * 0.08f, y},
                                   {side * 0.15f, y - 0.02f + 0.012f * float(k)},
                                   {side * 0.2f, y - 0.01f + 0.02f * float(k)},
                                   {side * 0.215f, y + 0.02f + 0.018f * float(k)}};
        arms = arms.Union(ArtShape::TaperedPolyline(line, 0.026f, 0.012f));
    }
    const ArtShape body = head.SmoothUnion(arms, 0.03f);
    ArtShading::DropShadow(c, body, 0.3f, 0.01f, -0.015f, 0.015f);
    c.Fill(body, GlossyShader(0.045f, base, rim, 50.0f, 0.6f), ArtBlend::Over, true, 0.008f);
    c.Stroke(body, 0.005f, ArtColor::Hex(0x7e1238, 0.8f));
    ArtShading::Gloss(c, head, 0.07f, 0.45f);
    // Dizzy X eyes and a wobbly mouth.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.05f, y = 0.015f, h = 0.018f;
        c.Fill(ArtShape::Capsule(x - h, y - h, x + h, y + h, 0.0065f)
                   .Union(ArtShape::Capsule(x - h, y + h, x + h, y - h, 0.0065f)),
               kInk);
    }
    c.Fill(ArtShape::Polyline({{-0.03f, -0.028f},
                               {-0.015f, -0.02f},
                               {0.0f, -0.028f},
                               {0.015f, -0.02f},
                               {0.03f, -0.028f}},
                              0.0055f),
           kInk);
    // Stars of the bump.
    for (const ShapePoint p : {ShapePoint{-0.1f, 0.1f}, ShapePoint{0.11f, 0.09f}}) {
        const ArtShape twinkle = ArtShape::Star(p.x, p.y, 0.03f, 0.012f, 4, 90.0f);
        c.Fill(twinkle.Grown(0.006f), ArtColor::Hex(0xb35a00, 0.6f));
        c.Fill(twinkle, ArtColor::Hex(0xffe14a));
    }
    ArtSprite sprite = ArtSprite::FromCanvas(name, c);
    // The same shrink as in Octo, so both figures appear at one scale.
    sprite.pixelsPerUnit = 160.0f;
    return sprite;
}

ArtSprite PropArt::OctoSplash(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvas(kOctoSplashRadius, kOctoSplashRadius, 4.0f);
    ArtRandom rng(2024u);
    // A lumpy blot in the middle and drops thrown outward along rays.
    const ArtShape blot(
        [](float x, float y) {
            const float a = std::atan2(y, x);
            // Lobes of 7 and 11 around the circle do not line up, which makes the blot look
            // irregular. Both are whole numbers, so the outline closes. The radius stays between
            // 0.22 and 0.38, within the bounds of 0.4.
            const float wobble = 0.05f * std::sin(a * 7.0f) + 0.03f * std::sin(a * 11.0f + 1.3f);
            return (std::hypot(x, y) - (0.3f + wobble)) * 0.8f;
        },
        {-0.4f, -0.4f, 0.4f, 0.4f});
    ArtShape ink = blot;
    for (int i = 0; i < 14; ++i) {
        // Rays are about 0.45 radians apart and shift by at most 0.15 either way, so neighbours
        // cannot swap places or coincide.
        const float a = 2.0f * kPi * float(i) / 14.0f + rng.Range(-0.15f, 0.15f);
        // The margin of 0.06 equals the largest drop radius below, so these drops end within
        // kOctoSplashRadius.
        const float reach = rng.Range(0.45f, kOctoSplashRadius - 0.06f);
        const float r = rng.Range(0.035f, 0.06f);
        const float ca = std::cos(a), sa = std::sin(a);
        // Each streak starts inside the blot and stops at the near edge of its drop. It is blended
        // smoothly into the ink, while the drop is joined plainly and keeps its round outline.
        ink = ink.SmoothUnion(ArtShape::TaperedCapsule(0.25f * ca, 0.25f * sa, (reach - r) * ca,
                                                       (reach - r) * sa, 0.05f, r * 0.35f),
                              0.04f);
        ink = ink.Union(ArtShape::Circle(reach * ca, reach * sa, r));
        if (i % 2 == 0) {
            // Every second ray throws a smaller droplet further out, capped near the splash
            // radius. This takes an extra random draw, so changing the condition also alters the
            // rays that follow.
            const float far = std::min(reach + rng.Range(0.06f, 0.12f), kOctoSplashRadius - 0.02f);
            ink = ink.Union(ArtShape::Circle(far * ca, far * sa, r * 0.45f));
        }
    }
    ink = ink.Baked(1.0f / 160.0f, 0.02f);
    c.Fill(
        ink,
        [&](const ArtFragment& f) {
            const float k = SmoothStep(-0.3f, 0.0f, f.d);
            return Mix(ArtColor::Hex(0x4a1f6e, 0.9f), ArtColor::Hex(0x7a3fb0, 0.9f), k);
        },
        ArtBlend::Over);
    ArtShading::Gloss(c, ink, 0.05f, 0.35f, 0.3f, -0.5f);
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PropArt::Star(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvas(kStarRadius, kStarRadius, 12.0f);
    // Built smaller and grown back, which rounds the points. The top one ends at kStarRadius -
    // 0.024 + 0.022 - 0.008, or 0.01 short of the radius, leaving room for the 0.008 outline.
    const ArtShape star =
        ArtShape::Star(0.0f, -0.008f, kStarRadius - 0.024f, 0.062f, 5, 90.0f).Grown(0.022f);
    c.Glow(star, 0.05f, ArtColor::Hex(0xfff1a0, 0.45f));
    ArtShading::DropShadow(c, star, 0.35f, 0.012f, -0.022f, 0.02f);
    c.Fill(star.Grown(0.008f), ArtColor::Hex(0xd86a00));
    c.Fill(star, GlossyShader(0.06f, ArtColor::Hex(0xffd43a), ArtColor::Hex(0xf08c00), 40.0f, 0.8f),
           ArtBlend::Over, true, 0.008f);
    ArtShading::Gloss(c, star, 0.06f, 0.55f);
    Eyes(c, 0.0f, 0.0f, 0.028f, 0.013f, 0.02f, 0.6f);
    c.Fill(ArtShape::Arc(0.0f, -0.022f, 0.014f, 200.0f, 340.0f, 0.0045f), kInk);
    for (float side : {-1.0f, 1.0f})
        c.Fill(ArtShape::Ellipse(side * 0.05f, -0.025f, 0.014f, 0.008f),
               ArtColor::Hex(0xff6a3d, 0.5f));
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PropArt::Droplet(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvas(0.06f, 0.09f, 4.0f);
    // The tiny upper circle is 0.042 clear of the large one. The blend width of 0.09 is wide
    // enough to bridge that gap and pull the two into a teardrop.
    const ArtShape drop = ArtShape::Circle(0.0f, -0.03f, 0.055f)
                              .SmoothUnion(ArtShape::Circle(0.0f, 0.075f, 0.008f), 0.09f);
    c.Fill(drop, GlossyShader(0.05f, ArtColor::Grey(0.96f), ArtColor::Grey(0.72f), 40.0f, 0.9f),
           ArtBlend::Over, true);
    ArtShading::Gloss(c, drop, 0.05f, 0.7f);
    return ArtSprite::FromCanvas(name, c, true);
}

ArtSprite PropArt::MuzzleFlash(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvas(0.42f, 0.42f, 4.0f);
    const ArtShape burst = ArtShape::Star(0.0f, 0.0f, 0.36f, 0.16f, 8, 90.0f).Grown(0.02f);
    c.Glow(ArtShape::Circle(0.0f, 0.0f, 0.18f), 0.22f, ArtColor::Hex(0xff8a1a, 0.55f));
    c.Fill(burst, [&](const ArtFragment& f) {
        // 0.38 is the star's outer radius plus its growth, so r reaches 1 at the tips, where the
        // orange is full.
        const float r = std::hypot(f.x, f.y) / 0.38f;
        return Mix(ArtColor::Hex(0xfff6c8), ArtColor::Hex(0xff7a12, 0.85f),
                   SmoothStep(0.15f, 1.0f, r));
    });
    // Turned by 22.5 degrees, half the angle between two of the eight points, so the inner rays
    // fall between the outer ones.
    const ArtShape inner = ArtShape::Star(0.0f, 0.0f, 0.2f, 0.1f, 8, 112.5f).Grown(0.015f);
    c.Fill(inner, ArtColor::Hex(0xffe066, 0.9f));
    c.Glow(ArtShape::Circle(0.0f, 0.0f, 0.06f), 0.08f, kWhite.WithAlpha(0.9f));
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PropArt::Sparkle(const std::string& name) {
    ArtCanvas c = ArtSprite::WorldCanvas(0.2f, 0.2f, 0.0f);
    const ArtShape star = ArtShape::Star(0.0f, 0.0f, 0.19f, 0.035f, 4, 90.0f);
    c.Glow(ArtShape::Circle(0.0f, 0.0f, 0.03f), 0.12f, kWhite.WithAlpha(0.5f));
    c.Fill(star, [&](const ArtFragment& f) {
        const float r = std::hypot(f.x, f.y) / 0.19f;
        // Fades along the rays from opaque at the centre to 0.4 at the tips; 0.19 is the star's
        // outer radius and has to follow it.
        return kWhite.WithAlpha(1.0f - 0.6f * r);
    });
    c.Fill(ArtShape::Star(0.0f, 0.0f, 0.09f, 0.02f, 4, 45.0f), kWhite.WithAlpha(0.7f));
    return ArtSprite::FromCanvas(name, c, true);
}

ArtSprite PropArt::AimDash(const std::string& name) {
    ArtCanvas c(32, 16);
    // Puts the origin in the middle at one pixel per unit, so the sizes below are in pixels. The
    // dot and its edge reach 6.7 of the 8 available above and below.
    c.SetFrame(16.0f, 8.0f, 1.0f);
    const ArtShape dot = ArtShape::Circle(0.0f, 0.0f, 5.5f);
    c.Fill(dot.Grown(1.2f), ArtColor::Grey(0.55f, 0.6f));
    c.Fill(dot, kWhite);
    ArtSprite s = ArtSprite::FromCanvas(name, c, true);
    s.pixelsPerUnit = 160.0f;
    // Repeats the dot along the line. One tile is 32 pixels, or 0.2 units at 160 per unit, and the
    // empty part of it makes the gap between dots.
    s.tileX = true;
    return s;
}

ArtSprite PropArt::Trail(const std::string& name) {
    ArtCanvas c(16, 32);
    c.SetFrame(8.0f, 16.0f, 1.0f);
    // Alpha depends on y alone, so tiles join along x without a seam. It is full on the centre
    // line, 0.5 at 8 pixels out and zero at the upper and lower edges.
    c.Paint([](float, float y) {
        const float k = 1.0f - std::fabs(y) / 16.0f;
        return ArtColor{1.0f, 1.0f, 1.0f, SmoothStep(0.0f, 1.0f, k)};
    });
    ArtSprite s = ArtSprite::FromCanvas(name, c, true);
    s.pixelsPerUnit = 160.0f;
    s.tileX = true;
    return s;
}

}  // namespace hexpeg
