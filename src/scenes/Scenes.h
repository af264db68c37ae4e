// The game's scenes, registered by name with the scene manager.
#pragma once

namespace hexpeg {

/// Registers "Home" and the other scenes the game loads by name.
void RegisterScenes();

}  // namespace hexpeg
