// Canon: the cannon at the top of the board. For now what the match controller and the touch
// area call on it, and its power-up turns.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/time/Routine.h"

namespace hexpeg {

/// The virtual members let tests stand in for aiming, firing and the prediction.
class Canon : public platform::Singleton<Canon> {
public:
    platform::Ref<platform::Transform> ghostBallTrans;   // scene; the ghost ball's marker
    platform::Ref<platform::LineRenderer> lineRenderer;  // scene; the aim line
    int powerUpTurns = 0;                                // shots left that get the power-up preview
    platform::RoutineHandle waitToHideRoutine;           // the line retraction of the last shot

    /// Turns the cannon by the aim input (the finger's horizontal pixels / 10).
    virtual void UpdateCanonAim(float deltaPosX);
    /// Fires the ball along the barrel.
    virtual void ShootCanon();
    /// One power-up turn used; never below 0.
    void RemovePowerUpTurns();
    /// The aim line's power-up colours.
    virtual void ChangeLineColor();
    /// The aim line's plain colour.
    virtual void RevertLineColor();
    /// Recomputes the aim line and the ghost ball.
    virtual void UpdatePrediction();
};

}  // namespace hexpeg
