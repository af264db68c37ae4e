// The home scene: where the game starts and where it returns when the player leaves the platform.
#pragma once

namespace hexpeg {

/// Registers "Home". For now a title and a play button that opens the tournament lobby.
void RegisterHomeScene();

}  // namespace hexpeg
