/*
 * Stores outlines as lists of points and hands them, one by one and in index order, to the shape
 * builder. Both setters end in ShapeChanged, so an edit reaches the collider.
 */
#include "platform/physics/PolygonCollider2D.h"

#include <algorithm>

namespace hexpeg::platform {

void PolygonCollider2D::SetPathCount(int count) {
    paths_.resize(static_cast<std::size_t>(std::max(count, 0)));
    ShapeChanged();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<Vec2> kNone;
    if (index < 0 || index >= pathCount()) return kNone;
    return paths_[static_cast<std::size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
    if (index < 0) return;
    // With one path, SetPath(3, ...) grows the list to four and leaves paths 1 and 2 empty.
    if (index >= pathCount()) paths_.resize(static_cast<std::size_t>(index) + 1);
    paths_[static_cast<std::size_t>(index)] = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::BuildShape(ShapeBuilder& shape) const {
    for (const auto& path : paths_)
        shape.AddConvex(path.data(), static_cast<int>(path.size()));
}

}  // namespace hexpeg::platform
