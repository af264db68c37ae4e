// UIInput: turns the frame's touches into button clicks and answers "is a touch on the UI?".
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hexpeg::platform {

class Button;
class Graphic;

/// Screen positions are pixels with the origin at the bottom left (like touches).
class UIInput {
public:
    /// Handles this frame's touches: presses on Began, clicks on Ended over the same button,
    /// drops on Canceled. The application calls it once a frame, in its own step right after
    /// input and before anything of the frame changes the screen, so a touch meets the
    /// buttons the player saw when it began.
    static void ProcessFrame();
    /// Whether a touch target of an enabled canvas (not hidden from touches by a group)
    /// covers the point: game touch handling ignores such touches.
    static bool IsPointerOverUI(Vec2 screen);
    /// The topmost touch target under the point, or nullptr.
    static Graphic* Raycast(Vec2 screen);
    /// The button a touch at the point would press (it may not be interactable), or nullptr.
    static Button* ButtonAt(Vec2 screen);

    /// Per-engine state: which finger holds which button.
    struct State {
        /// A finger holding a button.
        struct Press {
            int finger;          ///< Touch::fingerId
            Ref<Button> button;  ///< empty once the button is gone
        };
        std::vector<Press> presses;  ///< one per finger at most
    };

private:
    static State& S();
};

}  // namespace hexpeg::platform
