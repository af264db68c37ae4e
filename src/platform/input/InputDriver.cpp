#include "platform/input/InputDriver.h"

#include <algorithm>

namespace hexpeg::platform {

void ScriptedInput::Down(uint64_t frame, int finger, Vec2 position) {
    events_.push_back({frame, Kind::Down, finger, position, Key::Escape});
}
void ScriptedInput::Move(uint64_t frame, int finger, Vec2 position) {
    events_.push_back({frame, Kind::Move, finger, position, Key::Escape});
}
void ScriptedInput::Up(uint64_t frame, int finger) {
    events_.push_back({frame, Kind::Up, finger, {}, Key::Escape});
}
void ScriptedInput::Cancel(uint64_t frame, int finger) {
    events_.push_back({frame, Kind::Cancel, finger, {}, Key::Escape});
}
void ScriptedInput::PressKey(uint64_t frame, Key key) {
    events_.push_back({frame, Kind::Key, 0, {}, key});
}

void ScriptedInput::Tap(uint64_t frame, int finger, Vec2 position, uint64_t holdFrames) {
    Down(frame, finger, position);
    Up(frame + std::max<uint64_t>(holdFrames, 1), finger);
}

void ScriptedInput::Drag(uint64_t frame, int finger, Vec2 from, Vec2 to, uint64_t frames) {
    frames = std::max<uint64_t>(frames, 1);
    Down(frame, finger, from);
    for (uint64_t i = 1; i <= frames; ++i)
        Move(frame + i, finger, Vec2::Lerp(from, to, static_cast<float>(i) / frames));
    Up(frame + frames + 1, finger);
}

void ScriptedInput::Poll(uint64_t frame, std::vector<RawPointer>& pointers,
                         std::vector<Key>& keys) {
    // Fingers lifted last frame are forgotten now.
    std::erase_if(fingers_, [](const Finger& f) { return !f.down; });
    std::vector<int> canceled;
    for (const Event& e : events_) {
        if (e.frame != frame) continue;
        auto it = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const Finger& f) { return f.id == e.finger; });
        switch (e.kind) {
            case Kind::Down:
                if (it == fingers_.end()) fingers_.push_back({e.finger, e.position, true});
                break;
            case Kind::Move:
                if (it != fingers_.end()) it->position = e.position;
                break;
            case Kind::Up:
                if (it != fingers_.end()) it->down = false;
                break;
            case Kind::Cancel:
                if (it != fingers_.end()) {
                    it->down = false;
                    canceled.push_back(e.finger);
                }
                break;
            case Kind::Key:
                keys.push_back(e.key);
                break;
        }
    }
    for (const Finger& f : fingers_) {
        const bool wasCanceled =
            std::find(canceled.begin(), canceled.end(), f.id) != canceled.end();
        pointers.push_back({f.id, f.down, f.position, wasCanceled});
    }
}

}  // namespace hexpeg::platform
