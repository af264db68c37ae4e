/*
 * Builds the geometry of each peg shape once and answers geometric questions about polygons.
 * Bricks are laid out flat in (along, across) space, and BrickPoint then wraps those points around
 * a bend centre; BrickCoords undoes that mapping. Outlines and convex pieces go through the same
 * bend, so they keep matching after it. The remaining functions are plain polygon tests that need
 * no peg geometry.
 */
#include "board/PegShapes.h"

#include <array>
#include <cmath>

namespace hexpeg {
namespace {

constexpr float kPi = 3.14159265358979f;

// A brick's outline is built in (along, across) space, then bent onto the centre line. The
// long edges are split at the same stations as the convex pieces so that the pieces share
// the outline's vertices exactly (no T-junctions for the physics).
ShapePolygon OutlineInBrickSpace(float length, float thickness, float chamfer, int segments) {
    // The walk goes along the bottom edge to the right, up the end and back along the top, which
    // makes the outline counter-clockwise. Bending keeps that winding as long as the bend radius
    // exceeds half the thickness.
    const float hl = length * 0.5f, ht = thickness * 0.5f;
    ShapePolygon out;
    auto station = [&](int k) { return -hl + length * float(k) / float(segments); };
    // Without a chamfer each corner is one point, since two coincident points would make a
    // zero-length edge.
    if (chamfer > 0.0f)
        out.push_back({-hl + chamfer, -ht});
    else
        out.push_back({-hl, -ht});
    // Only inner stations are added, as the corners cover the ends. One segment adds none; 12
    // segments add 11 to each long edge, giving 30 points with chamfers.
    for (int k = 1; k < segments; ++k)
        out.push_back({station(k), -ht});
    if (chamfer > 0.0f) {
        out.push_back({hl - chamfer, -ht});
        out.push_back({hl, -ht + chamfer});
        out.push_back({hl, ht - chamfer});
        out.push_back({hl - chamfer, ht});
    } else {
        out.push_back({hl, -ht});
        out.push_back({hl, ht});
    }
    for (int k = segments - 1; k >= 1; --k)
        out.push_back({station(k), ht});
    if (chamfer > 0.0f) {
        out.push_back({-hl + chamfer, ht});
        out.push_back({-hl, ht - chamfer});
        out.push_back({-hl, -ht + chamfer});
    } else {
        out.push_back({-hl, ht});
    }
    return out;
}

// Piece k spans stations k..k+1; the end pieces carry the chamfered corners.
ShapePolygon PieceInBrickSpace(float length, float thickness, float chamfer, int segments, int k) {
    const float hl = length * 0.5f, ht = thickness * 0.5f;
    const float s0 = -hl + length * float(k) / float(segments);
    const float s1 = -hl + length * float(k + 1) / float(segments);
    // With a single segment both flags are true, and the piece is the whole chamfered brick with
    // its 8 points.
    const bool first = k == 0, last = k == segments - 1;
    ShapePolygon out;
    if (first) {
        out.push_back({s0 + chamfer, -ht});
    } else {
        out.push_back({s0, -ht});
    }
    if (last) {
        out.push_back({s1 - chamfer, -ht});
        out.push_back({s1, -ht + chamfer});
        out.push_back({s1, ht - chamfer});
        out.push_back({s1 - chamfer, ht});
    } else {
        out.push_back({s1, -ht});
        out.push_back({s1, ht});
    }
    if (first) {
        out.push_back({s0 + chamfer, ht});
        out.push_back({s0, ht - chamfer});
        out.push_back({s0, -ht + chamfer});
    } else {
        out.push_back({s0, ht});
    }
    return out;
}

// Only vertices are moved and the edges between them stay straight, so the number of segments
// decides how closely a curve is followed.
ShapePolygon Bend(const PegGeometry& g, const ShapePolygon& brickSpace) {
    ShapePolygon out;
    out.reserve(brickSpace.size());
    for (const ShapePoint& p : brickSpace)
        out.push_back(PegShapes::BrickPoint(g, p.x, p.y));
    return out;
}

// The outline is a 24-sided polygon with its corners on the circle, one every 15 degrees. The
// circle flag and radius carry the exact form, and convexPieces stays empty.
PegGeometry MakeRound() {
    PegGeometry g;
    g.shape = PegShape::Round;
    g.circle = true;
    g.radius = kRoundPegRadius;
    g.halfWidth = g.halfHeight = kRoundPegRadius;
    constexpr int kSides = 24;
    for (int i = 0; i < kSides; ++i) {
        const float a = 2.0f * kPi * float(i) / float(kSides);
        g.outline.push_back({kRoundPegRadius * std::cos(a), kRoundPegRadius * std::sin(a)});
    }
    return g;
}

PegGeometry MakeBrick(PegShape shape, float bendRadius) {
    PegGeometry g;
    g.shape = shape;
    g.length = kBrickLength;
    g.thickness = kBrickThickness;
    g.bendRadius = bendRadius;
    const int segments = bendRadius > 0.0f ? kCurveSegments : 1;
    if (bendRadius > 0.0f) {
        // Bend first around a circle centred right below the origin, then move the whole
        // shape so that its bounding box is centred on the origin.
        g.bendCentre = {0.0f, -bendRadius};
        // This first outline only serves to measure the bounding box; it is built again once the
        // centre has moved.
        ShapePolygon raw =
            Bend(g, OutlineInBrickSpace(g.length, g.thickness, kBrickChamfer, segments));
        float x0 = raw[0].x, x1 = raw[0].x, y0 = raw[0].y, y1 = raw[0].y;
        for (const ShapePoint& p : raw) {
            x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x);
            y0 = std::fmin(y0, p.y), y1 = std::fmax(y1, p.y);
        }
        // Moving the bend centre shifts every bent point equally. If y ran from -0.3 to 0.1, the
        // centre rises by 0.1 and the shape then spans -0.2 to 0.2.
        g.bendCentre.x -= (x0 + x1) * 0.5f;
        g.bendCentre.y -= (y0 + y1) * 0.5f;
        g.halfWidth = (x1 - x0) * 0.5f;
        g.halfHeight = (y1 - y0) * 0.5f;
    } else {
        g.halfWidth = g.length * 0.5f;
        g.halfHeight = g.thickness * 0.5f;
    }
    // This must follow the shift of bendCentre, because Bend reads it for the outline and the
    // pieces alike.
    g.outline = Bend(g, OutlineInBrickSpace(g.length, g.thickness, kBrickChamfer, segments));
    for (int k = 0; k < segments; ++k)
        g.convexPieces.push_back(
            Bend(g, PieceInBrickSpace(g.length, g.thickness, kBrickChamfer, segments, k)));
    return g;
}

}  // namespace

