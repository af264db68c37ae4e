/*
 * Keeps started routines in entries_ in start order and polls them in two passes, the ordinary one
 * and the end-of-frame one. A pass drops routines whose owner can no longer run, asks Ready about
 * the wait recorded in the promise, and resumes those that are due. Stopping or finishing only
 * marks an entry dead; Compact destroys the frames later, once runningId_ is 0 and no routine body
 * is on the call stack.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"

namespace hexpeg::platform {

namespace {
// Clock sums of 1/60 s drift by a few ulps; a wait of 0.5 s must end on frame 30, not 31.
constexpr double kTimeSlack = 1e-7;
}  // namespace

Scheduler& Scheduler::Current() {
    return Engine::Get().Service<Scheduler>();
}

Scheduler::Scheduler() : clock_(Engine::Get().clock()) {
    // Routine frames may hold what other services own: they go before any service does.
    Engine::Get().OnShutdown([this] { Clear(); });
}

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    for (Entry& e : entries_)
        if (e.coro) e.coro.destroy();
    entries_.clear();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    detail::RoutineCoro coro = routine.Release();
    if (!coro) return {};
    const uint64_t id = nextId_++;
    entries_.push_back({id, coro, &owner, owner.LifeToken()});
    // The body runs up to its first wait inside this call, before the caller has the handle.
    Resume(entries_.size() - 1);
    return RoutineHandle{id};
}

uint64_t Scheduler::StartChild(detail::RoutineCoro child) {
    if (!child) return 0;
    // The child belongs to the routine that awaits it.
    const Component* owner = nullptr;
    std::weak_ptr<char> life;
    for (const Entry& e : entries_)
        if (e.id == runningId_) {
            owner = e.owner;
            life = e.ownerLife;
        }
    // With no running routine to own the child, it is destroyed unrun; id 0, which no entry has,
    // lets a waiting parent go on in a later frame.
    if (!owner) {
        child.destroy();
        return 0;
    }
    const uint64_t id = nextId_++;
    entries_.push_back({id, child, owner, life});
    const uint64_t parent = runningId_;
    Resume(entries_.size() - 1);
    runningId_ = parent;
    return id;
}

void Scheduler::Stop(RoutineHandle handle) {
    for (Entry& e : entries_)
        if (e.id == handle.id) e.dead = true;
    if (runningId_ == 0) Compact();
}

void Scheduler::StopAllOf(const Component& owner) {
    bool any = false;
    for (Entry& e : entries_)
        if (e.owner == &owner && !e.dead) e.dead = any = true;
    if (any && runningId_ == 0) Compact();
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    for (const Entry& e : entries_)
        if (e.id == handle.id) return !e.dead && !e.coro.promise().finished;
    return false;
}

std::size_t Scheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

// The life token is tested first because owner is a plain pointer that dangles once the component
// is gone.
bool Scheduler::OwnerCanRun(const Entry& e) const {
    // A disabled component's routines go on; an inactive or destroyed entity's never resume.
    return !e.ownerLife.expired() && e.owner->entity().activeInHierarchy();
}

bool Scheduler::Ready(const Entry& e, bool endOfFramePass) const {
    const detail::RoutinePromise& p = e.coro.promise();
    const uint64_t frame = clock_.frameCount;
    using detail::WaitKind;
    if (p.wait == WaitKind::EndOfFrame) {
        if (!endOfFramePass) return false;
        // A wait begun in frame 10's ordinary step ends with frame 10; one begun in its
        // end-of-frame pass ends with frame 11.
        return frame > p.waitFrame || !p.waitInEndOfFrame;
    }
    // Other waits last at least until the next frame, even WaitForSeconds{0} or a condition that
    // already holds.
    if (endOfFramePass || frame <= p.waitFrame) return false;
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return clock_.time + kTimeSlack >= p.target;
        case WaitKind::Realtime:
            return clock_.unscaledTime + kTimeSlack >= p.target;
        case WaitKind::Until:
            return !p.condition || p.condition();
        case WaitKind::Child:
            // A parent sits before its child in entries_ and is asked first: a child that ends in
            // frame 12's ordinary pass lets the parent on in frame 13, by when Compact has removed
            // the child and the search finds nothing.
            for (const Entry& c : entries_)
                if (c.id == p.childId) return c.dead || c.coro.promise().finished;
            return true;
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void Scheduler::Resume(std::size_t index) {
    const uint64_t id = entries_[index].id;
    detail::RoutineCoro coro = entries_[index].coro;
    // Resumes nest: when routine 3 starts routine 4, runningId_ goes 3, 4, 3 and returns to 0 only
    // after the outermost one is back, which holds Compact off until then.
    const uint64_t outer = runningId_;
    runningId_ = id;
    coro.promise().wait = detail::WaitKind::None;
    coro.resume();  // may start routines (entries_ can grow) or stop this one
    runningId_ = outer;
    // Look the entry up again: the vector may have moved.
    for (Entry& e : entries_)
        if (e.id == id && coro.promise().finished) e.dead = true;
}

void Scheduler::RunPass(bool endOfFramePass) {
    inEndOfFramePass_ = endOfFramePass;
    // Routines started during the pass have already run up to their first wait.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        if (!OwnerCanRun(e)) {
            // Ended for good, whether or not its wait was over: activating the entity again does
            // not bring it back.
            e.dead = true;
            continue;
        }
        if (Ready(e, endOfFramePass)) Resume(i);
    }
    inEndOfFramePass_ = false;
    Compact();
}

void Scheduler::ResumeWaiting() {
    RunPass(false);
}
void Scheduler::ResumeEndOfFrame() {
    RunPass(true);
}

void Scheduler::Compact() {
    if (runningId_ != 0) return;
    auto dead = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.dead; });
    for (auto it = dead; it != entries_.end(); ++it)
        it->coro.destroy();
    entries_.erase(dead, entries_.end());
}

// Component's routine calls: declared with the component, run by the scheduler.

RoutineHandle Component::StartRoutine(Routine routine) {
    // A refused routine is destroyed with the parameter before any of its body runs, since
    // coroutines here start suspended.
    if (torn_ || !entity_ || !entity_->activeInHierarchy()) return {};
    return Scheduler::Current().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    // Reaching the scheduler needs an engine; without one the handle is just emptied.
    if (handle && Engine::Exists()) Scheduler::Current().Stop(handle);
    handle = {};
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle && Engine::Exists()) Scheduler::Current().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine::Exists()) Scheduler::Current().StopAllOf(*this);
}

}  // namespace hexpeg::platform
