// The home scene: where the game starts and where it returns when the player leaves the platform.
#pragma once

namespace hexpeg {

/// Registers "Home": the splash, the play button into the tournament lobby, settings and the
/// tutorial over the home screen.
void RegisterHomeScene();

}  // namespace hexpeg
