// PolygonCollider2D: one or several convex outlines on one collider (a curved brick).
#pragma once

#include <vector>

#include "platform/physics/Collider2D.h"

namespace hexpeg::platform {

/// A shape made of paths, each a convex outline in local units (a concave outline is given as
/// several convex paths). A path that is not convex counts as its convex hull; one of more
/// than 8 points is split into several Box2D pieces. The paths of one collider meet another
/// collider as one: a single enter when the first piece touches, a single exit when the last
/// one lets go.
class PolygonCollider2D : public Collider2D {
public:
    /// Number of paths; none by default (no shape).
    int pathCount() const { return static_cast<int>(paths_.size()); }
    /// Adds empty paths or drops the last ones.
    void SetPathCount(int count);
    /// The points of path `index`; empty for an index out of range.
    const std::vector<Vec2>& GetPath(int index) const;
    /// Replaces path `index`, adding paths up to it when needed; negative indices are ignored.
    void SetPath(int index, std::vector<Vec2> points);

protected:
    void BuildShape(ShapeBuilder& shape) const override;

private:
    std::vector<std::vector<Vec2>> paths_;
};

}  // namespace hexpeg::platform
