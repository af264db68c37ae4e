// The tutorial overlay's template and its place in the match scene.
#pragma once

#include "platform/core/Prefab.h"

namespace hexpeg {

class GameManager;

/// The tutorial overlay: four pages with their demonstration pieces, arrows, a close control
/// and a play control. Instantiate it over "Main" or "Home", then call
/// TutorialManager::SetupTutorial (over "Home", set viaHome first).
platform::PrefabRef TutorialTemplate();

/// Gives the match controller the tutorial template it opens for a first-time player.
void BuildMatchTutorial(GameManager& game);

}  // namespace hexpeg
