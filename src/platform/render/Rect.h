// Rect: an axis-aligned rectangle by its lower-left corner and size.
#pragma once

#include "platform/core/Math.h"

namespace hexpeg::platform {

/// In whatever units the owner says (world units, canvas units, texels); y up unless told.
struct Rect {
    float x = 0.0f;       ///< left edge
    float y = 0.0f;       ///< bottom edge
    float width = 0.0f;   ///< may be 0
    float height = 0.0f;  ///< may be 0

    /// An empty rectangle at the origin.
    constexpr Rect() = default;
    /// From the lower-left corner and the size.
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    /// From two corners.
    static constexpr Rect MinMax(Vec2 min, Vec2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    /// Right and top edges, corners, size and centre.
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    /// Exact comparison.
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace hexpeg::platform
