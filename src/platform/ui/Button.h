// Button: a UI element that runs its listeners when a touch begins and ends on it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace hexpeg::platform {

/// Clicked by a touch that begins AND ends on it (on its own image, or on a touch target
/// below it in the hierarchy), when it is interactable, every group above lets input
/// through, and nothing drawn over it catches the touch first. While pressed it shrinks a
/// little (`pressedScale`), drawn only: the Transform's scale stays free for tweens.
class Button : public Component {
public:
    bool interactable = true;  ///< off: touches on it do nothing (it still catches them)
    /// Drawn scale while a finger holds it (1: no feedback).
    float pressedScale = 0.94f;
    /// Run in order on each click. A listener may change the list; the change applies from
    /// the next click.
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> listener) { onClick.push_back(std::move(listener)); }
    void RemoveAllListeners() { onClick.clear(); }
    /// Runs the listeners now, as a completed touch does.
    void Click();
    /// Interactable, enabled, active, and every group above it interactable.
    bool IsInteractable() const;
    /// A finger went down on it and is still held over it.
    bool isPressed() const { return pressedOver_; }
    /// The press feedback's current scale (1 when idle).
    float visualScale() const { return visualScale_; }

    /// Eases the press feedback on real time.
    void Update() override;
    /// Forgets a press in progress.
    void OnDisable() override;

private:
    friend class UIInput;
    bool pressedOver_ = false;
    float visualScale_ = 1.0f;
};

}  // namespace hexpeg::platform
