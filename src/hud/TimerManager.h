// TimerManager: the match countdown. For now the start and stop the match controller calls.
#pragma once

#include "platform/core/Singleton.h"
#include "platform/time/Routine.h"

namespace hexpeg {

class TimerManager : public platform::Singleton<TimerManager> {
public:
    platform::RoutineHandle timerRoutine;  // the per-second routine now running

    /// Virtual, like StopTimer, so tests can stand in for the countdown.
    virtual void StarTimer();
    /// Stops the routine in timerRoutine; the part of a second already run is lost.
    virtual void StopTimer();
};

}  // namespace hexpeg
