// The match HUD: score, ball supply, timer, banner, pause button and the shot feedback template.
#pragma once

#include "platform/core/Scene.h"

namespace hexpeg {

class GameManager;
class SceneValues;

/// Builds the HUD canvas of the match scene and wires it into the HUD managers (creating the
/// timer and the banner manager) and into the match controller.
void BuildMatchHud(platform::Scene& scene, GameManager& game, const SceneValues& values);

}  // namespace hexpeg
