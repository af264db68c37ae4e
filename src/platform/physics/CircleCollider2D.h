// CircleCollider2D: a circle (the ball, round pegs).
#pragma once

#include "platform/physics/Collider2D.h"

namespace hexpeg::platform {

/// A circle around the offset. Under a non-uniform scale the radius takes the larger axis.
class CircleCollider2D : public Collider2D {
public:
    /// Local units before scale. Default 0.5.
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void BuildShape(ShapeBuilder& shape) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace hexpeg::platform
