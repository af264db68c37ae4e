// Ribbon: a strip of triangles along a polyline, with soft edges, for lines and trails.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawContext.h"

namespace hexpeg::platform {

/// One point of a ribbon, in screen pixels.
struct RibbonPoint {
    Vec2 position;           ///< pixels
    float halfWidth = 1.0f;  ///< pixels
    Color color;             ///< straight alpha
};

class Ribbon {
public:
    /// Appends the strip through `points` to the vertex and index lists. The edges fade out
    /// over `feather` pixels, so ribbons come out smooth without multisampling; ribbons
    /// thinner than that fade instead of thinning into gaps. Zero-length steps are allowed
    /// (a colour change at one spot).
    static void Append(const RibbonPoint* points, int count, std::vector<Vertex2D>& vertices,
                       std::vector<int>& indices, float feather = 1.0f);
    /// Draws the strip through `points` with the context's reused vertex buffers.
    static void Draw(DrawContext& context, const std::vector<RibbonPoint>& points);
};

}  // namespace hexpeg::platform
