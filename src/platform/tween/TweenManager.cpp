#include "platform/tween/TweenManager.h"

#include <cmath>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"

namespace hexpeg::platform {

namespace {
uint32_t gNextSerial = 1;

float NonNegative(float seconds) {
    return seconds > 0.0f ? seconds : 0.0f;
}  // NaN too
}  // namespace

TweenManager::TweenManager() : serial_(gNextSerial++) {}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Current() {
    return Engine::Get().Service<TweenManager>();
}

TweenManager::Slot* TweenManager::Live(const Tween& handle) {
    if (handle.manager_ == 0 || !Engine::Exists()) return nullptr;
    TweenManager& manager = Current();
    if (manager.serial_ != handle.manager_ || handle.index_ >= manager.slots_.size())
        return nullptr;
    Slot& slot = *manager.slots_[handle.index_];
    if (slot.generation != handle.generation_ || slot.state != State::Active) return nullptr;
    if (!manager.Alive(slot)) return nullptr;  // its owner went; the next update retires it
    return &slot;
}

Tween TweenManager::Create(TweenSetup setup) {
    if (!setup.write) return {};
    if (setup.owner && !setup.owner->IsAlive()) return {};
    if (setup.target && !setup.target->IsAlive()) return {};

    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<Slot>());
        free_.reserve(slots_.size());  // so Compact never grows it
        order_.reserve(slots_.size());
    }
    Slot& s = *slots_[index];
    s.state = State::Active;
    s.bound = setup.owner != nullptr;
    s.hasTarget = setup.target != nullptr;
    s.owner = setup.owner;
    s.target = setup.target;
    s.started = false;
    s.unscaled = false;
    s.useCurve = false;
    s.ease = Ease::OutQuad;
    s.loopType = LoopType::Restart;
    s.loops = 1;
    s.duration = NonNegative(setup.duration);
    s.delay = 0.0f;
    s.elapsed = 0.0;
    s.start = setup.start;
    s.end = setup.end;
    s.read = std::move(setup.read);
    s.write = std::move(setup.write);
    order_.push_back(index);
    return Tween(serial_, index, s.generation);
}

std::size_t TweenManager::activeCount() const {
    std::size_t n = 0;
    for (uint32_t index : order_)
        if (slots_[index]->state == State::Active) ++n;
    return n;
}

bool TweenManager::Alive(const Slot& slot) const {
    return (!slot.bound || slot.owner) && (!slot.hasTarget || slot.target);
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    if (updating_) return;
    scaledDelta = NonNegative(scaledDelta);
    unscaledDelta = NonNegative(unscaledDelta);
    updating_ = true;
    // Only the tweens that exist now: those created by callbacks wait for the next update.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = *slots_[order_[i]];
        if (slot.state != State::Active) continue;
        Advance(slot, slot.unscaled ? unscaledDelta : scaledDelta);
    }
    updating_ = false;
    Compact();
}

void TweenManager::Advance(Slot& s, float dt) {
    if (!Alive(s)) {
        s.state = State::Done;  // its owner went: silently, no callbacks
        return;
    }
    if (!s.started) {
        s.delay -= dt;
        if (s.delay > 0.0f) return;
        dt = -s.delay;  // what is left of this frame plays at once
        s.delay = 0.0f;
        s.started = true;
        if (s.read) s.start = s.read();
        if (s.onStart) {
            Tween::Callback onStart = std::move(s.onStart);  // it runs once
            onStart();
            if (!Running(s)) return;
        }
    }

    s.elapsed += dt;
    bool finished = false;
    int cycle = 0;
    float progress = 1.0f;
    if (s.duration <= 0.0f) {
        finished = s.loops >= 0;
        if (finished) cycle = s.loops - 1;
    } else {
        const double d = s.duration;
        if (s.loops >= 0 && s.elapsed >= d * s.loops) {
            finished = true;
            cycle = s.loops - 1;
        } else {
            // Endless loops keep whole pairs of cycles off the clock: precision stays, and
            // so does the yoyo's direction.
            if (s.loops < 0 && s.elapsed >= 2.0 * d) s.elapsed = std::fmod(s.elapsed, 2.0 * d);
            const double cycles = s.elapsed / d;
            const double whole = std::floor(cycles);
            cycle = static_cast<int>(whole);
            progress = static_cast<float>(cycles - whole);
        }
    }

    Write(s, cycle, progress);
    if (!Running(s)) return;
    if (s.onUpdate) {
        // Held outside the slot while it runs, so it may replace itself safely.
        Tween::Callback onUpdate = std::move(s.onUpdate);
        onUpdate();
        if (!s.onUpdate) s.onUpdate = std::move(onUpdate);
        if (!Running(s)) return;
    }
    if (finished) {
        s.state = State::Done;  // before OnComplete, so the handle is inert inside it
        Tween::Callback onComplete = std::move(s.onComplete);
        if (onComplete) onComplete();
    }
}

void TweenManager::Write(Slot& s, int cycle, float progress) {
    const bool forward = s.loopType == LoopType::Restart || cycle % 2 == 0;
    const float p = forward ? progress : 1.0f - progress;
    const float e = s.useCurve ? s.curve.Evaluate(p) : Evaluate(s.ease, p);
    TweenValues v;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // At e = 1 the lerp can land an ulp off the end; a finished tween must not.
        v[i] = e == 1.0f ? s.end[i] : s.start[i] + (s.end[i] - s.start[i]) * e;
    }
    s.write(v);
}

void TweenManager::Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const uint32_t index = order_[i];
        Slot& s = *slots_[index];
        if (s.state == State::Active) {
            order_[kept++] = index;
            continue;
        }
        // Release the captures now; the slot object itself is reused.
        s.state = State::Free;
        ++s.generation;
        s.owner.reset();
        s.target.reset();
        s.read = nullptr;
        s.write = nullptr;
        s.onStart = nullptr;
        s.onUpdate = nullptr;
        s.onComplete = nullptr;
        free_.push_back(index);
    }
    order_.resize(kept);
}

}  // namespace hexpeg::platform
