/*
 * Draws the pegs in their bubble, metal and wood finishes, in world units and for whatever
 * PegShape is asked for. Body and Canvas take the size from PegShapes, so the finishes of a shape
 * share one silhouette and one canvas size. A finish lays down the drop shadow, shades the body by
 * distance from its edge, adds details and ends with gloss; a lit bubble puts a glow under this
 * and a mark on top. Details use Atop where they must not spill past the painted pixels.
 */
#include "assets/art/PegArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/art/ArtNoise.h"
#include "assets/art/ArtShading.h"

namespace hexpeg {
namespace {

constexpr float kCorner = 0.035f;   // visible corner radius of bricks
// At 160 pixels per unit this is 0.1 units, more than the glow's 0.085 and the shadow's 0.03 +
// 0.028. Widen it when either grows.
constexpr float kMarginPx = 16.0f;  // room for the lit glow and the drop shadow
constexpr float kShadowDx = 0.018f, kShadowDy = -0.03f, kShadowBlur = 0.028f;

const ArtColor kBubble = ArtColor::Hex(0x3f9dff);
const ArtColor kBubbleRim = ArtColor::Hex(0x1a45b8);
const ArtColor kLit = ArtColor::Hex(0xffc93a);
const ArtColor kLitRim = ArtColor::Hex(0xff8a12);
const ArtColor kLitGlow = ArtColor::Hex(0xffb020);
const ArtColor kLitMarkRim = ArtColor::Hex(0x6a2a00, 0.9f);
const ArtColor kSteel = ArtColor::Hex(0xc4cedb);
const ArtColor kWoodLight = ArtColor::Hex(0xe2a964);
const ArtColor kWoodDark = ArtColor::Hex(0xa5612f);
const ArtColor kWoodEdge = ArtColor::Hex(0x6e3b1b);
const ArtColor kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// Distance from the edge to the middle of the peg, so shading scaled by it spans the whole body.
float Depth(PegShape shape) {
    return shape == PegShape::Round ? kRoundPegRadius : kBrickThickness * 0.5f;
}

void Gloss(ArtCanvas& c, const ArtShape& body, float depth, float alpha) {
    ArtShading::Gloss(c, body, depth, alpha);
}

void DropShadow(ArtCanvas& c, const ArtShape& body, float alpha) {
    ArtShading::DropShadow(c, body, alpha, kShadowDx, kShadowDy, kShadowBlur);
}

// Lit is told by more than its colour: a dark rim and white sparkles, which read in every
// colour scheme and in any colour vision.
void LitMark(ArtCanvas& c, PegShape shape, const ArtShape& body) {
    // The outline straddles the edge; intersecting with the body keeps its inner part, so the mark
    // does not enlarge the peg.
    c.Fill(body.Outlined(0.014f).Intersect(body), kLitMarkRim, ArtBlend::Atop);
    const PegGeometry& g = PegShapes::Get(shape);
    std::vector<ArtShape> sparkles;
    const auto sparkle = [&](float x, float y, float r) {
        sparkles.push_back(ArtShape::Star(x, y, r, r * 0.38f, 4));
    };
    if (g.circle) {
        sparkle(0.0f, 0.0f, g.radius * 0.62f);
    } else {
        // Three stars sit at the middle and at 30% of the length to either side. BrickPoint turns
        // positions along the brick into sprite coordinates, so they follow the brick's own shape.
        for (float along : {-g.length * 0.3f, 0.0f, g.length * 0.3f}) {
            const ShapePoint p = PegShapes::BrickPoint(g, along, 0.0f);
            sparkle(p.x, p.y, g.thickness * 0.42f);
        }
    }
    const ArtShape glyph = ArtShape::UnionAll(sparkles);
    // The dark outline goes first; the white fill then covers its inner part and leaves a thin
    // contour that holds the stars apart from the bright body.
    c.Fill(glyph.Outlined(0.008f), kLitMarkRim.WithAlpha(0.8f), ArtBlend::Atop);
    c.Fill(glyph, ArtColor::Hex(0xffffff), ArtBlend::Atop);
}

}  // namespace

ArtShape PegArt::Body(PegShape shape) {
    const PegGeometry& g = PegShapes::Get(shape);
    if (g.circle) return ArtShape::Circle(0.0f, 0.0f, g.radius);
    // The outline is drawn smaller by the corner radius on each side and then grown by it, which
    // rounds the corners without changing the size: a thickness of 0.2 becomes 0.13 and then 0.2
    // again. Length and thickness must exceed twice kCorner, 0.07.
    return ArtShape::Polygon(PegShapes::BrickOutline(g, g.length - 2.0f * kCorner,
                                                     g.thickness - 2.0f * kCorner, 0.0f))
        .Grown(kCorner);
}

ArtCanvas PegArt::Canvas(PegShape shape) {
    const PegGeometry& g = PegShapes::Get(shape);
    // The half sizes are world units, the margin is pixels.
    return ArtSprite::WorldCanvas(g.halfWidth, g.halfHeight, kMarginPx);
}

ArtSprite PegArt::Bubble(const std::string& name, PegShape shape, bool lit) {
    ArtCanvas c = Canvas(shape);
    const ArtShape body = Body(shape);
    const float depth = Depth(shape);
    if (lit) {
        // The glow lies lowest, and the shadow over it is less than half as strong as on an unlit
        // peg, so it does not dull the light.
        c.Glow(body, 0.085f, kLitGlow.WithAlpha(0.55f));
        DropShadow(c, body, 0.18f);
        c.Fill(
            body,
            [&](const ArtFragment& f) {
                ArtColor col = ArtShading::Glossy(f, depth, kLit, kLitRim, 40.0f, 0.8f);
                // Lit from within: the middle glows toward white.
                const float t = std::clamp(-f.d / depth, 0.0f, 1.0f);
                return ArtShading::Lighten(col, ArtColor::Hex(0xfffbe0),
                                           SmoothStep(0.3f, 1.0f, t) * 0.55f);
            },
            ArtBlend::Over, true, 0.01f);
        Gloss(c, body, depth, 0.7f);
        // Comes after the gloss so that the shine does not wash out the rim and sparkles.
        LitMark(c, shape, body);
    } else {
        DropShadow(c, body, 0.38f);
        c.Fill(
            body,
            [&](const ArtFragment& f) { return ArtShading::Glossy(f, depth, kBubble, kBubbleRim); },
            ArtBlend::Over, true, 0.01f);
        Gloss(c, body, depth, 0.55f);
    }
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PegArt::Metal(const std::string& name, PegShape shape) {
    ArtCanvas c = Canvas(shape);
    const PegGeometry& g = PegShapes::Get(shape);
    const ArtShape body = Body(shape);
    // The cap keeps the chrome edge at 0.07 or less on deeper shapes; the gloss at the end still
    // uses the full depth.
    const float depth = std::min(Depth(shape), 0.07f);
    DropShadow(c, body, 0.4f);
    c.Fill(
        body,
        [&](const ArtFragment& f) {
            ArtColor col = ArtShading::Chrome(f, depth, kSteel);
            // Brushed streaks along the peg.
            const ShapePoint q =
                g.circle ? ShapePoint{f.x, f.y} : PegShapes::BrickCoords(g, {f.x, f.y});
            // The noise varies about 27 times faster across the peg (160) than along it (6), which
            // draws it out into streaks. A value of 0 darkens the steel by 6%, a value of 1
            // brightens it by 6%.
            const float streak = ArtNoise::Value(q.x * 6.0f, q.y * 160.0f, 7u) - 0.5f;
            return col.Scaled(1.0f + streak * 0.12f);
        },
        ArtBlend::Over, true, 0.008f);
    // Rim line so the peg reads against light backgrounds.
    c.Fill(body.Outlined(0.006f).Intersect(body), ArtColor::Hex(0x4a5566, 0.55f), ArtBlend::Atop);
    auto rivet = [&](float x, float y, float r) {
        const ArtShape dome = ArtShape::Circle(x, y, r);
        c.Shadow(dome, 0.004f, -0.008f, 0.008f, kBlack.WithAlpha(0.45f), ArtBlend::Atop);
        c.Fill(
            dome,
            [&](const ArtFragment& f) { return ArtShading::Chrome(f, r, ArtColor::Hex(0xe6ebf2)); },
            ArtBlend::Over, true);
    };
    if (g.circle) {
        // A hex socket in the middle of the stud.
        const ArtShape socket = ArtShape::Regular(0.0f, 0.0f, 0.058f, 6, 0.0f).Grown(0.006f);
        c.Fill(socket, ArtColor::Hex(0x59657a), ArtBlend::Over);
        // The socket minus a copy moved right and down leaves a dark crescent at its upper left.
        // Below, a copy moved the other way leaves a bright line at the lower right. Together they
        // read as a recess lit from the upper left, matching the direction of the drop shadow.
        c.Fill(socket.Subtract(socket.Translated(0.008f, -0.012f)), ArtColor::Hex(0x2c3444, 0.9f),
               ArtBlend::Over);
        c.Fill(socket.Outlined(0.004f).Subtract(socket.Translated(-0.006f, 0.009f)),
               ArtColor::Hex(0xf2f5fa, 0.8f), ArtBlend::Atop);
    } else {
        // Rivet centres lie 0.075 from the ends; with a radius of 0.026 that leaves 0.049 of metal
        // beyond them.
        const float s = g.length * 0.5f - 0.075f;
        for (float along : {-s, s}) {
            const ShapePoint p = PegShapes::BrickPoint(g, along, 0.0f);
            rivet(p.x, p.y, 0.026f);
        }
    }
    Gloss(c, body, Depth(shape), 0.35f);
    return ArtSprite::FromCanvas(name, c);
}

ArtSprite PegArt::Wood(const std::string& name, PegShape shape) {
    ArtCanvas c = Canvas(shape);
    const PegGeometry& g = PegShapes::Get(shape);
    const ArtShape body = Body(shape);
    constexpr float kBevel = 0.032f;
    DropShadow(c, body, 0.4f);
    c.Fill(
        body,
        [&](const ArtFragment& f) {
            ArtColor base;
            if (g.circle) {
                // End grain: growth rings around a slightly off-centre heart, bark at the rim.
                const float wob = ArtNoise::Fractal(f.x * 14.0f + 3.0f, f.y * 14.0f, 3, 21u) - 0.5f;
                // The heart lies at (0.012, -0.008), and the noise bends the circles so that the
                // rings are not perfect.
                const float r = std::hypot(f.x - 0.012f, f.y + 0.008f) + wob * 0.018f;
                // Rings repeat every 2π / 150, about 0.042 units. The value stays within 0 to 1,
                // and the cube below thins the dark bands.
                const float ring = 0.5f + 0.5f * std::sin(r * 150.0f);
                base = Mix(kWoodLight, kWoodDark, std::pow(ring, 3.0f) * 0.7f);
                // Bark covers the outer 0.02 fully and has faded out at 0.03 from the edge.
                const float bark = SmoothStep(-0.03f, -0.02f, f.d);
                base = Mix(base, ArtColor::Hex(0x7a4422), bark);
            } else {
                const ShapePoint q = PegShapes::BrickCoords(g, {f.x, f.y});
                const float warp = ArtNoise::Fractal(q.x * 5.0f, q.y * 12.0f, 3, 11u) - 0.5f;
                // Across the brick the lines repeat every 2π / 210, about 0.03 units. The q.x term
                // slants them slightly and the warp makes them waver. The result must not be
                // negative, because pow with a fractional exponent would then give no number.
                const float grain =
                    0.5f + 0.5f * std::sin((q.y * 70.0f + warp * 9.0f + q.x * 2.0f) * 3.0f);
                const float fibre = ArtNoise::Value(q.x * 30.0f, q.y * 260.0f, 5u);
                // The weights add up to 0.83 at most for fibre noise up to 1, so the mix does not
                // go past the dark wood.
                base = Mix(kWoodLight, kWoodDark, std::pow(grain, 2.5f) * 0.65f + fibre * 0.18f);
            }
            // A plank: flat top, bevelled edge, varnish shine.
            ArtColor col = ArtShading::Glossy(f, kBevel, base, kWoodEdge, 30.0f, 0.35f);
            return col;
        },
        ArtBlend::Over, true, 0.006f);
    c.Fill(body.Outlined(0.005f).Intersect(body), kWoodEdge.WithAlpha(0.7f), ArtBlend::Atop);
    // Round pegs show end grain, so knot and nails are left to the bricks.
    if (!g.circle) {
        // A knot and two nails give it a hand-made look.
        const ShapePoint k = PegShapes::BrickPoint(g, g.length * 0.12f, -0.012f);
        const ArtShape knot = ArtShape::Ellipse(k.x, k.y, 0.028f, 0.014f);
        c.Fill(knot, ArtColor::Hex(0x8a4d26, 0.8f), ArtBlend::Atop);
        c.Fill(ArtShape::Ellipse(k.x, k.y, 0.012f, 0.006f), ArtColor::Hex(0x5b2e14, 0.9f),
               ArtBlend::Atop);
        // Nails sit 0.06 from either end. The shadow is painted first, moved right and down, so
        // that the nail covers most of it.
        for (float along : {-(g.length * 0.5f - 0.06f), g.length * 0.5f - 0.06f}) {
            const ShapePoint p = PegShapes::BrickPoint(g, along, 0.0f);
            const ArtShape nail = ArtShape::Circle(p.x, p.y, 0.014f);
            c.Fill(nail.Translated(0.003f, -0.004f), kBlack.WithAlpha(0.35f), ArtBlend::Atop);
            c.Fill(
                nail,
                [&](const ArtFragment& f) {
                    return ArtShading::Chrome(f, 0.014f, ArtColor::Hex(0x9aa3ad));
                },
                ArtBlend::Over, true);
        }
    }
    Gloss(c, body, Depth(shape), 0.25f);
    return ArtSprite::FromCanvas(name, c);
}

}  // namespace hexpeg
