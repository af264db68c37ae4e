// BoxCollider2D: a rectangle (bricks, walls).
#pragma once

#include "platform/physics/Collider2D.h"

namespace hexpeg::platform {

/// A rectangle centred on the offset, turned and scaled with the entity.
class BoxCollider2D : public Collider2D {
public:
    /// Width and height in local units before scale. Default (1, 1).
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

protected:
    void BuildShape(ShapeBuilder& shape) const override;

private:
    Vec2 size_{1.0f, 1.0f};
};

}  // namespace hexpeg::platform
