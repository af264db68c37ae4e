/*
 * Turns a polyline into triangles with a solid core and a transparent rim on both sides. Append
 * gives each point four vertices across the line and joins neighbouring points with three bands.
 * Draw runs it on the context's scratch buffers, clearing them first, so their earlier content is
 * lost.
 */
#include "platform/render/Ribbon.h"

#include <algorithm>
#include <cmath>

namespace hexpeg::platform {

namespace {
Vec2 Perp(Vec2 v) {
    return {-v.y, v.x};
}
}  // namespace

void Ribbon::Append(const RibbonPoint* points, int count, std::vector<Vertex2D>& vertices,
                    std::vector<int>& indices, float feather) {
    if (count < 2) return;
    // Indices count from here, so several ribbons can share the same lists.
    const int base = static_cast<int>(vertices.size());
    const float half = feather * 0.5f;
    for (int i = 0; i < count; ++i) {
        const RibbonPoint& p = points[i];
        // Directions of the nearest non-empty segments before and after this point.
        Vec2 in{}, out{};
        for (int j = i; j > 0 && in == Vec2{}; --j)
            in = (points[j].position - points[j - 1].position).Normalized();
        for (int j = i; j + 1 < count && out == Vec2{}; ++j)
            out = (points[j + 1].position - points[j].position).Normalized();
        // An end point has a segment on one side only and borrows its direction for the other.
        if (in == Vec2{}) in = out;
        if (out == Vec2{}) out = in;
        Vec2 n = Perp(in + out).Normalized();
        // The two directions cancel in a full U-turn; the incoming side's normal is used then.
        if (n == Vec2{}) n = Perp(in);
        // Miter: keep the width across the joint, but not beyond twice it at sharp turns.
        const float cosHalf = std::max(std::fabs(Vec2::Dot(n, Perp(in))), 0.5f);
        const float w = p.halfWidth;
        // With a feather of 1, a halfWidth of 3 on a straight line puts the core at 2.5 and the
        // rim at 3.5. A halfWidth of 0.25 gives 0 and 1, at half the alpha.
        const float core = std::max(w - half, 0.0f) / cosHalf;
        const float edge = (std::max(w, half) + half) / cosHalf;
        Color c = p.color;
        if (w < half) c.a *= w / half;  // thinner than the feather: fainter, not narrower
        Color clear = c;
        clear.a = 0.0f;
        vertices.push_back({p.position + n * edge, clear});
        vertices.push_back({p.position + n * core, c});
        vertices.push_back({p.position - n * core, c});
        vertices.push_back({p.position - n * edge, clear});
    }
    for (int i = 0; i + 1 < count; ++i) {
        const int a = base + i * 4, b = a + 4;
        // Bands run rim to core, across the core, and core to rim. With a = 0 and b = 4 the first
        // is triangles 0, 1, 5 and 0, 5, 4.
        for (int k = 0; k < 3; ++k) {
            indices.insert(indices.end(), {a + k, a + k + 1, b + k + 1, a + k, b + k + 1, b + k});
        }
    }
}

void Ribbon::Draw(DrawContext& context, const std::vector<RibbonPoint>& points) {
    auto& vertices = context.vertexScratch();
    auto& indices = context.indexScratch();
    vertices.clear();
    indices.clear();
    Append(points.data(), static_cast<int>(points.size()), vertices, indices);
    context.DrawTriangles(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                          static_cast<int>(indices.size()));
}

}  // namespace hexpeg::platform
