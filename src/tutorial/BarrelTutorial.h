// BarrelTutorial: the demonstration barrel: catches a tutorial ball with a splash, awards nothing.
#pragma once

#include "board/BarrelSpray.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"

namespace hexpeg {

/// Moved by its template's animation, never by code.
class BarrelTutorial : public platform::Component {
public:
    platform::Ref<platform::Transform> splashTrans;          // raised and lowered by a splash
    platform::Ref<platform::Transform> splashPositionTrans;  // parent of the splash effect
    platform::PrefabRef splashTemplate;                      // the splash effect
    float motionStart = 0.0f;  // clip seconds its motion starts from each time it comes out

    /// Its motion starts over, in step with the demonstration that starts with it.
    void OnEnable() override;
    /// A "BallTutorial" entering the opening stops, drops out of sight and splashes.
    void OnTriggerEnter2D(platform::Collider2D& other) override;
    /// The splash rising and falling back, and its effect for 2 s.
    void Splash();

private:
    BarrelSpray splashSpray;
};

}  // namespace hexpeg
