// The match controller's own scene pieces: the points label template and its tuning.
#pragma once

#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"

namespace hexpeg {

class GameManager;
class SceneValues;

/// The floating points label of a counted peg: a world text that its PegPoints colours,
/// grows and removes.
platform::PrefabRef PegPointsTemplate();

/// Gives the match controller its points label and its scoring values from the scene's
/// values file.
void BuildMatchController(platform::Scene& scene, GameManager& game, const SceneValues& values);

}  // namespace hexpeg
