/*
 * Builds 2D shapes as signed distance functions paired with a bounding box. Primitives capture
 * their parameters in a closure; transforms and combinations wrap a copy of the source closure in
 * a new one that moves the query point first or alters the distance afterwards, so a chain of
 * calls becomes nested closures run for a queried point. Nothing refers back to the source object,
 * and point lists, radii, parts and baked samples sit behind shared pointers, so copies stay
 * light. A shape without a function is the empty shape, tested for before wrapping. Boxes must
 * hold the inside, because UnionAll and Baked rely on them to skip work or bound distances.
 */
#include "assets/art/ArtShape.h"

#include "assets/art/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace hexpeg {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

// std::hypot guards against overflow we never meet and is several times slower.
inline float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Projects the point onto the segment and clamps the fraction t to 0..1, so points past an end
// measure to that end. A zero-length segment takes t = 0 and measures to a, avoiding a division by
// zero.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float ex = bx - ax, ey = by - ay;
    const float wx = px - ax, wy = py - ay;
    const float ee = ex * ex + ey * ey;
    const float t = ee > 0.0f ? std::clamp((wx * ex + wy * ey) / ee, 0.0f, 1.0f) : 0.0f;
    const float dx = wx - ex * t, dy = wy - ey * t;
    return std::sqrt(dx * dx + dy * dy);
}

// Works in a frame where a is the origin and b lies at qy = 1, then picks the cap at a, the cap at
// b or the slanted side. With a = (0,0), b = (10,0), ra = 3, rb = 1 and the point (5,4): h = 100,
// qx = 0.4, qy = 0.5, cx = 9.80, k = 4.10, so the side applies and the result is 4.92 - 3 = 1.92.
float UnevenCapsule(float px, float py, float ax, float ay, float bx, float by, float ra,
                    float rb) {
    px -= ax, py -= ay;
    const float ex = bx - ax, ey = by - ay;
    const float h = ex * ex + ey * ey;
    // Coinciding ends leave no axis to divide by, so the larger disc stands for the whole shape.
    if (h <= 1e-12f) return Len(px, py) - std::max(ra, rb);
    float qx = (px * ey - py * ex) / h;
    const float qy = (px * ex + py * ey) / h;
    // The capsule is symmetric about its axis, so one side is enough.
    qx = std::fabs(qx);
    const float b = ra - rb;
    // (cx, cy) is the normal of the slanted side, scaled by the segment's length. The max keeps
    // the root real when the radii differ by more than that length.
    const float cx = std::sqrt(std::max(h - b * b, 0.0f)), cy = b;
    const float k = cx * qy - cy * qx;
    const float m = cx * qx + cy * qy;
    const float n = qx * qx + qy * qy;
    // k tells where the point falls along the slanted side: below 0 it belongs to the cap at a,
    // above cx to the cap at b. The factor h undoes the division by h above, turning the scaled
    // lengths back into user units.
    if (k < 0.0f) return std::sqrt(h * n) - ra;
    if (k > cx) return std::sqrt(std::max(h * (n + 1.0f - 2.0f * qy), 0.0f)) - rb;
    return m - ra;
}

ArtBounds PointsBounds(const ShapePolygon& points) {
    // Starts inside out so that the first point sets all four sides. An empty list returns this
    // inverted box.
    ArtBounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const ShapePoint& p : points) {
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

}  // namespace

