// BounceMovement: endless decorative drift back and forth along x and y.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hexpeg {

/// Two endless tweens side by side, one per axis, eased by the library's sineCurve: at each
/// moment the entity sits offset × curve(progress) from where it started.
class BounceMovement : public platform::Component {
public:
    platform::Ref<platform::Transform> trans;  ///< the entity to move; empty: this one
    float xOffset = 0.0f;                      ///< horizontal travel, local units
    float yOffset = 0.0f;                      ///< vertical travel, local units
    float loopTime = 1.0f;                     ///< seconds per cycle, both axes

    /// Starts the two tweens. In Start so the scene's values, set after the component is
    /// added, are the ones used.
    void Start() override;
};

}  // namespace hexpeg
