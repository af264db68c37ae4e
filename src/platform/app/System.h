// System: services of the device the game runs on.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace hexpeg::platform {

class System {
public:
    /// The build's version string ("0.1.0+abc1234").
    static std::string VersionString();
    /// The folder the running executable lives in, ending in a separator; empty when the
    /// system cannot say.
    static std::string ExecutableDirectory();
    /// Opens a web address in the system browser; false when it could not (headless: never opens).
    static bool OpenURL(const std::string& url);
    /// Ends the application after the current frame.
    static void Quit();
    /// While on, a close request does not quit: it arrives as AppEvent::CloseRequested and
    /// the game asks the player, then calls Quit itself. Off by default.
    static void SetCloseGuard(bool on);
    static bool closeGuard();
    /// Keeps the display from sleeping while the game runs.
    static void SetScreenAwake(bool awake);
    static bool screenAwake();
    /// The screen (window) size in pixels.
    static Vec2 ScreenSize();
    static int screenWidth();
    static int screenHeight();
    /// Frames per second the window loop asks for.
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    /// Addresses OpenURL was asked to open, in order (headless runs record instead of opening).
    static const std::vector<std::string>& openedUrls();
};

}  // namespace hexpeg::platform
