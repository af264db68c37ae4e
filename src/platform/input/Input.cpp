/*
 * Turns the raw pointers, keys and app events of one frame into touches with phases, and answers
 * game code's queries about them. The static getters read the State that the engine holds as a
 * service. BeginFrame rebuilds that State by comparing the new samples with the touches of the
 * frame before, so it has to run once per frame, ahead of the reads: a second run with the same
 * samples would turn Began into Stationary.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace hexpeg::platform {

Input::State& Input::S() {
    return Engine::Get().Service<Input::State>();
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    // Out of range gives a default Touch, which reads as finger 0 in phase Began, so callers stay
    // below touchCount().
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)];
}

bool Input::touchPressed() {
    for (const Touch& t : S().touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}

bool Input::GetKeyDown(Key key) {
    return S().keysDown[static_cast<int>(key)];
}

bool Input::GetAppEvent(AppEvent event) {
    const int i = static_cast<int>(event);
    return i >= 0 && i < kAppEventCount && S().appEvents[i];
}

void Input::State::BeginFrame(const std::vector<RawPointer>& pointers,
                              const std::vector<Key>& keysPressed,
                              const std::vector<AppEvent>& appEventsArrived) {
    // Last frame's touches become the ones to compare with; swapping lets both vectors keep their
    // storage.
    previous.swap(touches);
    touches.clear();
    for (const RawPointer& p : pointers) {
        // A touch that ended or was canceled last frame doesn't count as down, so the same finger
        // pressed again starts with Began and no delta.
        const auto before = std::find_if(previous.begin(), previous.end(), [&](const Touch& t) {
            return t.fingerId == p.fingerId && t.phase != TouchPhase::Ended &&
                   t.phase != TouchPhase::Canceled;
        });
        const bool wasDown = before != previous.end();
        Touch t;
        t.fingerId = p.fingerId;
        t.position = p.position;
        if (p.canceled) {
            if (!wasDown) continue;
            t.phase = TouchPhase::Canceled;
            t.deltaPosition = p.position - before->position;
        } else if (p.down) {
            if (!wasDown) {
                t.phase = TouchPhase::Began;
            } else {
                t.deltaPosition = p.position - before->position;
                // From (10, 20) to (13, 20) the delta is (3, 0) and the phase Moved.
                t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
            }
        } else {
            if (!wasDown) continue;  // a lift for a finger we never saw go down
            t.phase = TouchPhase::Ended;
            t.deltaPosition = p.position - before->position;
        }
        touches.push_back(t);
    }
    // A finger that vanished without a lift (focus lost) ends as canceled.
    for (const Touch& old : previous) {
        // Its end was already shown; without this skip a canceled touch would be canceled again in
        // every frame that doesn't report the finger.
        if (old.phase == TouchPhase::Ended || old.phase == TouchPhase::Canceled) continue;
        const bool reported =
            std::any_of(pointers.begin(), pointers.end(),
                        [&](const RawPointer& p) { return p.fingerId == old.fingerId; });
        if (!reported) touches.push_back({old.fingerId, TouchPhase::Canceled, old.position, {}});
    }
    // Keys and app events last one frame: the flags are cleared before the new ones are set, and a
    // duplicate just sets its flag again.
    keysDown[0] = keysDown[1] = false;
    for (Key k : keysPressed)
        keysDown[static_cast<int>(k)] = true;
    std::fill(std::begin(appEvents), std::end(appEvents), false);
    for (AppEvent e : appEventsArrived)
        appEvents[static_cast<int>(e)] = true;
}

}  // namespace hexpeg::platform
