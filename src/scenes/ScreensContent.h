// The match scene's screens: the pre-match and pause panels.
#pragma once

namespace hexpeg {

namespace platform {
class Scene;
}  // namespace platform

class GameManager;

/// The pause panel over the match, wired into the match controller (its results manager must
/// already be set: end match opens it).
void BuildPauseScreen(platform::Scene& scene, GameManager& game);

/// The panel that announces the match (its length and its balls) before the set-up; only its
/// start button starts the set-up.
void BuildPreMatchScreen(platform::Scene& scene, GameManager& game);

}  // namespace hexpeg
