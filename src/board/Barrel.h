// Barrel: the moving bucket at the bottom of the board. A ball caught after a shot that lit
// pegs comes back and doubles that shot's peg points.
#pragma once

#include "board/BarrelSpray.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/time/Routine.h"

namespace hexpeg {

/// On the barrel entity, with its catch trigger; the solid rim (tag "Bucket") is a child.
class Barrel : public platform::Singleton<Barrel> {
public:
    platform::Ref<platform::Transform> trans;                // scene; the barrel entity
    platform::Ref<platform::Transform> splashTrans;          // scene; raised by a catch
    platform::Ref<platform::Transform> splashPositionTrans;  // scene; parent of splash effects
    platform::Ref<platform::Animator> animator;              // scene; the back-and-forth path
    platform::Ref<platform::Entity> twoTimesMultiplier;      // scene; the x2 sign
    platform::PrefabRef splashTemplate;                      // scene; made at every catch

    /// Records the rest position once the first frame has placed the barrel.
    void Start() override;
    /// The catch: a "Ball" entering the opening ends the shot.
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    /// The splash rising and falling back, its sound and its effect.
    void Splash();
    /// Waits for the end of the frame, then keeps the barrel's pose as its rest position.
    platform::Routine WaitToGetPosition();
    /// Pauses the motion and drops the barrel 2 units out of play; once only.
    void HideBarrel();
    /// Brings a hidden barrel back up to its rest position and resumes the motion.
    void ShowBarrel();

    bool isHidden() const { return hidden; }
    platform::Vec3 restPosition() const { return {originalXPos, originalYPos, originalRot}; }

private:
    bool hidden = false;
    float originalXPos = 0.0f;
    float originalYPos = 0.0f;
    float originalRot = 0.0f;
    BarrelSpray splashSpray;
};

/// The barrel's path along the bottom of the board.
inline constexpr float kBarrelPathY = -4.35f;
inline constexpr float kBarrelPathHalfWidth = 2.4f;  // keeps the x2 badge on screen
inline constexpr float kBarrelCycleSeconds = 6.0f;

}  // namespace hexpeg
