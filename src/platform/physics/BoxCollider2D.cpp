/*
 * Keeps a rectangle's size and hands its corners, centred on the origin, to the shape builder,
 * which applies offset, scale and turn.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

namespace hexpeg::platform {

void BoxCollider2D::SetSize(Vec2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) return;
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::BuildShape(ShapeBuilder& shape) const {
    // A negative side counts as positive: -2 gives a half width of 1.
    const float hx = std::fabs(size_.x) * 0.5f;
    const float hy = std::fabs(size_.y) * 0.5f;
    const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    shape.AddConvex(corners, 4);
}

}  // namespace hexpeg::platform
