#include "hud/TimerManager.h"

#include "hud/StatusManager.h"
#include "match/GameManager.h"
#include "platform/core/Clock.h"
#include "platform/time/Scheduler.h"

namespace hexpeg {

using namespace platform;

void TimerManager::SetTimer(int seconds) {
    currentSeconds = seconds;
    SetSecondsToText();
}

void TimerManager::SetSecondsToText() {
    Text* text = timerValueText.get();
    if (!text) return;
    text->SetText(FormatSeconds(currentSeconds));
    if (currentSeconds == 10) text->SetColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

std::string TimerManager::FormatSeconds(int seconds) {
    // Past zero (a late stop) the clock reads 0:00 rather than a minus sign.
    const int left = seconds > 0 ? seconds % 3600 : 0;
    const int minutes = left / 60;
    const int secs = left % 60;
    std::string out = std::to_string(minutes);
    out += secs <= 9 ? ":0" : ":";
    out += std::to_string(secs);
    return out;
}

void TimerManager::StarTimer() {
    if (Scheduler::Current().IsRunning(timerRoutine)) return;
    timerRoutine = StartRoutine(TimerRoutine());
}

void TimerManager::StopTimer() {
    StopRoutine(timerRoutine);
}

Routine TimerManager::TimerRoutine() {
    // Each frame's scaled time once it has passed, so a second is one second of play and
    // nothing passes while paused. The slack absorbs float drift: sixty 1/60 s steps leave a
    // hair above zero, which would stretch every second by a frame.
    constexpr float kSlack = 1e-4f;
    float t = 1.0f;
    do {
        co_await WaitForEndOfFrame{};
        t -= Time::deltaTime();
    } while (t > kSlack);

    --currentSeconds;
    SetSecondsToText();
    if (currentSeconds <= 0) {
        // The banner first, so it is already up when the match leaves play.
        if (StatusManager* status = StatusManager::Instance()) status->SetupTimeUp();
        StopRoutine(timerRoutine);
        if (GameManager* game = GameManager::Instance()) game->SetGameState(GameState::TimeUp);
        co_return;
    }
    timerRoutine = StartRoutine(TimerRoutine());
}

}  // namespace hexpeg
