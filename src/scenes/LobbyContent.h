// The platform's lobby and results view in the game's art, with the tournament's rules.
#pragma once

#include "platform/tournament/LobbyStyle.h"

namespace hexpeg {

/// The match's panels, buttons, logo and colours, and its length and balls from the match
/// scene's values.
platform::LobbyStyle BuildLobbyStyle();

}  // namespace hexpeg
