// StatusManager: the big banner of the match HUD. For now the level-clear entry point.
#pragma once

#include "platform/core/Singleton.h"

namespace hexpeg {

class StatusManager : public platform::Singleton<StatusManager> {
public:
    /// The level-clear banner with the balls the player still holds. Virtual so tests can
    /// stand in for it.
    virtual void SetupLevelClear(int ballsRemaining);
    /// The extra-ball banner after a rewarded barrel catch. Stand-in: shows nothing yet.
    virtual void SetupExtraBall();
};

}  // namespace hexpeg
