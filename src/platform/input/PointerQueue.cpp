/*
 * Spreads a device's changes over frames so that none of a finger's presses or releases is lost.
 * Two views of the fingers are kept: down_ follows the device at once, while fingers_ follows what
 * the frames have shown. The feeding calls check down_ and append to pending_; Take replays
 * pending_ onto fingers_ and requeues what this frame can't show. Take belongs once in each frame,
 * since it also forgets the fingers whose release the last call reported.
 */
#include "platform/input/PointerQueue.h"

#include <algorithm>

namespace hexpeg::platform {

void PointerQueue::Down(int finger, Vec2 position) {
    // Dropping a repeated press keeps a finger's presses and releases alternating in the queue.
    if (IsDown(finger)) return;
    down_.push_back(finger);
    pending_.push_back({finger, Kind::Down, position, true});
}

void PointerQueue::Move(int finger, Vec2 position) {
    if (!IsDown(finger)) return;
    // Moves in a row only keep the last: one frame shows one position.
    if (!pending_.empty() && pending_.back().finger == finger && pending_.back().kind == Kind::Move)
        pending_.back().position = position;
    else
        pending_.push_back({finger, Kind::Move, position, true});
}

void PointerQueue::Up(int finger, std::optional<Vec2> position) {
    if (!IsDown(finger)) return;
    // Takes effect now even if the release waits in pending_, so a quick second press is accepted.
    std::erase(down_, finger);
    pending_.push_back({finger, Kind::Up, position.value_or(Vec2{}), position.has_value()});
}

void PointerQueue::Cancel(int finger) {
    if (!IsDown(finger)) return;
    std::erase(down_, finger);
    pending_.push_back({finger, Kind::Cancel, {}, false});
}

void PointerQueue::CancelAll() {
    // Cancel removes the finger from down_, which is what ends this loop.
    while (!down_.empty())
        Cancel(down_.front());
}

bool PointerQueue::IsDown(int finger) const {
    return std::find(down_.begin(), down_.end(), finger) != down_.end();
}

PointerQueue::Finger* PointerQueue::Find(int finger) {
    for (Finger& f : fingers_)
        if (f.id == finger) return &f;
    return nullptr;
}

void PointerQueue::Take(std::vector<RawPointer>& pointers) {
    // Fingers lifted last frame are forgotten now.
    std::erase_if(fingers_, [](const Finger& f) { return !f.down; });
    // These flags describe one frame only; left set, they would hold back the finger's release for
    // good.
    for (Finger& f : fingers_)
        f.pressed = f.moved = false;
    held_.clear();
    later_.clear();
    // Down, Move and Up of one finger queued together take three calls: the first shows the press,
    // the second the move, the third the release.
    for (const Change& c : pending_) {
        // Once one change of a finger waits, its later ones wait too; other fingers carry on.
        bool wait = std::find(held_.begin(), held_.end(), c.finger) != held_.end();
        Finger* f = Find(c.finger);
        if (!wait) {
            switch (c.kind) {
                case Kind::Down:
                    if (f) {  // pressed again after a release: the release has this frame
                        wait = true;
                        break;
                    }
                    fingers_.push_back({c.finger, c.position, true, false, true, false});
                    break;
                case Kind::Move:
                    if (!f || !f->down) break;
                    if (f->pressed) {  // the press shows where it was; the move comes next
                        wait = true;
                        break;
                    }
                    f->position = c.position;
                    f->moved = true;
                    break;
                case Kind::Up:
                case Kind::Cancel:
                    if (!f || !f->down) break;
                    if (f->pressed || f->moved) {  // lifted in the next frame
                        wait = true;
                        break;
                    }
                    if (c.hasPosition) f->position = c.position;
                    // The finger stays in fingers_ so this frame can report it as lifted; the next
                    // Take erases it.
                    f->down = false;
                    f->canceled = c.kind == Kind::Cancel;
                    break;
            }
        }
        if (wait) {
            if (std::find(held_.begin(), held_.end(), c.finger) == held_.end())
                held_.push_back(c.finger);  // its later changes keep their order
            later_.push_back(c);
        }
    }
    // What waits stays at the front, ahead of changes fed in later.
    pending_.swap(later_);
    for (const Finger& f : fingers_)
        pointers.push_back({f.id, f.down, f.position, f.canceled});
}

}  // namespace hexpeg::platform
