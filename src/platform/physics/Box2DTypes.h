// Box2DTypes: how the engine's physics types map onto Box2D's (engine-internal).
#pragma once

#include <box2d/box2d.h>

#include "platform/physics/Rigidbody2D.h"

namespace hexpeg::platform {

inline b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace hexpeg::platform
