// Tween: a handle on one running value animation.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace hexpeg::platform {

class TweenManager;

/// How a looping tween starts its next cycle.
enum class LoopType {
    Restart,  // jump back to the start value and play forward again (the default)
    Yoyo,     // play backwards to the start value, then forwards, and so on
};

/// A cheap, copyable handle. Once its tween has completed, been killed or died with its owner,
/// every call does nothing (and IsActive is false); an empty handle behaves the same.
/// Setters return the handle for chaining: `Tweens::Scale(t, 1.0f, 0.2f).SetEase(Ease::OutBack);`
class Tween {
public:
    /// What OnStart, OnUpdate and OnComplete run.
    using Callback = std::function<void()>;

    /// An empty handle: every call does nothing.
    Tween() = default;

    /// A named easing (default OutQuad).
    Tween& SetEase(Ease ease);
    /// A curve as easing: value = start + (end - start) * curve(progress), progress 0..1 and
    /// the curve's value unclamped (a curve that ends at 0 brings the value back to its start).
    /// The curve is copied.
    Tween& SetEase(const AnimationCurve& curve);
    /// Seconds (of the tween's clock) before it starts; only before it has started.
    Tween& SetDelay(float seconds);
    /// Plays `count` cycles (-1 or any negative: without end; 0 counts as 1). A yoyo of an
    /// even count ends back at its start value.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    /// True: advance by real time, so the tween runs at time scale 0. Default false (scaled).
    Tween& SetUpdate(bool unscaled);
    /// Called once, when the delay is over (with no delay: in the first update), right after
    /// the start value was read.
    Tween& OnStart(Callback callback);
    /// Called after every update that set the value (each frame while playing, the last included).
    Tween& OnUpdate(Callback callback);
    /// Called once, after the exact end value was set. Not called when killed.
    Tween& OnComplete(Callback callback);

    /// Stops the tween where it is: the value stays, no more callbacks, OnComplete never runs.
    void Kill();
    /// Still waiting out its delay or playing.
    bool IsActive() const;
    /// Active and past its delay (moving the value).
    bool IsPlaying() const;

    /// Same tween (two empty handles are equal).
    bool operator==(const Tween&) const = default;

private:
    friend class TweenManager;
    Tween(uint32_t manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    uint32_t manager_ = 0;  // 0: empty handle
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace hexpeg::platform