ArtBounds ArtBounds::United(const ArtBounds& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Boxes that don't meet give x1 < x0 or y1 < y0; the result is left inverted and not reset to
// zero.
ArtBounds ArtBounds::Intersected(const ArtBounds& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

ArtShape::ArtShape(DistanceFn distance, ArtBounds bounds)
    : distance_(std::move(distance)), bounds_(bounds) {}

ArtShape ArtShape::Circle(float cx, float cy, float r) {
    return ArtShape([=](float x, float y) { return Len(x - cx, y - cy) - r; },
                    {cx - r, cy - r, cx + r, cy + r});
}

ArtShape ArtShape::Ellipse(float cx, float cy, float rx, float ry) {
    // Equal radii take the exact circle distance instead of the estimate.
    if (std::fabs(rx - ry) < 1e-6f) return Circle(cx, cy, rx);
    return ArtShape(
        [=](float x, float y) {
            // Distance estimate |p/r| (|p/r| - 1) / |p/r²|: exact on the edge's normal lines
            // to first order, which is all anti-aliasing needs.
            const float px = (x - cx), py = (y - cy);
            // For rx = 2, ry = 1 and a point 3 to the right of the centre, k0 = 1.5 and k1 = 0.75,
            // giving 1.5 * 0.5 / 0.75 = 1, the true distance on that axis.
            const float k0 = Len(px / rx, py / ry);
            const float k1 = Len(px / (rx * rx), py / (ry * ry));
            // At the centre k1 vanishes and the quotient would be 0 / 0; the nearest edge there is
            // the smaller radius away.
            if (k1 < 1e-9f) return -std::min(rx, ry);
            return k0 * (k0 - 1.0f) / k1;
        },
        {cx - rx, cy - ry, cx + rx, cy + ry});
}

ArtShape ArtShape::Box(float cx, float cy, float hw, float hh, float corner) {
    // A corner radius beyond the shorter half extent would turn the inner rectangle inside out.
    // The half extents must not be negative, as clamp needs ordered limits.
    corner = std::clamp(corner, 0.0f, std::min(hw, hh));
    return ArtShape(
        [=](float x, float y) {
            // Measures to a rectangle shrunk by the corner radius, then takes the radius off
            // again. With hw = 4, hh = 2, corner = 1 and an offset of (5,3), qx = qy = 2 and the
            // result is 2.83 - 1 = 1.83. Inside, the larger of qx and qy picks the nearest side:
            // the centre gives -1 - 1 = -2.
            const float qx = std::fabs(x - cx) - hw + corner;
            const float qy = std::fabs(y - cy) - hh + corner;
            const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return Len(ox, oy) + std::min(std::max(qx, qy), 0.0f) - corner;
        },
        {cx - hw, cy - hh, cx + hw, cy + hh});
}

ArtShape ArtShape::Polygon(const ShapePolygon& points) {
    // The closure outlives the caller's list, so it keeps its own copy; sharing it means copying
    // the shape doesn't copy the points.
    auto pts = std::make_shared<const ShapePolygon>(points);
    return ArtShape(
        [pts](float x, float y) {
            const ShapePolygon& v = *pts;
            const size_t n = v.size();
            // Fewer than three points enclose nothing and read as far away, like an empty shape.
            // Leaving here also keeps n - 1 below from wrapping round at n = 0.
            if (n < 3) return 1e9f;
            float best = 1e18f;
            bool inside = false;
            // j trails i by one and starts at the last point, so the closing edge is covered
            // without repeating the first point in the list.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
                const float wx = x - v[i].x, wy = y - v[i].y;
                const float ee = ex * ex + ey * ey;
                const float t = ee > 0.0f ? std::clamp((wx * ex + wy * ey) / ee, 0.0f, 1.0f) : 0;
                const float bx = wx - ex * t, by = wy - ey * t;
                // Squared distances are compared and one root is taken after the loop.
                best = std::min(best, bx * bx + by * by);
                // Even-odd test with a ray towards +x: an edge crossing the point's height to its
                // right flips the state. Using >= at one end and < at the other counts a vertex
                // exactly at that height once for two edges passing through it, and ignores
                // horizontal edges.
                const bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
            }
            const float d = std::sqrt(best);
            return inside ? -d : d;
        },
        PointsBounds(points));
}

ArtShape ArtShape::Capsule(float ax, float ay, float bx, float by, float r) {
    return ArtShape(
        [=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - r; },
        {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r});
}

ArtShape ArtShape::TaperedCapsule(float ax, float ay, float bx, float by, float ra, float rb) {
    const float r = std::max(ra, rb);
    return ArtShape(
        [=](float x, float y) { return UnevenCapsule(x, y, ax, ay, bx, by, ra, rb); },
        {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r});
}

ArtShape ArtShape::TaperedPolyline(const ShapePolygon& points, float r0, float r1) {
    auto pts = std::make_shared<const ShapePolygon>(points);
    // Radius at each point, by distance travelled along the line.
    std::vector<float> radii(points.size(), r0);
    // The full length has to be known before a radius can be set, hence two passes. With points
    // (0,0), (3,0), (3,1), r0 = 4 and r1 = 0, total is 4 and the radii become 4, 4 - 4 * 3 / 4 =
    // 1, and 0. If the points all coincide, total is 0 and the radii stay at r0.
    float total = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        total += Len(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    float run = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        run += Len(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        radii[i] = total > 0.0f ? r0 + (r1 - r0) * run / total : r0;
    }
    auto rs = std::make_shared<const std::vector<float>>(std::move(radii));
    return ArtShape(
        [pts, rs](float x, float y) {
            const ShapePolygon& v = *pts;
            const std::vector<float>& r = *rs;
            // A single point has no segment for the loop below and becomes a disc of radius r0. An
            // empty list falls through and returns 1e9.
            if (v.size() == 1) return Len(x - v[0].x, y - v[0].y) - r[0];
            float best = 1e9f;
            // Neighbouring pieces share the point and radius where they meet, so the thickness has
            // no step at a joint.
            for (size_t i = 0; i + 1 < v.size(); ++i)
                best = std::min(best, UnevenCapsule(x, y, v[i].x, v[i].y, v[i + 1].x, v[i + 1].y,
                                                    r[i], r[i + 1]));
            return best;
        },
        PointsBounds(points).Expanded(std::max(r0, r1)));
}

ArtShape ArtShape::Polyline(const ShapePolygon& points, float r, bool closed) {
    auto pts = std::make_shared<const ShapePolygon>(points);
    return ArtShape(
        [pts, r, closed](float x, float y) {
            const ShapePolygon& v = *pts;
            float best = 1e9f;
            const size_t n = v.size();
            // One point makes a dot of radius r, as the segment loop would find nothing to
            // measure.
            if (n == 1) return Len(x - v[0].x, y - v[0].y) - r;
            for (size_t i = 0; i + 1 < n; ++i)
                best =
                    std::min(best, SegmentDistance(x, y, v[i].x, v[i].y, v[i + 1].x, v[i + 1].y));
            // With two points the closing segment would only repeat the one already measured.
            if (closed && n > 2)
                best =
                    std::min(best, SegmentDistance(x, y, v[n - 1].x, v[n - 1].y, v[0].x, v[0].y));
            return best - r;
        },
        PointsBounds(points).Expanded(r));
}

// Turns the query angle so that the middle of the arc is 0, which reduces the range test to one
// comparison with half the span. Within the span the distance is that of a ring, beyond it that of
// the nearer round cap. The box is the full ring's, larger than a short arc needs but still valid.
ArtShape ArtShape::Arc(float cx, float cy, float radius, float startDeg, float endDeg,
                       float halfWidth) {
    const float mid = (startDeg + endDeg) * 0.5f * kDeg;
    const float half = std::fabs(endDeg - startDeg) * 0.5f * kDeg;
    const float ax = cx + radius * std::cos(startDeg * kDeg),
                ay = cy + radius * std::sin(startDeg * kDeg);
    const float bx = cx + radius * std::cos(endDeg * kDeg),
                by = cy + radius * std::sin(endDeg * kDeg);
    const float outer = radius + halfWidth;
    return ArtShape(
        [=](float x, float y) {
            const float px = x - cx, py = y - cy;
            float phi = std::atan2(py, px) - mid;
            // Brings the angle back to -180..180 degrees, so arcs across the atan2 seam work. For
            // an arc from 150 to 210 degrees, mid is 180; a point at -170 gives -350, which
            // becomes 10 and lies within the half span of 30.
            phi = std::remainder(phi, 2.0f * kPi);
            if (std::fabs(phi) <= half) return std::fabs(Len(px, py) - radius) - halfWidth;
            return std::min(Len(x - ax, y - ay), Len(x - bx, y - by)) - halfWidth;
        },
        {cx - outer, cy - outer, cx + outer, cy + outer});
}

ArtShape ArtShape::Ring(float cx, float cy, float radius, float halfWidth) {
    const float outer = radius + halfWidth;
    return ArtShape(
        [=](float x, float y) { return std::fabs(Len(x - cx, y - cy) - radius) - halfWidth; },
        {cx - outer, cy - outer, cx + outer, cy + outer});
}

ArtShape ArtShape::Star(float cx, float cy, float outer, float inner, int points,
                        float rotationDeg) {
    ShapePolygon v;
    // Even steps are tips and odd steps are notches, 180 / points degrees apart. Five points
    // turned by 90 give a tip at 90, a notch at 126 and the next tip at 162. With points below 2
    // Polygon gets too few vertices and the shape reads as empty.
    for (int i = 0; i < points * 2; ++i) {
        const float a = (rotationDeg + 180.0f * float(i) / float(points)) * kDeg;
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(v);
}

ArtShape ArtShape::Regular(float cx, float cy, float circumradius, int sides, float rotationDeg) {
    // Fewer than three sides give a polygon that reads 1e9 everywhere.
    ShapePolygon v;
    for (int i = 0; i < sides; ++i) {
        const float a = (rotationDeg + 360.0f * float(i) / float(sides)) * kDeg;
        v.push_back({cx + circumradius * std::cos(a), cy + circumradius * std::sin(a)});
    }
    return Polygon(v);
}

ArtShape ArtShape::UnionAll(const std::vector<ArtShape>& parts) {
    auto list = std::make_shared<std::vector<ArtShape>>();
    ArtBounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const ArtShape& p : parts) {
        // Empty parts have no function to call and a default box at the origin, which would
        // stretch the union's box.
        if (!p.distance_) continue;
        list->push_back(p);
        b = b.United(p.bounds_);
    }
    if (list->empty()) return ArtShape();
    // A lone part needs no wrapper, so its own function is returned.
    if (list->size() == 1) return list->front();
    return ArtShape(
        [list](float x, float y) {
            float best = 1e9f;
            for (const ArtShape& p : *list) {
                const ArtBounds& r = p.bounds_;
                // Outside its box a part is at least as far as the box.
                const float dx = std::max({r.x0 - x, 0.0f, x - r.x1});
                const float dy = std::max({r.y0 - y, 0.0f, y - r.y1});
                const float boxDistance2 = dx * dx + dy * dy;
                // Compares squares to avoid a root: with best = 3, a box 4 away gives 16 >= 9 and
                // is skipped. Once best is 0 or negative, squaring would lose the sign, so the
                // test becomes whether the point is outside the box, where the part can't read
                // below 0.
                if (best > 0.0f ? boxDistance2 >= best * best : boxDistance2 > 0.0f) continue;
                best = std::min(best, p.distance_(x, y));
            }
            return best;
        },
        b);
}

// Replaces the distance function by a grid of samples, filled in blocks so that far areas cost one
// call, and read back by interpolation. The new closure holds the grid and not the old function.
// The returned bounds are the original ones: the margin widens the sampled area, not the shape. An
// empty shape or a cell of 0 or less returns the shape unsampled.
ArtShape ArtShape::Baked(float cell, float margin) const {
    // Only a drawing needs it fast, and measuring draws nothing.
    if (!distance_ || cell <= 0.0f || ArtCanvas::Measuring::active()) return *this;
    const ArtBounds box = bounds_.Expanded(margin);
    // One more sample than cells, so the last lands on or past the box's far side: a width of 10
    // with cell 1 takes 11. Reading needs two samples along each axis, hence the minimum.
    const int nx = std::max(2, int(std::ceil((box.x1 - box.x0) / cell)) + 1);
    const int ny = std::max(2, int(std::ceil((box.y1 - box.y0) / cell)) + 1);
    auto grid =
        std::make_shared<std::vector<float>>(static_cast<size_t>(nx) * static_cast<size_t>(ny));
    // Exact samples inside and within `margin` outside the edge; farther blocks hold a lower
    // bound of their distance, which is all that growing by at most `margin` or skipping needs.
    constexpr int kBlock = 8;
    // Just over half the diagonal of a square of 8 cells, so no sample of a block is farther than
    // this from its centre.
    const float half = 0.7072f * float(kBlock) * cell;
    for (int bj = 0; bj < ny; bj += kBlock)
        for (int bi = 0; bi < nx; bi += kBlock) {
            const int ei = std::min(bi + kBlock, nx) - 1, ej = std::min(bj + kBlock, ny) - 1;
            const float centre = distance_(box.x0 + float(bi + ei) * 0.5f * cell,
                                           box.y0 + float(bj + ej) * 0.5f * cell);
            // The 1.5 leaves room for approximate distances that change faster than the way
            // travelled. With cell = 1 and margin = 4 the limit is about 8.49 + 4 + 2 = 14.49; a
            // centre reading of 20 fills the block with 11.51, still beyond the margin.
            const bool far = centre > 1.5f * half + margin + 2.0f * cell;
            for (int j = bj; j <= ej; ++j)
                for (int i = bi; i <= ei; ++i)
                    (*grid)[size_t(j) * size_t(nx) + size_t(i)] =
                        far ? centre - 1.5f * half
                            : distance_(box.x0 + float(i) * cell, box.y0 + float(j) * cell);
        }
    const float x0 = box.x0, y0 = box.y0;
    const ArtBounds inner = bounds_;
    return ArtShape(
        [grid, nx, ny, x0, y0, cell, inner](float x, float y) {
            const float gx = (x - x0) / cell, gy = (y - y0) / cell;
            const float cx = std::clamp(gx, 0.0f, float(nx - 1)),
                        cy = std::clamp(gy, 0.0f, float(ny - 1));
            // Stops one short of the last sample so that i + 1 and j + 1 stay in the grid. With nx
            // = 11 and cx = 10, i is 9 and fx is 1, which reads the last sample exactly.
            const int i = std::min(int(cx), nx - 2), j = std::min(int(cy), ny - 2);
            const float fx = cx - float(i), fy = cy - float(j);
            const float* g = grid->data();
            const size_t row = size_t(j) * size_t(nx);
            const float a = g[row + size_t(i)], b = g[row + size_t(i) + 1];
            const float c = g[row + size_t(nx) + size_t(i)],
                        d = g[row + size_t(nx) + size_t(i) + 1];
            const float v = (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
            // Equal values mean the clamp changed nothing, so the point is on the grid and the
            // interpolated value stands.
            if (gx == cx && gy == cy) return v;
            // Beyond the grid only a lower bound is kept (skipping relies on never
            // overestimating): the shape is no nearer than its box, nor than the edge sample
            // less the way from it.
            const float bx = std::max({inner.x0 - x, 0.0f, x - inner.x1});
            const float by = std::max({inner.y0 - y, 0.0f, y - inner.y1});
            return std::max(Len(bx, by), v - Len(gx - cx, gy - cy) * cell);
        },
        bounds_);
}

// Lowering the distance by `by` moves the edge outward: 6 from the centre of a disc of radius 5,
// growing by 2 gives 1 - 2 = -1, now inside. When shrinking, the old box is kept, as it still
// holds the smaller shape.
ArtShape ArtShape::Grown(float by) const {
    if (!distance_) return *this;
    auto fn = distance_;
    return ArtShape([fn, by](float x, float y) { return fn(x, y) - by; },
                    bounds_.Expanded(std::max(by, 0.0f)));
}

ArtShape ArtShape::Outlined(float halfWidth) const {
    if (!distance_) return *this;
    auto fn = distance_;
    // The absolute value makes both sides of the edge positive, so what lies within halfWidth of
    // it turns negative: on a disc of radius 5 with halfWidth 1, a point at 4.5 gives 0.5 - 1 =
    // -0.5.
    return ArtShape([fn, halfWidth](float x, float y) { return std::fabs(fn(x, y)) - halfWidth; },
                    bounds_.Expanded(halfWidth));
}

ArtShape ArtShape::Translated(float dx, float dy) const {
    if (!distance_) return *this;
    auto fn = distance_;
    // The query point is moved back by the offset, while the box moves forward.
    return ArtShape([fn, dx, dy](float x, float y) { return fn(x - dx, y - dy); },
                    {bounds_.x0 + dx, bounds_.y0 + dy, bounds_.x1 + dx, bounds_.y1 + dy});
}

ArtShape ArtShape::Rotated(float degrees, float cx, float cy) const {
    if (!distance_) return *this;
    auto fn = distance_;
    const float c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
    // The rotated box of the corners bounds the rotated shape.
    ArtBounds b{1e9f, 1e9f, -1e9f, -1e9f};
    // Turning the box and not the shape itself can leave slack that builds up: a 2 by 2 box turned
    // twice by 45 degrees grows to about 2.83 and then 4 wide. One turn by the total angle gives a
    // tighter box.
    const float xs[2] = {bounds_.x0, bounds_.x1}, ys[2] = {bounds_.y0, bounds_.y1};
    for (float x : xs)
        for (float y : ys) {
            const float rx = cx + (x - cx) * c - (y - cy) * s;
            const float ry = cy + (x - cx) * s + (y - cy) * c;
            b.x0 = std::min(b.x0, rx), b.y0 = std::min(b.y0, ry);
            b.x1 = std::max(b.x1, rx), b.y1 = std::max(b.y1, ry);
        }
    return ArtShape(
        [fn, c, s, cx, cy](float x, float y) {
            const float dx = x - cx, dy = y - cy;
            // Applies the opposite turn to the query point. At 90 degrees about the origin, c = 0
            // and s = 1, so a query at (0,1) reads the source at (1,0).
            return fn(cx + dx * c + dy * s, cy - dx * s + dy * c);
        },
        b);
}

// Neither factor may be 0, as the query point is divided by both. Negative factors mirror the
// shape, which is why the box corners are sorted again at the end.
ArtShape ArtShape::Scaled(float sx, float sy, float cx, float cy) const {
    if (!distance_) return *this;
    auto fn = distance_;
    // The smaller factor keeps an exact source distance from being overstated. A unit disc scaled
    // by (2,1) reads 0.5 * 1 = 0.5 at (3,0), where the true distance is 1.
    const float k = std::min(std::fabs(sx), std::fabs(sy));
    const float ax = cx + (bounds_.x0 - cx) * sx, bx = cx + (bounds_.x1 - cx) * sx;
    const float ay = cy + (bounds_.y0 - cy) * sy, by = cy + (bounds_.y1 - cy) * sy;
    return ArtShape(
        [fn, sx, sy, cx, cy, k](float x, float y) {
            return fn(cx + (x - cx) / sx, cy + (y - cy) / sy) * k;
        },
        {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)});
}

ArtShape ArtShape::Union(const ArtShape& o) const {
    if (!distance_) return o;
    if (!o.distance_) return *this;
    auto a = distance_, b = o.distance_;
    return ArtShape([a, b](float x, float y) { return std::min(a(x, y), b(x, y)); },
                    bounds_.United(o.bounds_));
}

// Mixes the two distances by h and subtracts a dip that is deepest where they are equal: da = db =
// 1 with k = 2 gives h = 0.5 and 1 - 2 * 0.25 = 0.5. Once they differ by k or more, h is clamped
// and the plain minimum remains. k must be above 0, as it divides.
ArtShape ArtShape::SmoothUnion(const ArtShape& o, float k) const {
    if (!distance_) return o;
    if (!o.distance_) return *this;
    auto a = distance_, b = o.distance_;
    return ArtShape(
        [a, b, k](float x, float y) {
            const float da = a(x, y), db = b(x, y);
            const float h = std::clamp(0.5f + 0.5f * (db - da) / k, 0.0f, 1.0f);
            // h * (1 - h) peaks at 0.25, so the result drops at most k / 4 below the smaller
            // distance; the box is grown by the same amount.
            return db + (da - db) * h - k * h * (1.0f - h);
        },
        bounds_.United(o.bounds_).Expanded(k * 0.25f));
}

ArtShape ArtShape::Subtract(const ArtShape& o) const {
    auto a = distance_, b = o.distance_;
    if (!a || !b) return *this;
    // Negating b swaps its inside and outside, so the maximum is negative only in a and out of b.
    // Cutting can't add area, so this shape's box still holds.
    return ArtShape([a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); }, bounds_);
}

ArtShape ArtShape::Intersect(const ArtShape& o) const {
    auto a = distance_, b = o.distance_;
    // An empty operand leaves nothing in common, so the result is empty, whereas Subtract returns
    // this shape.
    if (!a || !b) return ArtShape();
    return ArtShape([a, b](float x, float y) { return std::max(a(x, y), b(x, y)); },
                    bounds_.Intersected(o.bounds_));
}

}  // namespace hexpeg
