// Resolution-free 2D shapes given by signed distance, for the art canvas.
#pragma once

#include <functional>
#include <vector>

#include "board/PegShapes.h"

namespace hexpeg {

/// An axis-aligned box in user units.
struct ArtBounds {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;

    /// Grown by m on every side.
    ArtBounds Expanded(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
    /// The smallest box holding both.
    ArtBounds United(const ArtBounds& o) const;
    /// The overlap of both (may be empty: x1 < x0).
    ArtBounds Intersected(const ArtBounds& o) const;
};

/// A shape: a signed distance (user units, negative inside, roughly exact near the edge) and
/// a box that holds its inside. Cheap to copy (the function is shared).
class ArtShape {
public:
    using DistanceFn = std::function<float(float x, float y)>;

    ArtShape() = default;
    /// A shape from any distance function; `bounds` must hold every point where it is < 0.
    ArtShape(DistanceFn distance, ArtBounds bounds);

    /// Signed distance at (x, y); +infinity-like for an empty shape.
    float Distance(float x, float y) const { return distance_ ? distance_(x, y) : 1e9f; }
    /// The box holding the inside.
    const ArtBounds& Bounds() const { return bounds_; }

    static ArtShape Circle(float cx, float cy, float r);              ///< a disc
    static ArtShape Ellipse(float cx, float cy, float rx, float ry);  ///< approximate distance
    /// A rectangle with rounded corners, given by its centre and half extents.
    static ArtShape Box(float cx, float cy, float halfWidth, float halfHeight, float corner = 0);
    /// A polygon (either winding, simple); exact distance.
    static ArtShape Polygon(const ShapePolygon& points);
    /// A thick segment with round caps.
    static ArtShape Capsule(float ax, float ay, float bx, float by, float radius);
    /// A segment whose round caps have radius ra at a and rb at b (a cone with round ends).
    static ArtShape TaperedCapsule(float ax, float ay, float bx, float by, float ra, float rb);
    /// A polyline whose thickness runs from r0 at the first point to r1 at the last.
    static ArtShape TaperedPolyline(const ShapePolygon& points, float r0, float r1);
    /// A thick polyline with round joints and caps.
    static ArtShape Polyline(const ShapePolygon& points, float radius, bool closed = false);
    /// A thick circular arc with round caps; angles in degrees, counter-clockwise from +x
    /// (y up), from `startDeg` to `endDeg` (> startDeg).
    static ArtShape Arc(float cx, float cy, float radius, float startDeg, float endDeg,
                        float halfWidth);
    /// A ring (annulus) of the given centre-line radius and half width.
    static ArtShape Ring(float cx, float cy, float radius, float halfWidth);
    /// A star with `points` tips; the first tip points at `rotationDeg` (90 = up).
    static ArtShape Star(float cx, float cy, float outer, float inner, int points,
                         float rotationDeg = 90.0f);
    /// A regular polygon; the first vertex at `rotationDeg`.
    static ArtShape Regular(float cx, float cy, float circumradius, int sides,
                            float rotationDeg = 0.0f);

    /// Any of the shapes; parts far from a point are skipped by their boxes, so a union of
    /// many scattered parts stays cheap.
    static ArtShape UnionAll(const std::vector<ArtShape>& parts);

    /// The same shape sampled every `cell` user units over its box grown by `margin`, read
    /// back by bilinear interpolation: costly shapes drawn several times pay once. Accurate
    /// to well under a cell inside and within `margin` outside the edge when `cell` is about
    /// one pixel; farther out it only bounds the distance from below.
    ArtShape Baked(float cell, float margin) const;

    /// Grown outward by `by` (negative shrinks); corners become round.
    ArtShape Grown(float by) const;
    /// A band of half width w around the edge.
    ArtShape Outlined(float halfWidth) const;
    /// Moved by (dx, dy).
    ArtShape Translated(float dx, float dy) const;
    /// Rotated by `degrees` counter-clockwise about (cx, cy).
    ArtShape Rotated(float degrees, float cx = 0.0f, float cy = 0.0f) const;
    /// Scaled by (sx, sy) about (cx, cy); non-uniform scales distort the distance a little.
    ArtShape Scaled(float sx, float sy, float cx = 0.0f, float cy = 0.0f) const;
    /// Either shape.
    ArtShape Union(const ArtShape& other) const;
    /// Blended union with a rounded seam of size k.
    ArtShape SmoothUnion(const ArtShape& other, float k) const;
    /// This shape less the other.
    ArtShape Subtract(const ArtShape& other) const;
    /// Both shapes.
    ArtShape Intersect(const ArtShape& other) const;

private:
    DistanceFn distance_;
    ArtBounds bounds_;
};

}  // namespace hexpeg
