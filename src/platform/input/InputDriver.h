// InputDriver: where a frame's input comes from (a device, a script, a bot).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/PointerQueue.h"

namespace hexpeg::platform {

class InputDriver {
public:
    virtual ~InputDriver() = default;
    /// Fills in what happened before the frame: the pointers that are down (or just
    /// lifted/canceled), the keys pressed, the app's events, a new screen size. `frame`
    /// counts from 1; `input` comes in empty.
    virtual void Poll(uint64_t frame, FrameInput& input) = 0;
};

/// Timed touches, keys, app events and resizes for the headless loop and tests, by frame
/// number. Presses and releases given to one frame reach the engine as a device's would:
/// each in a frame of its own.
class ScriptedInput final : public InputDriver {
public:
    /// A finger goes down at `position` (pixels, origin bottom left) in `frame`.
    void Down(uint64_t frame, int finger, Vec2 position);
    /// The finger is at `position` from `frame` on (it must be down).
    void Move(uint64_t frame, int finger, Vec2 position);
    void Up(uint64_t frame, int finger);
    void Cancel(uint64_t frame, int finger);
    void PressKey(uint64_t frame, Key key);
    void PostAppEvent(uint64_t frame, AppEvent event);
    /// The screen becomes `width` × `height` pixels in `frame`.
    void Resize(uint64_t frame, int width, int height);
    /// A tap: down at `frame`, up `holdFrames` later, without moving.
    void Tap(uint64_t frame, int finger, Vec2 position, uint64_t holdFrames = 2);
    /// A drag from `from` to `to` over `frames` frames, then the finger is lifted.
    void Drag(uint64_t frame, int finger, Vec2 from, Vec2 to, uint64_t frames);

    void Poll(uint64_t frame, FrameInput& input) override;

private:
    enum class Kind { Down, Move, Up, Cancel, Key, AppEvent, Resize };
    struct Event {
        Event(uint64_t frame, Kind kind, int finger = 0, Vec2 position = {})
            : frame(frame), kind(kind), finger(finger), position(position) {}
        uint64_t frame;
        Kind kind;
        int finger;
        Vec2 position;
        Key key = Key::Escape;
        AppEvent appEvent = AppEvent::FocusLost;
        ScreenSize size;
    };
    std::vector<Event> events_;
    PointerQueue pointers_;
};

}  // namespace hexpeg::platform
