// Scheduler: owns the running routines and resumes them in the order they were started.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/time/Routine.h"

namespace hexpeg::platform {

class Component;
struct Clock;

class Scheduler {
public:
    /// The running engine's, made on first use (Current) and run on its clock.
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs the body up to its first wait; returns a handle (empty if it ended at once or
    /// could not start).
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component& owner);
    /// Whether the routine is still running (started and neither ended nor stopped).
    bool IsRunning(RoutineHandle handle) const;
    /// Frame step 7: routines whose frame, scaled or real wait is over resume.
    void ResumeWaiting();
    /// Frame step 10: routines waiting for the end of the frame resume.
    void ResumeEndOfFrame();
    /// How many routines are alive (for tests and leak checks).
    std::size_t activeCount() const;
    void Clear();
    /// True while end-of-frame routines resume (a wait begun then means the next frame's end).
    bool inEndOfFramePass() const { return inEndOfFramePass_; }

    /// The running engine's scheduler.
    static Scheduler& Current();

private:
    struct Entry {
        uint64_t id;
        detail::RoutineCoro coro;
        const Component* owner;
        std::weak_ptr<char> ownerLife;
        bool dead = false;
    };
    friend struct detail::RoutinePromise;

    bool Ready(const Entry& e, bool endOfFramePass) const;
    void RunPass(bool endOfFramePass);
    // Resumes one entry; returns false once it has ended.
    void Resume(std::size_t index);
    void Compact();
    bool OwnerCanRun(const Entry& e) const;
    // Registers a child routine started by a routine with a Routine co_await.
    uint64_t StartChild(detail::RoutineCoro child);

    Clock& clock_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    uint64_t runningId_ = 0;
    bool inEndOfFramePass_ = false;
};

}  // namespace hexpeg::platform
