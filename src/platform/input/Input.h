// Input: touches (the mouse's left button is finger 0), the back key and C, the app's own
// events (focus, background, close), scripted input.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Math.h"

namespace hexpeg::platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger this frame. Positions are screen pixels with the origin at the bottom left.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the previous frame, pixels
};

enum class Key { Escape, C };

/// What the device does to the app as a whole; read like keys, recorded in replays like keys.
enum class AppEvent {
    FocusLost,       // another window or the system took the input
    Background,      // hidden, minimised, or the app went to the background
    CloseRequested,  // the window's close button, a quit from the system, SIGTERM/SIGINT; only
                     // while System::SetCloseGuard(true) (else the request quits)
};
constexpr int kAppEventCount = 3;

/// What a device (or a script) reports for one frame, before phases are worked out.
struct RawPointer {
    int fingerId = 0;
    bool down = false;  // touching this frame
    Vec2 position;
    bool canceled = false;
};

/// The screen's size in pixels (a window resized to it).
struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

/// Everything a device (or a script) reports for one frame.
struct FrameInput {
    std::vector<RawPointer> pointers;  // down now, or lifted/canceled this frame
    std::vector<Key> keys;             // pressed this frame
    std::vector<AppEvent> appEvents;   // arrived this frame
    /// The screen's size from this frame on, when it changed.
    std::optional<ScreenSize> resize;
    void Clear() {
        pointers.clear();
        keys.clear();
        appEvents.clear();
        resize.reset();
    }
};

/// Read access for game code; the engine feeds it once per frame (frame step 1).
class Input {
public:
    static int touchCount();
    /// The touch at an index in [0, touchCount()).
    static Touch GetTouch(int index);
    /// Whether any finger is on the screen this frame.
    static bool touchPressed();
    /// True in the frame the key went down.
    static bool GetKeyDown(Key key);
    /// True in the frame the event arrived.
    static bool GetAppEvent(AppEvent event);

    /// Per-engine state: the frame's touches, built from pointer samples.
    struct State {
        std::vector<Touch> touches;
        std::vector<Touch> previous;
        bool keysDown[2] = {false, false};
        bool appEvents[kAppEventCount] = {false, false, false};
        /// Starts a frame from the pointers that are down now (and ones just lifted or canceled).
        void BeginFrame(const std::vector<RawPointer>& pointers,
                        const std::vector<Key>& keysPressed,
                        const std::vector<AppEvent>& appEventsArrived = {});
    };
    static State& S();
};

}  // namespace hexpeg::platform
