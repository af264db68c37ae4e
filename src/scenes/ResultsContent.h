// The results screen of the match scene: the hex count text, the breakdown panel over a
// blurred still of the board, and the submit button with its countdown ring.
#pragma once

#include "platform/core/Scene.h"

namespace hexpeg {

class GameManager;
class SceneValues;

/// Builds the results canvas with its ResultsManager (switched off until the match ends) and
/// wires it into the match controller.
void BuildResults(platform::Scene& scene, GameManager& game, const SceneValues& values);

}  // namespace hexpeg
