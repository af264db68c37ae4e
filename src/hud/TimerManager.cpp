#include "hud/TimerManager.h"

namespace hexpeg {

// The per-second countdown that ends in time-up comes with the match timer (later).
void TimerManager::StarTimer() {}

void TimerManager::StopTimer() {
    StopRoutine(timerRoutine);
}

}  // namespace hexpeg
