/*
 * Keeps a circle's radius and hands it to the shape builder, centred on the origin before the
 * offset.
 */
#include "platform/physics/CircleCollider2D.h"

#include <cmath>

namespace hexpeg::platform {

void CircleCollider2D::SetRadius(float radius) {
    // NaN or infinity leaves the old radius in place.
    if (!std::isfinite(radius)) return;
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::BuildShape(ShapeBuilder& shape) const {
    shape.AddCircle({0.0f, 0.0f}, radius_);
}

}  // namespace hexpeg::platform
