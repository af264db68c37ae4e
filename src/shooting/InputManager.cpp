/*
 * Routes each touch of the frame by its phase. A finger going down is paired with the receiver
 * found under it, unless a UI button is there, and the pairing in iTouchables carries its later
 * moves and its release to that receiver, even when the finger has left the collider. A moving
 * finger can also pick up further receivers that accept it through TouchEntered. Release or
 * cancellation empties the finger's list.
 */
#include "shooting/InputManager.h"

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIInput.h"

namespace hexpeg {

using namespace platform;

// Turns the pixel into a world point and asks this entity's own scene for a collider there. No
// main camera or no collider gives nullptr, which callers treat as nobody being touched.
ITouchable* InputManager::TouchableAt(Vec2 screenPosition) const {
    const Camera* camera = Camera::main();
    if (!camera) return nullptr;
    const Vec3 world = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0.0f});
    Collider2D* collider = entity().scene().physics().OverlapPoint(world.xy());
    return collider ? collider->entity().GetComponent<ITouchable>() : nullptr;
}

void InputManager::Update() {
    // The count is read on every pass: a receiver may act on what the touches do.
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        switch (touch.phase) {
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Began:
                // A touch that starts on a button is the button's: pausing must not also fire.
                if (UIInput::ButtonAt(touch.position)) break;
                if (ITouchable* receiver = TouchableAt(touch.position)) {
                    iTouchables[touch.fingerId].emplace_back(receiver);
                    receiver->TouchBegan(touch.position);
                }
                break;
            case TouchPhase::Moved: {
                if (auto found = iTouchables.find(touch.fingerId); found != iTouchables.end()) {
                    std::vector<Ref<ITouchable>>& receivers = found->second;
                    // The index advances only past a live receiver, because an erase shifts the
                    // next one into slot k: in {A, destroyed, C}, removing slot 1 leaves C at slot
                    // 1 for the next pass.
                    for (std::size_t k = 0; k < receivers.size();) {
                        ITouchable* receiver = receivers[k].get();
                        if (!receiver) {
                            receivers.erase(receivers.begin() + static_cast<std::ptrdiff_t>(k));
                            continue;
                        }
                        receiver->TouchMoved(touch.position, touch.deltaPosition);
                        ++k;
                    }
                }
                // No check for a receiver already registered: one that accepts is added again.
                ITouchable* entered = TouchableAt(touch.position);
                // Runs after the moves are handed out, so a receiver that accepts the finger here
                // gets its first TouchMoved from the finger's next move.
                if (entered && entered->TouchEntered(touch.position))
                    iTouchables[touch.fingerId].emplace_back(entered);
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (auto found = iTouchables.find(touch.fingerId); found != iTouchables.end()) {
                    std::vector<Ref<ITouchable>>& receivers = found->second;
                    for (std::size_t k = 0; k < receivers.size(); ++k)
                        if (ITouchable* receiver = receivers[k].get())
                            receiver->TouchEnded(touch.position);
                    // Without this, a later touch with the same finger id would still reach these
                    // receivers.
                    receivers.clear();
                }
                break;
        }
    }
}

}  // namespace hexpeg