const PegGeometry& PegShapes::Get(PegShape shape) {
    // Built on the first call and shared afterwards, so returned references stay valid. Rows are
    // picked by enum value and must follow the order of PegShape.
    static const std::array<PegGeometry, 5> table = {
        MakeRound(),
        MakeBrick(PegShape::Brick, 0.0f),
        MakeBrick(PegShape::CurvedBrickMedium, kCurveRadiusMedium),
        MakeBrick(PegShape::CurvedBrickSoft, kCurveRadiusSoft),
        MakeBrick(PegShape::CurvedBrickHard, kCurveRadiusHard),
    };
    const auto index = static_cast<size_t>(shape);
    // A value beyond the table yields the round peg.
    return index < table.size() ? table[index] : table[0];
}

// Treats `along` as arc length on the centre line and measures the angle from straight up, so
// positive `across` lies on the outer side. With radius 2, along 1 and across 0.1, the angle is
// 0.5 rad and the distance from the centre 2.1.
ShapePoint PegShapes::BrickPoint(const PegGeometry& g, float along, float across) {
    if (g.bendRadius <= 0.0f) return {along, across};
    const float a = along / g.bendRadius;
    const float r = g.bendRadius + across;
    return {g.bendCentre.x + r * std::sin(a), g.bendCentre.y + r * std::cos(a)};
}

ShapePoint PegShapes::BrickCoords(const PegGeometry& g, ShapePoint p) {
    if (g.bendRadius <= 0.0f) return p;
    const float dx = p.x - g.bendCentre.x, dy = p.y - g.bendCentre.y;
    // The atan2 arguments are swapped because the angle starts at +y, matching BrickPoint. An
    // angle of 0.5 at distance 2.1 with radius 2 gives back (1, 0.1).
    return {std::atan2(dx, dy) * g.bendRadius, std::sqrt(dx * dx + dy * dy) - g.bendRadius};
}

// Takes its own length, thickness and chamfer but follows the centre line of `g`, so the result
// stays concentric with that brick.
ShapePolygon PegShapes::BrickOutline(const PegGeometry& g, float length, float thickness,
                                     float chamfer) {
    const int segments = g.bendRadius > 0.0f ? 12 : 1;
    return Bend(g, OutlineInBrickSpace(length, thickness, chamfer, segments));
}

// The first corner lies on +x, which puts flat edges at the top and bottom.
ShapePolygon PegShapes::Hexagon(float circumradius) {
    ShapePolygon out;
    for (int i = 0; i < 6; ++i) {
        const float a = kPi / 3.0f * float(i);
        out.push_back({circumradius * std::cos(a), circumradius * std::sin(a)});
    }
    return out;
}

// Shoelace sum: positive for counter-clockwise polygons, negative for clockwise ones and 0 for an
// empty one. The unit square sums to 2 and returns 1.
float PegShapes::SignedArea(const ShapePolygon& polygon) {
    double sum = 0.0;
    for (size_t i = 0, n = polygon.size(); i < n; ++i) {
        const ShapePoint& a = polygon[i];
        const ShapePoint& b = polygon[(i + 1) % n];
        sum += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    return float(sum * 0.5);
}

bool PegShapes::IsConvexCcw(const ShapePolygon& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        const ShapePoint& a = polygon[i];
        const ShapePoint& b = polygon[(i + 1) % n];
        const ShapePoint& c = polygon[(i + 2) % n];
        const double cross =
            (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
        // Each corner has to turn left by more than a tiny margin, so collinear or repeated
        // vertices fail as well as right turns.
        if (cross <= 1e-9) return false;
    }
    return true;
}

// Even-odd test: each edge crossed by a ray from p towards +x flips the answer, so concave
// outlines and either winding work. An empty polygon contains nothing.
bool PegShapes::Contains(const ShapePolygon& polygon, ShapePoint p) {
    bool inside = false;
    for (size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
        const ShapePoint& a = polygon[i];
        const ShapePoint& b = polygon[j];
        // The first comparison must stay first: it passes only when a.y and b.y differ, which
        // keeps the division from hitting zero. Its strict > on both ends also counts a vertex
        // level with p consistently for its two edges.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace hexpeg
