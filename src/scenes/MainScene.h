// The match scene "Main".
#pragma once

namespace hexpeg {

/// Registers "Main": the match controller, its library, the camera and the touch area that
/// covers the playing field. The board, cannon and HUD join it as they are built.
void RegisterMainScene();

}  // namespace hexpeg
