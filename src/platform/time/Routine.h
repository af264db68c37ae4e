// Routine: a resumable sequence (C++20 coroutine) run by the frame scheduler.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace hexpeg::platform {

/// Wait this many seconds of scaled time (frozen at time scale 0).
struct WaitForSeconds {
    float seconds;
};
/// Wait this many seconds of real time.
struct WaitForSecondsRealtime {
    float seconds;
};
/// Resume after this frame has been rendered.
struct WaitForEndOfFrame {};
/// Resume in the next frame's routine step.
struct NextFrame {};
/// Resume in the first later frame in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
};

/// Identifies a started routine. Stays set after the routine ends until StopRoutine empties it.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine;

namespace detail {
enum class WaitKind { None, Seconds, Realtime, EndOfFrame, NextFrame, Until, Child };

struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;

void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size);

struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double target = 0.0;     // clock time at which a timed wait is over
    uint64_t waitFrame = 0;  // frame in which the wait began
    bool waitInEndOfFrame = false;
    std::function<bool()> condition;
    uint64_t childId = 0;
    bool finished = false;

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
        finished = true;
        return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(WaitForEndOfFrame);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(WaitUntil w);
    /// Runs another routine on the same owner and waits until it has ended.
    WaitAwaiter await_transform(Routine child);

    // Coroutine frames come from a pool: shots start routines every frame without malloc.
    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) { FreeRoutineFrame(frame, size); }
};
}  // namespace detail

/// The return type of every routine body: `Routine Foo() { co_await WaitForSeconds{1}; }`.
/// Start it with Component::StartRoutine; a Routine that is never started is simply dropped.
class Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    explicit Routine(detail::RoutineCoro coro) : coro_(coro) {}
    Routine(Routine&& other) noexcept : coro_(std::exchange(other.coro_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Drop();
            coro_ = std::exchange(other.coro_, {});
        }
        return *this;
    }
    ~Routine() { Drop(); }

    /// Hands the coroutine over (to the scheduler).
    detail::RoutineCoro Release() { return std::exchange(coro_, {}); }
    bool valid() const { return static_cast<bool>(coro_); }

private:
    void Drop() {
        if (coro_) coro_.destroy();
        coro_ = {};
    }
    detail::RoutineCoro coro_;
};

}  // namespace hexpeg::platform
