// PredictionContent: what the cannon's trajectory prediction needs from the match scene.
#pragma once

#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"

namespace hexpeg {

class Canon;
class SceneValues;
class Ball;

/// The dummy ball's template: the real ball's collider, material, mass and damping, so the
/// dummy flies exactly as the ball would. Tagged "DummyBall" by the cannon when made.
platform::PrefabRef MakeDummyBallTemplate(const Ball& ball);

/// The copy templates of every peg shape and the aim line's dashes, wired into the cannon;
/// the cannon's ball must be set. Scene values: Canon.maxIterations, maxCollisions,
/// maxStraightIterations.
void BuildPrediction(platform::Scene& scene, Canon& canon, const SceneValues& values);

}  // namespace hexpeg
