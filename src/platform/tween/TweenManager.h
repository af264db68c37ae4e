// TweenManager: owns every running tween and advances them once a frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace hexpeg::platform {

class Entity;
class Object;

/// Up to four floats animated together (a number, a Vec2, a Vec3; unused ones stay 0).
using TweenValues = std::array<float, 4>;

/// What a new tween animates. Tweens wraps this for every typed target.
struct TweenSetup {
    /// The tween dies silently, without callbacks, once this entity is destroyed (nullptr: never).
    Entity* owner = nullptr;
    /// Also dies with this object (the animated component); nullptr: only the owner counts.
    Object* target = nullptr;
    /// The value to reach (the last cycle's end; a yoyo of even count ends at the start).
    TweenValues end{};
    /// Seconds per cycle; 0 or less jumps straight to the end on the first update.
    float duration = 0.0f;
    /// Reads the current value when the delay is over. Empty: start from `start` instead.
    std::function<TweenValues()> read;
    /// The fixed start used when `read` is empty.
    TweenValues start{};
    /// Writes the animated value; required.
    std::function<void(const TweenValues&)> write;
};

/// One per engine (an Engine service). Tweens advance in the order they were created; one
/// created during Update (by a callback) first advances in the next Update. Callbacks may
/// create and kill tweens, their own included. Slots are pooled: a steady frame allocates
/// nothing. Tweens keep running while their owner is inactive; only destruction ends them.
class TweenManager {
public:
    /// Made by the engine on first use (Engine::Service); use Current().
    TweenManager();
    /// Drops every tween without callbacks.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The running engine's manager; asserts an engine runs.
    static TweenManager& Current();

    /// Frame step 8: advances scaled tweens by `scaledDelta` and unscaled ones by
    /// `unscaledDelta` (seconds; negative or NaN counts as 0). Ignored when called from a
    /// tween callback.
    void Update(float scaledDelta, float unscaledDelta);

    /// Starts a tween from a setup; an empty handle when the owner or target is already
    /// destroyed or there is nothing to write to.
    Tween Create(TweenSetup setup);

    /// Tweens waiting or playing.
    std::size_t activeCount() const;
    /// Slots ever made (for tests: finished tweens hand theirs back).
    std::size_t poolSize() const { return slots_.size(); }

private:
    friend class Tween;

    enum class State : uint8_t { Free, Active, Done };

    struct Slot {
        uint32_t generation = 1;
        State state = State::Free;
        bool bound = false;      // has an owner to outlive
        bool hasTarget = false;  // has a target to outlive
        bool started = false;    // delay over, start value read
        bool unscaled = false;
        bool useCurve = false;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        int loops = 1;  // negative: endless
        float duration = 0.0f;
        float delay = 0.0f;    // left to wait
        double elapsed = 0.0;  // since the start, over all cycles played
        Ref<Entity> owner;
        Ref<Object> target;
        TweenValues start{};
        TweenValues end{};
        AnimationCurve curve;
        std::function<TweenValues()> read;
        std::function<void(const TweenValues&)> write;
        Tween::Callback onStart;
        Tween::Callback onUpdate;
        Tween::Callback onComplete;
    };

    // The slot behind a handle while its tween is active, else nullptr.
    static Slot* Live(const Tween& handle);
    bool Alive(const Slot& slot) const;
    bool Running(const Slot& slot) const { return slot.state == State::Active && Alive(slot); }
    void Advance(Slot& slot, float dt);
    void Write(Slot& slot, int cycle, float progress);
    // Frees finished slots and drops them from the update order.
    void Compact();

    uint32_t serial_;  // tells this manager's handles from those of an earlier engine
    std::vector<std::unique_ptr<Slot>> slots_;  // stable addresses: callbacks may add slots
    std::vector<uint32_t> order_;               // active slots, in creation order
    std::vector<uint32_t> free_;
    bool updating_ = false;
};

}  // namespace hexpeg::platform
