// The platform's lobby and results view in the game's art, with the tournament's rules.
#pragma once

#include "platform/tournament/LobbyStyle.h"

namespace hexpeg {

/// The match's panels, buttons, logo and colours, and its length and balls from the match
/// scene's values.
platform::LobbyStyle BuildLobbyStyle();
/// Only the match length and balls the match scene's values give (quietly: a bad file is the
/// match's to report), over what `style` holds.
void ReadMatchRules(platform::LobbyStyle& style);

}  // namespace hexpeg
