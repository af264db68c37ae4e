/*
 * Polls the match, ball and timer components each frame and turns what it sees into two HUD
 * alarms. The last-ball text is a state, shown or hidden to match the current conditions, while
 * the timer pulse is an event fired when the displayed second changes. Both need the Warnings
 * option on and a match that has started and is not over. Start has to run first, because it
 * records the panel colour that each red flash fades back to.
 */
#include "hud/MatchWarnings.h"

#include "hud/BallsManager.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/core/Entity.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/PlayerOptions.h"

namespace hexpeg {

using namespace platform;

namespace {
const Color kAlarm = Color::FromHex(0xE0203A);
constexpr float kBlinkAlpha = 0.6f;
constexpr float kBlinkSeconds = 0.5f;
}  // namespace

void MatchWarnings::Start() {
    // Recorded once, before any flash, so a pulse that begins during another's fade still returns
    // to the true colour and not to a half-red one.
    if (Image* image = timerPanelImage.get()) panelColour_ = image->color();
    if (Text* text = lastBallText.get()) text->entity().SetActive(false);
}

bool MatchWarnings::LastBallShown() const {
    const Text* text = lastBallText.get();
    return text && text->entity().activeSelf();
}

void MatchWarnings::Update() {
    const bool on = PlayerOptions::IsOn(PlayerOption::Warnings);
    const GameManager* game = gameManager.get();
    const bool playing = game && game->matchStarted && !game->MatchOver();

    const BallsManager* balls = ballsManager.get();
    ShowLastBall(on && playing && balls && balls->currentBallAmount == 1);

    const TimerManager* timer = timerManager.get();
    if (!timer) return;
    const int seconds = timer->currentSeconds;
    if (seconds == seenSeconds_) return;
    // The first look only learns the clock: a match set up with little time left does not
    // tick for a second that did not pass.
    const bool first = seenSeconds_ < 0;
    // Stored even when warnings are off or play has not begun, so switching them on does not pulse
    // for a second already seen. Pulses fire for 10 down to 1, not for 0.
    seenSeconds_ = seconds;
    if (!first && on && playing && seconds > 0 && seconds <= kLowTimeSeconds) PulseTimer();
}

void MatchWarnings::PulseTimer() {
    ++pulses_;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClockTick();
    Transform* panel = timerPanel.get();
    if (!panel) return;
    // A pulse cut short would leave the panel partly swollen, and the yoyo would then settle back
    // to that size; the reset makes it start and end at 1.
    pulse_.Kill();
    panel->SetLocalScale({1.0f, 1.0f, 1.0f});
    // Two yoyo loops of half the time each: 0.225 s out to 1.18 and 0.225 s back.
    pulse_ = Tweens::Scale(*panel, kPulseScale, kPulseSeconds * 0.5f)
                 .SetEase(Ease::OutQuad)
                 .SetLoops(2, LoopType::Yoyo);
    if (Image* image = timerPanelImage.get()) {
        image->SetColor(kAlarm.WithAlpha(panelColour_.a));
        const Color rest = panelColour_;
        Ref<Image> target(*image);
        // The red fades over most of the second, so the last ten read as one alarm.
        Tweens::Value(panel->entity(), 0.0f, 1.0f, 0.85f, [target, rest](float t) {
            if (Image* i = target.get())
                i->SetColor(Color::Lerp(kAlarm.WithAlpha(rest.a), rest, t));
        });
    }
}

void MatchWarnings::ShowLastBall(bool show) {
    Text* text = lastBallText.get();
    // Update calls this every frame, so an unchanged state must return here or the blink would
    // restart each time and never get going.
    if (!text || text->entity().activeSelf() == show) return;
    text->entity().SetActive(show);
    blink_.Kill();
    if (!show) return;
    // A blink killed midway leaves the alpha somewhere between 0.6 and 1; restoring 1 gives the
    // next one its full range. The loop is endless and stops only through the Kill above.
    text->SetColor(text->color().WithAlpha(1.0f));
    blink_ = Tweens::Alpha(*text, kBlinkAlpha, kBlinkSeconds)
                 .SetEase(Ease::InQuad)
                 .SetLoops(-1, LoopType::Yoyo);
}

}  // namespace hexpeg
