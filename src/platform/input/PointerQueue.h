// PointerQueue: a device's presses, moves and releases, handed to the engine a frame at a time.
#pragma once

#include <optional>
#include <vector>

#include "platform/input/Input.h"

namespace hexpeg::platform {

/// Devices report changes between frames, often several to a frame: a quick click presses
/// and releases before the next frame, a slow frame on a phone holds a whole tap. Each press
/// and each release gets a frame of its own here, in order, so the engine sees a tap begin
/// and end however fast it was; a release right after a move waits a frame too, so a drag
/// stays a drag. Moves within a frame just move.
class PointerQueue {
public:
    void Down(int finger, Vec2 position);
    /// Ignored unless the finger is down.
    void Move(int finger, Vec2 position);
    /// The finger is lifted, at `position` when given (else where it last was).
    void Up(int finger, std::optional<Vec2> position = std::nullopt);
    void Cancel(int finger);
    /// Cancels every finger that is down (the window lost the input).
    void CancelAll();
    /// Whether the device has the finger down, as of the last change fed in.
    bool IsDown(int finger) const;

    /// The pointers of the frame about to run: the ones down, and the ones lifted or canceled
    /// in it. Changes that must wait for a later frame stay queued.
    void Take(std::vector<RawPointer>& pointers);

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Change {
        int finger;
        Kind kind;
        Vec2 position;
        bool hasPosition;
    };
    struct Finger {
        int id;
        Vec2 position;
        bool down;
        bool canceled;
        bool pressed;  // in the frame being made
        bool moved;
    };
    Finger* Find(int finger);

    std::vector<Change> pending_;
    std::vector<Change> later_;  // reused: a steady frame allocates nothing
    std::vector<Finger> fingers_;
    std::vector<int> down_;  // as the device has it now
    std::vector<int> held_;  // fingers whose changes wait for the next frame
};

}  // namespace hexpeg::platform
