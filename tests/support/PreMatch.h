// The pre-match screen stands between the lobby and the set-up: tests that want play press
// its start as the player would.
#pragma once

#include "match/GameManager.h"
#include "platform/core/Component.h"
#include "screens/PreMatchScreenManager.h"

namespace hexpeg::test {

/// Presses the current match's pre-match start (the button's own action) when the screen is
/// up; false when there is none.
inline bool PressStart() {
    GameManager* game = GameManager::Instance();
    auto* screen =
        game ? dynamic_cast<PreMatchScreenManager*>(game->preMatchScreenManager.get()) : nullptr;
    if (!screen || !screen->IsActiveAndEnabled()) return false;
    screen->StartMatchButton();
    return true;
}

}  // namespace hexpeg::test
