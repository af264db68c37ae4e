// Peg, ball and hex-tile geometry in world units: the one place the art and the colliders read.
#pragma once

#include <cstdint>
#include <vector>

#include "board/PegTypes.h"

namespace hexpeg {

/// A point in world units: x to the right, y up.
struct ShapePoint {
    float x = 0.0f;
    float y = 0.0f;
};

/// A simple polygon, counter-clockwise, in world units.
using ShapePolygon = std::vector<ShapePoint>;

inline constexpr float kRoundPegRadius = 0.15f;     ///< world units
inline constexpr float kBallRadius = 0.15f;         ///< the match ball, world units
inline constexpr float kGhostBallRadius = 0.15f;    ///< the aim's ghost ball, world units
inline constexpr float kBrickLength = 0.6f;         ///< along the brick's centre line, world units
inline constexpr float kBrickThickness = 0.15f;     ///< across the brick, world units
inline constexpr float kBrickChamfer = 0.02f;       ///< corner cut of every brick outline
inline constexpr float kCurveRadiusSoft = 1.2f;     ///< centre-line radius: bends least
inline constexpr float kCurveRadiusMedium = 0.75f;  ///< centre-line radius
inline constexpr float kCurveRadiusHard = 0.45f;    ///< centre-line radius: bends most
inline constexpr int kCurveSegments = 8;            ///< convex pieces of a curved brick

/// Circumradius of a hex tile at scale 1, world units. Flat-topped. Chosen so that tiles of
/// scale s placed s / 2.3 apart in a column and s / (2.3 × 1.15) apart across columns, every
/// other column shifted half a row, meet edge to edge: 1 / (2.3 × √3).
inline constexpr float kHexCircumradius = 0.2510219f;

/// Everything the art and the colliders need to know about one peg shape.
/// The entity's origin is the centre of the shape's bounding box.
struct PegGeometry {
    PegShape shape = PegShape::Round;
    bool circle = false;      ///< Round: collide as a circle of `radius`, not as a polygon
    float radius = 0.0f;      ///< Round only, world units
    float length = 0.0f;      ///< bricks: along the centre line
    float thickness = 0.0f;   ///< bricks: across
    float bendRadius = 0.0f;  ///< curved bricks: centre-line radius; 0 when straight
    ShapePoint bendCentre;    ///< curved bricks: centre of that circle (below the peg)
    float halfWidth = 0.0f;   ///< half of the bounding box, x
    float halfHeight = 0.0f;  ///< half of the bounding box, y
    ShapePolygon outline;     ///< CCW; a 24-gon for Round (the collider is the circle)
    std::vector<ShapePolygon> convexPieces;  ///< CCW, convex, ≤ 8 vertices; together the outline
};

/// Peg geometry tables. Curved bricks are arcs that open downward (their ends droop).
class PegShapes {
public:
    /// The geometry of a shape; built once, valid for the program's life.
    static const PegGeometry& Get(PegShape shape);

    /// The point at distance `along` on the centre line (0 = middle, ± length / 2 = the ends)
    /// and `across` from it (positive = outward / up), in the entity's space.
    static ShapePoint BrickPoint(const PegGeometry& geometry, float along, float across);

    /// Inverse of BrickPoint: (along, across) of an entity-space point, as a ShapePoint (x, y).
    static ShapePoint BrickCoords(const PegGeometry& geometry, ShapePoint p);

    /// The outline of a brick of the given size laid along the geometry's centre line, finely
    /// split along curves; the art draws slightly inset copies of the collider this way.
    static ShapePolygon BrickOutline(const PegGeometry& geometry, float length, float thickness,
                                     float chamfer);

    /// A flat-topped hexagon (vertices at 0°, 60°, …), CCW, centred on the origin.
    static ShapePolygon Hexagon(float circumradius);

    /// Signed area (positive for CCW), world units².
    static float SignedArea(const ShapePolygon& polygon);
    /// True when every turn is a left turn (strictly convex and CCW).
    static bool IsConvexCcw(const ShapePolygon& polygon);
    /// True when p lies inside the polygon (even-odd rule).
    static bool Contains(const ShapePolygon& polygon, ShapePoint p);
};

}  // namespace hexpeg
