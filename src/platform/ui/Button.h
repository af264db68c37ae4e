// Button: a UI element that runs its listeners when a touch begins and ends on it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace hexpeg::platform {

/// Clicked by a touch that begins AND ends on it (on its own image, or on a touch target
/// below it in the hierarchy), when it is interactable, every group above lets input
/// through, and nothing drawn over it catches the touch first. A touch counts against what
/// was on screen when it began, so a button that appears under a finger never takes it.
/// While pressed it is drawn smaller and darker (`pressedScale`, `pressedShade`), its
/// children too; the Transform's scale and the graphics' colours stay free for tweens. The
/// press shows from the frame the finger goes down, and a click shows it for at least
/// `kMinPressShow`, so even the quickest tap is seen.
class Button : public Component {
public:
    bool interactable = true;  ///< off: touches on it do nothing (it still catches them)
    /// Drawn scale while a finger holds it (1: no feedback).
    float pressedScale = 0.92f;
    /// Drawn brightness while a finger holds it, 0..1 (1: no feedback).
    float pressedShade = 0.75f;
    /// Real seconds a click keeps the pressed look, however short the tap.
    static constexpr float kMinPressShow = 0.12f;
    /// Run in order on each click. A listener may change the list; the change applies from
    /// the next click.
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> listener) { onClick.push_back(std::move(listener)); }
    void RemoveAllListeners() { onClick.clear(); }
    /// Runs the listeners now, as a completed touch does (and shows the press).
    void Click();
    /// Interactable, enabled, active, and every group above it interactable.
    bool IsInteractable() const;
    /// A finger went down on it and is still held over it.
    bool isPressed() const { return pressedOver_; }
    /// The press feedback's current scale (1 when idle).
    float visualScale() const;
    /// The press feedback's current brightness (1 when idle).
    float visualShade() const;

    /// Eases the press feedback back on real time.
    void Update() override;
    /// Forgets a press in progress.
    void OnDisable() override;

private:
    friend class UIInput;
    // A finger went down on it, or slid back over it: the pressed look shows at once.
    void SetPressed(bool pressed);

    bool pressedOver_ = false;
    float press_ = 0.0f;         // 0 idle .. 1 fully pressed, as drawn
    double showPressUntil_ = 0;  // unscaled time a click keeps it pressed until
};

}  // namespace hexpeg::platform
