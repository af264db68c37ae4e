// ITutorial: the tutorial overlay as the match and the home screen open and close it, so
// neither reaches into the tutorial's own folder.
#pragma once

#include "presentation/Callback.h"

namespace hexpeg {

/// Implemented by the tutorial's manager, on the root of the tutorial template: found on an
/// instantiated overlay with GetComponentInChildren<ITutorial>.
class ITutorial {
public:
    virtual ~ITutorial() = default;

    /// Opens on page 1: fades the overlay in, sets the prediction up, starts the cannon demo.
    virtual void SetupTutorial() = 0;
    /// Fades the overlay out and destroys it; in the match, records the tutorial as done.
    virtual void CloseTutorial() = 0;

    bool viaHome = false;             // set by the home screen before SetupTutorial
    Callback CloseTutorialCallback;   // run at once by CloseTutorial when set
    Callback TutorialClosedCallback;  // in the match: run once the overlay has faded out
};

}  // namespace hexpeg
