// Input: touches (the mouse's left button is finger 0), the back key and C, scripted input.
#pragma once

#include <cstdint>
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

/// What a device (or a script) reports for one frame, before phases are worked out.
struct RawPointer {
    int fingerId = 0;
    bool down = false;  // touching this frame
    Vec2 position;
    bool canceled = false;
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

    /// Per-engine state: the frame's touches, built from pointer samples.
    struct State {
        std::vector<Touch> touches;
        std::vector<Touch> previous;
        bool keysDown[2] = {false, false};
        /// Starts a frame from the pointers that are down now (and ones just lifted or canceled).
        void BeginFrame(const std::vector<RawPointer>& pointers,
                        const std::vector<Key>& keysPressed);
    };
    static State& S();
};

}  // namespace hexpeg::platform
