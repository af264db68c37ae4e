// Screen: the size of the screen the game draws on, as the window last reported it.
#pragma once

#include "platform/core/Math.h"

namespace hexpeg::platform {

/// Per engine, in pixels. The application sets it from its window (or offscreen surface) at
/// start-up and whenever a resize arrives; cameras and canvases read it.
struct Screen {
    int width = 540;
    int height = 960;

    Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }

    /// The running engine's screen.
    static Screen& Current();
};

}  // namespace hexpeg::platform
