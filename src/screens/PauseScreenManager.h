// PauseScreenManager: the panel shown while a match is paused. For now its entry point.
#pragma once

#include "platform/core/Singleton.h"

namespace hexpeg {

class PauseScreenManager : public platform::Singleton<PauseScreenManager> {
public:
    /// Opens the panel; called with the time scale already 0. Virtual so tests can stand in.
    virtual void SetupPause();
};

}  // namespace hexpeg
