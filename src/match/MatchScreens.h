// MatchScreens: the panels the match opens over itself, as the match asks for them. The
// screens implement them, so the match needs no screen of its own.
#pragma once

#include "presentation/Callback.h"

namespace hexpeg {

/// The pause panel.
class IPauseScreen {
public:
    virtual ~IPauseScreen() = default;

    /// Shows the panel over a match the game has just paused.
    virtual void SetupPause() = 0;
    /// The back key while paused.
    virtual void BackKey() = 0;
    /// Asks the player whether to leave the match; a yes runs LeaveConfirmedCallback. Needs
    /// the panel up.
    virtual void AskToLeave() = 0;

    /// Run once the player confirmed leaving (not ending) the match, after the results opened.
    Callback LeaveConfirmedCallback;
};

/// The panel before a match starts, whose start button sets the match up.
class IPreMatchScreen {
public:
    virtual ~IPreMatchScreen() = default;

    /// Shows the match length and the balls, and waits for the start button.
    virtual void SetupPreMatchScreen(int currentSeconds, int balls) = 0;
};

}  // namespace hexpeg
