// TimerManager: the match countdown in whole seconds, shown as minutes and seconds.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/time/Routine.h"
#include "platform/ui/Text.h"

namespace hexpeg {

/// Counts down on scaled time while a shot is aimed and flown; at zero it shows the time-up
/// banner and then moves the match into TimeUp.
class TimerManager : public platform::Singleton<TimerManager> {
public:
    platform::Ref<platform::Text> timerValueText;  // scene; font, place and first colour
    int currentSeconds = 0;                        // whole seconds left
    platform::RoutineHandle timerRoutine;          // the per-second routine now running

    /// currentSeconds = seconds, and the text shows it.
    void SetTimer(int seconds);
    /// Writes "m:ss" (hours dropped) and turns the text red at exactly 10 seconds.
    void SetSecondsToText();
    /// The seconds left.
    int GetSeconds() const { return currentSeconds; }
    /// Starts the per-second countdown. A countdown already running is kept, so one start too
    /// many cannot run two. Virtual, like StopTimer, so tests can stand in for the countdown.
    virtual void StarTimer();
    /// Stops the routine in timerRoutine; the part of a second already run is lost.
    virtual void StopTimer();

    /// "m:ss" of a number of seconds, below the hour (90 gives "1:30", 9 gives "0:09").
    static std::string FormatSeconds(int seconds);

private:
    /// One second of scaled time, then one second less; starts the next second or ends the
    /// match's time.
    platform::Routine TimerRoutine();
};

}  // namespace hexpeg
