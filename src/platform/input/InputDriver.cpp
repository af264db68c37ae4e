/*
 * Plays back touches, keys, app events and resizes by frame number. The scripting calls append to
 * one list, and Poll scans all of it for entries of the frame it is given, so an entry for a frame
 * that isn't polled doesn't play. Touches pass through the pointer queue, which may delay them;
 * the rest goes straight into the frame's input.
 */
#include "platform/input/InputDriver.h"

#include <algorithm>

namespace hexpeg::platform {

void ScriptedInput::Down(uint64_t frame, int finger, Vec2 position) {
    events_.emplace_back(frame, Kind::Down, finger, position);
}
void ScriptedInput::Move(uint64_t frame, int finger, Vec2 position) {
    events_.emplace_back(frame, Kind::Move, finger, position);
}
void ScriptedInput::Up(uint64_t frame, int finger) {
    events_.emplace_back(frame, Kind::Up, finger);
}
void ScriptedInput::Cancel(uint64_t frame, int finger) {
    events_.emplace_back(frame, Kind::Cancel, finger);
}
void ScriptedInput::PressKey(uint64_t frame, Key key) {
    Event e(frame, Kind::Key);
    e.key = key;
    events_.push_back(e);
}
void ScriptedInput::PostAppEvent(uint64_t frame, AppEvent event) {
    Event e(frame, Kind::AppEvent);
    e.appEvent = event;
    events_.push_back(e);
}
void ScriptedInput::Resize(uint64_t frame, int width, int height) {
    Event e(frame, Kind::Resize);
    e.size = {width, height};
    events_.push_back(e);
}

// With the default hold, a tap at frame 10 goes down in 10 and up in 12. A hold of 0 counts as 1.
void ScriptedInput::Tap(uint64_t frame, int finger, Vec2 position, uint64_t holdFrames) {
    Down(frame, finger, position);
    Up(frame + std::max<uint64_t>(holdFrames, 1), finger);
}

// A drag of 4 frames from x 0 to 100 at frame 10 presses in 10, moves to 25, 50, 75 and 100 in 11
// to 14, and lifts in 15.
void ScriptedInput::Drag(uint64_t frame, int finger, Vec2 from, Vec2 to, uint64_t frames) {
    // At least one move is needed, or the finger would lift without reaching `to`.
    frames = std::max<uint64_t>(frames, 1);
    Down(frame, finger, from);
    for (uint64_t i = 1; i <= frames; ++i)
        Move(frame + i, finger, Vec2::Lerp(from, to, static_cast<float>(i) / frames));
    Up(frame + frames + 1, finger);
}

void ScriptedInput::Poll(uint64_t frame, FrameInput& input) {
    for (const Event& e : events_) {
        // Entries may be added in any frame order; those of one frame play in the order they were
        // added.
        if (e.frame != frame) continue;
        switch (e.kind) {
            case Kind::Down:
                pointers_.Down(e.finger, e.position);
                break;
            case Kind::Move:
                pointers_.Move(e.finger, e.position);
                break;
            case Kind::Up:
                pointers_.Up(e.finger);
                break;
            case Kind::Cancel:
                pointers_.Cancel(e.finger);
                break;
            case Kind::Key:
                input.keys.push_back(e.key);
                break;
            case Kind::AppEvent:
                input.appEvents.push_back(e.appEvent);
                break;
            case Kind::Resize:
                input.resize = e.size;
                break;
        }
    }
    // Runs also when no entry matches: a held finger must be reported each frame, or Input would
    // cancel it.
    pointers_.Take(input.pointers);
}

}  // namespace hexpeg::platform
