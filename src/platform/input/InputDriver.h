// InputDriver: where a frame's pointers and keys come from (a device, a script, a bot).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/Input.h"

namespace hexpeg::platform {

class InputDriver {
public:
    virtual ~InputDriver() = default;
    /// Fills the pointers that are down (or just lifted/canceled) and the keys pressed in this
    /// frame. `frame` counts from 1.
    virtual void Poll(uint64_t frame, std::vector<RawPointer>& pointers,
                      std::vector<Key>& keys) = 0;
};

/// Timed touches and keys for the headless loop and tests, by frame number.
class ScriptedInput final : public InputDriver {
public:
    /// A finger goes down at `position` (pixels, origin bottom left) in `frame`.
    void Down(uint64_t frame, int finger, Vec2 position);
    /// The finger is at `position` from `frame` on (it must be down).
    void Move(uint64_t frame, int finger, Vec2 position);
    void Up(uint64_t frame, int finger);
    void Cancel(uint64_t frame, int finger);
    void PressKey(uint64_t frame, Key key);
    /// A tap: down at `frame`, up `holdFrames` later, without moving.
    void Tap(uint64_t frame, int finger, Vec2 position, uint64_t holdFrames = 2);
    /// A drag from `from` to `to` over `frames` frames, then the finger is lifted.
    void Drag(uint64_t frame, int finger, Vec2 from, Vec2 to, uint64_t frames);

    void Poll(uint64_t frame, std::vector<RawPointer>& pointers, std::vector<Key>& keys) override;

private:
    enum class Kind { Down, Move, Up, Cancel, Key };
    struct Event {
        uint64_t frame;
        Kind kind;
        int finger;
        Vec2 position;
        Key key;
    };
    struct Finger {
        int id;
        Vec2 position;
        bool down;
    };
    std::vector<Event> events_;
    std::vector<Finger> fingers_;
};

}  // namespace hexpeg::platform
