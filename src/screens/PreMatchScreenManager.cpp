/*
 * Runs the panel as two timed sequences. Opening it fades the panel in, hides its elements, pops
 * them in one by one and only then lets the start button take touches. Pressing start pops them
 * out again, fades the panel and calls GameManager::SetupGame. The starting flag links the two:
 * opening clears it, a press sets it, and the opening sequence reads it before it enables the
 * button.
 */
#include "screens/PreMatchScreenManager.h"

#include <string>

#include "hud/PopElements.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/core/Entity.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

void PreMatchScreenManager::SetupPreMatchScreen(int currentSeconds, int balls) {
    // The same "m:ss" as the match clock, so the two read alike.
    if (Text* t = timeText.get()) t->SetText(TimerManager::FormatSeconds(currentSeconds));
    if (Text* t = ballsText.get()) t->SetText(std::to_string(balls));
    if (CanvasGroup* panel = canvasGroup.get()) {
        // Alpha goes to 0 before the entity turns active, so the panel is not seen at full
        // strength before its fade.
        panel->SetAlpha(0.0f);
        panel->entity().SetActive(true);
        Tweens::Alpha(*panel, 1.0f, kPopSeconds);
    }

    HidePopElements(elementsTransforms, elementsCanvasGroups, originalElementsScale,
                    originalElementsAngle);
    // Pressable once it has popped in: an unseen button must not start the clock.
    StartButtonTakesTouches(false);
    starting = false;
    StartRoutine(SetupRoutine());
}

void PreMatchScreenManager::StartMatchButton() {
    // One press starts one match, even when a second arrives before the button went inert.
    if (starting) return;
    starting = true;
    StartRoutine(StartMatchRoutine());
}

Routine PreMatchScreenManager::SetupRoutine() {
    co_await WaitForSecondsRealtime{1.0f};
    for (size_t i = 0; i < elementsTransforms.size(); ++i) {
        PopElementIn(i, elementsTransforms, elementsCanvasGroups, originalElementsScale,
                     originalElementsAngle);
        co_await WaitForSecondsRealtime{kPopElementGap};
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->ResetPegCombo();
    // With three elements the button takes touches 1 s + 3 * kPopElementGap + kPopSeconds after
    // opening.
    co_await WaitForSecondsRealtime{kPopSeconds};  // the last pop settles
    // A start requested during the pop-in has already made the button inert; this keeps it so.
    if (!starting) StartButtonTakesTouches(true);
}

void PreMatchScreenManager::StartButtonTakesTouches(bool take) {
    // A list too short to hold the button is left alone instead of being read past its end.
    if (kStartButtonElement >= elementsCanvasGroups.size()) return;
    if (CanvasGroup* button = elementsCanvasGroups[kStartButtonElement].get()) {
        button->interactable = take;
        button->blocksRaycasts = take;
    }
}

Routine PreMatchScreenManager::StartMatchRoutine() {
    StartButtonTakesTouches(false);
    for (size_t i = 0; i < elementsTransforms.size(); ++i) {
        PopListElement(i, elementsTransforms, elementsCanvasGroups, 0.0f, 0.0f, kPopHiddenAngle,
                       {kPopSeconds, Ease::InBack});
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayHexLit(5);
        co_await WaitForSecondsRealtime{kPopElementGap};
    }
    CanvasGroup* panel = canvasGroup.get();
    // Takes a Ref, not the raw pointer, because the panel may be gone when the fade ends; the
    // match set-up runs either way.
    const auto begin = [](Ref<CanvasGroup> group) {
        if (GameManager* game = GameManager::Instance()) game->SetupGame();
        if (CanvasGroup* g = group.get()) g->entity().SetActive(false);
    };
    // Without a panel there is no fade whose end could start the match, so it starts here.
    if (!panel) {
        begin({});
        co_return;
    }
    Ref<CanvasGroup> ref(panel);
    Tweens::Alpha(*panel, 0.0f, kPopSeconds).OnComplete([ref, begin] { begin(ref); });
}

}  // namespace hexpeg
