/*
 * Gives coroutine frames pooled memory and records what a routine waits for. Each co_await goes
 * through an await_transform overload, which fills in the promise's wait fields and returns an
 * awaiter that suspends unconditionally; Scheduler later reads those fields to decide when the
 * routine goes on. BeginWait reaches both engine and scheduler, so a routine can wait only while
 * an engine exists.
 */
#include "platform/time/Routine.h"

#include <array>
#include <new>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/time/Scheduler.h"

namespace hexpeg::platform::detail {

namespace {
// Size classes of 64 B .. 8 KiB; larger frames go to the heap as usual.
constexpr std::size_t kClasses = 8;
constexpr std::size_t kSmallest = 64;

struct FramePool {
    std::array<std::vector<void*>, kClasses> free;
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list)
                ::operator delete(p);
    }
};
FramePool& Pool() {
    static FramePool pool;
    return pool;
}
// Index of the smallest class that holds size, or -1 above 8192: 200 bytes pass 64 and 128 and fit
// 256, class 2.
int ClassOf(std::size_t size) {
    std::size_t cap = kSmallest;
    for (std::size_t i = 0; i < kClasses; ++i, cap <<= 1)
        if (size <= cap) return static_cast<int>(i);
    return -1;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    auto& list = Pool().free[static_cast<std::size_t>(c)];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    // The whole class size is allocated, so the block can later serve any frame of that class.
    return ::operator new(kSmallest << c);
}

// size must equal the one given at allocation, or the block could join the list of another class.
void FreeRoutineFrame(void* frame, std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(frame);
        return;
    }
    Pool().free[static_cast<std::size_t>(c)].push_back(frame);
}

Routine RoutinePromise::get_return_object() noexcept {
    return Routine(RoutineCoro::from_promise(*this));
}

void RoutinePromise::unhandled_exception() noexcept {
    // A failing routine ends; the game carries on.
    try {
        // Rethrown only to learn its type. Once this function returns, the coroutine reaches
        // final_suspend, which sets finished, so a failed child also releases its parent.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine failed: ") + e.what());
    } catch (...) {
        Log::Error("A routine failed.");
    }
}

namespace {
void BeginWait(RoutinePromise& p, WaitKind kind) {
    Engine& engine = Engine::Get();
    p.wait = kind;
    p.waitFrame = engine.clock().frameCount;
    p.waitInEndOfFrame = Scheduler::Current().inEndOfFramePass();
}
}  // namespace

WaitAwaiter RoutinePromise::await_transform(WaitForSeconds w) {
    BeginWait(*this, WaitKind::Seconds);
    target = Engine::Get().clock().time + w.seconds;
    return {};
}

WaitAwaiter RoutinePromise::await_transform(WaitForSecondsRealtime w) {
    BeginWait(*this, WaitKind::Realtime);
    target = Engine::Get().clock().unscaledTime + w.seconds;
    return {};
}

WaitAwaiter RoutinePromise::await_transform(WaitForEndOfFrame) {
    BeginWait(*this, WaitKind::EndOfFrame);
    return {};
}

WaitAwaiter RoutinePromise::await_transform(NextFrame) {
    BeginWait(*this, WaitKind::NextFrame);
    return {};
}

WaitAwaiter RoutinePromise::await_transform(WaitUntil w) {
    BeginWait(*this, WaitKind::Until);
    // Stays in the promise, captures included, until the next WaitUntil replaces it or the frame
    // is destroyed.
    condition = std::move(w.condition);
    return {};
}

WaitAwaiter RoutinePromise::await_transform(Routine child) {
    BeginWait(*this, WaitKind::Child);
    childId = Scheduler::Current().StartChild(child.Release());
    return {};
}

}  // namespace hexpeg::platform::detail
