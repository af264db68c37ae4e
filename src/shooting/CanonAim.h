// What the match's cannon and the tutorial's demonstration cannon share: turning within the
// swing, the prediction's stepping, and eating the aim line away behind the ball.
#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "platform/time/Routine.h"

namespace hexpeg {

/// The aim after turning from `current` (degrees, as the engine reports it) by `turn` degrees,
/// in [0, 360): held within maxAngle / 2 (whole degrees) either side of straight down, and a
/// turn past a limit stops at that limit, however far it goes.
float ClampCanonAim(float current, float turn, int maxAngle);

/// Turns `aim` by dragSensitivity × deltaPosX degrees within the swing. False (and no turn)
/// when the turn is not a finite number.
bool TurnCanonAim(platform::Transform& aim, float dragSensitivity, float deltaPosX, int maxAngle);

/// Where a shot starts: the muzzle when the scene set one, else the cannon's pivot.
platform::Vec3 MuzzlePosition(const platform::Ref<platform::Transform>& shootTrans,
                              const platform::Transform& aim);

/// Texture units per second the aim line's dashes crawl along it.
inline constexpr float kAimLineScrollSpeed = -0.5f;

/// Moves the aim line's dashes on by one fixed step.
void ScrollAimLine(platform::LineRenderer& line, float dt);

/// Steps `world` a fixed step at a time for `iterations` points of the aim line, recording
/// where the dummy ball (`dummy`) was before each step as point i. `keepStepping(i)` false
/// leaves the dummy where it is and repeats the last point. Returns nothing: `last` holds the
/// dummy's place before the latest step.
void StepPrediction(platform::PhysicsWorld& world, const platform::Transform& dummy,
                    platform::LineRenderer* line, int iterations,
                    const std::function<bool(int)>& keepStepping, platform::Vec2& last);

/// Once per frame: lays the first n line points (n growing by one a frame) on the ball, so
/// the line is eaten from the cannon end; once `touchedGhostBall` is set it hides the line and
/// the ghost ball and clears the flag. The references are fields of the cannon that starts it,
/// which outlives the routine; `ballAt` gives the ball's transform, or nullptr.
platform::Routine EatAimLine(const platform::Ref<platform::LineRenderer>& line,
                             const platform::Ref<platform::Transform>& ghostBall,
                             bool& touchedGhostBall,
                             std::function<const platform::Transform*()> ballAt);

}  // namespace hexpeg
