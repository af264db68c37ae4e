#include "platform/ui/Button.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/time/Clock.h"
#include "platform/ui/CanvasGroup.h"

namespace hexpeg::platform {

void Button::Click() {
    const std::vector<std::function<void()>> listeners = onClick;  // listeners may edit onClick
    for (const auto& listener : listeners)
        if (listener) listener();
}

bool Button::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    for (const Entity* e = &entity(); e; e = e->parent())
        for (const auto& c : e->components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
                g && g->enabled() && !g->interactable)
                return false;
    return true;
}

void Button::Update() {
    // Eases toward the pressed or idle scale on real time, so it works while paused.
    const float target = pressedOver_ ? pressedScale : 1.0f;
    const float k = 1.0f - std::exp(-Time::unscaledDeltaTime() * 30.0f);
    visualScale_ += (target - visualScale_) * k;
    if (std::fabs(visualScale_ - target) < 1e-3f) visualScale_ = target;
}

void Button::OnDisable() {
    pressedOver_ = false;
    visualScale_ = 1.0f;
}

}  // namespace hexpeg::platform
