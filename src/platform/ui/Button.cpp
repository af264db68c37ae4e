/*
 * Runs a button's click listeners, decides whether it accepts input and animates its press
 * feedback. SetPressed and Click raise press_ to 1, Update eases it towards held or idle, and
 * visualScale and visualShade turn it into the factors used by the canvas walk.
 */
#include "platform/ui/Button.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/ui/CanvasGroup.h"

namespace hexpeg::platform {

void Button::Click() {
    press_ = 1.0f;
    showPressUntil_ = Time::unscaledTime() + kMinPressShow;
    const std::vector<std::function<void()>> listeners = onClick;  // listeners may edit onClick
    for (const auto& listener : listeners)
        if (listener) listener();
}

bool Button::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // Begins at the button's own entity, so a CanvasGroup beside the button counts as well as
    // those above.
    for (const Entity* e = &entity(); e; e = e->parent())
        for (const auto& c : e->components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
                g && g->enabled() && !g->interactable)
                return false;
    return true;
}

float Button::visualScale() const {
    return 1.0f + (pressedScale - 1.0f) * press_;
}

float Button::visualShade() const {
    return 1.0f + (pressedShade - 1.0f) * press_;
}

void Button::SetPressed(bool pressed) {
    pressedOver_ = pressed;
    if (pressed) press_ = 1.0f;  // no easing in: the finger must see it went down
}

void Button::Update() {
    // Eases back out on real time, so it works while paused.
    const bool held = pressedOver_ || Time::unscaledTime() < showPressUntil_;
    const float target = held ? 1.0f : 0.0f;
    // The exponential keeps the easing independent of frame rate: at 1/60 s k is about 0.39, and
    // two such steps cover as much as one of 1/30 s.
    const float k = 1.0f - std::exp(-Time::unscaledDeltaTime() * 30.0f);
    press_ += (target - press_) * k;
    // Easing only approaches the target; the snap brings the idle scale back to exactly 1, which
    // Canvas compares against.
    if (std::fabs(press_ - target) < 1e-3f) press_ = target;
}

void Button::OnDisable() {
    pressedOver_ = false;
    press_ = 0.0f;
    showPressUntil_ = 0;
}

}  // namespace hexpeg::platform
