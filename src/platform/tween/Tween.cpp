/*
 * Configures and queries a tween through its handle. Each call looks the slot up again with
 * TweenManager::Live and does nothing when that returns nullptr, so no slot pointer outlives a
 * call. Settings go straight into the slot, where the manager's next Advance reads them.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/tween/TweenManager.h"

namespace hexpeg::platform {

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = TweenManager::Live(*this)) {
        s->ease = ease;
        s->useCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto* s = TweenManager::Live(*this)) {
        s->curve = curve;
        s->useCurve = true;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Replaces whatever wait is left instead of adding to it; a negative or NaN delay becomes 0.
    if (auto* s = TweenManager::Live(*this); s && !s->started)
        s->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto* s = TweenManager::Live(*this)) {
        // The last cycle is loops - 1, so a stored 0 would give cycle -1, which a yoyo plays
        // backwards.
        s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (auto* s = TweenManager::Live(*this)) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnStart(Callback callback) {
    if (auto* s = TweenManager::Live(*this)) s->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(Callback callback) {
    if (auto* s = TweenManager::Live(*this)) s->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(Callback callback) {
    if (auto* s = TweenManager::Live(*this)) s->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill() {
    // The slot is handed back at the end of the next update, never while a callback may run.
    if (auto* s = TweenManager::Live(*this)) s->state = TweenManager::State::Done;
}

bool Tween::IsActive() const {
    return TweenManager::Live(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    const auto* s = TweenManager::Live(*this);
    return s && s->started;
}

}  // namespace hexpeg::platform
