/*
 * Drives the pause panel: its score summary, its sound and music switches, and the question that
 * ends or leaves a match. SetupPause comes first, as it resets the flags left by an earlier pause
 * and starts the opening animation. From there the panel goes one of two ways: ClosePause fades it
 * and brings back the clock and the game state, or ConfirmEndMatch locks it and puts up the
 * results. The flags dialogShown and ended decide which presses still count along the way.
 */
#include "screens/PauseScreenManager.h"

#include <string>

#include "board/HexManager.h"
#include "hud/PopElements.h"
#include "hud/ResultsManager.h"
#include "hud/ScoreManager.h"
#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

namespace {

constexpr float kOffAlpha = 0.5f;  // a switched-off icon
constexpr float kSwitchFade = 0.2f;

void TakeTouches(CanvasGroup* group, bool take) {
    if (!group) return;
    group->interactable = take;
    group->blocksRaycasts = take;
}

void SetText(const Ref<Text>& text, int value) {
    if (Text* t = text.get()) t->SetText(std::to_string(value));
}

void PlayHexLit(float strength) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayHexLit(strength);
}

}  // namespace

void PauseScreenManager::SetupPause() {
    CanvasGroup* panel = canvasGroup.get();
    if (!panel) return;
    panel->entity().SetActive(true);

    // A closing fade still running would, at its end, restart the clock and hide the panel now
    // being opened.
    panelTween.Kill();
    Ref<PauseScreenManager> self(this);
    panelTween = Tweens::Alpha(*panel, 1.0f, 0.4f).SetUpdate(true).OnComplete([self] {
        // A question asked meanwhile (a close request) keeps the panel out of reach.
        if (self && !self->dialogShown && !self->ended) TakeTouches(self->canvasGroup.get(), true);
    });
    for (CanvasGroup* group : {soundCanvasGroup.get(), musicCanvasGroup.get()}) {
        if (!group) continue;
        Ref<CanvasGroup> ref(group);
        Tweens::Alpha(*group, 1.0f, kSwitchFade).SetUpdate(true).OnComplete([ref] {
            TakeTouches(ref.get(), true);
        });
    }

    // A missing key reads as on, as it does on the home screen.
    soundOn = Settings::GetInt("SoundOn", 1) == 1;
    ShowSwitch(soundImage.get(), blockSoundImage.get(), soundOn);
    musicOn = Settings::GetInt("MusicOn", 1) == 1;
    ShowSwitch(musicImage.get(), blockMusicImage.get(), musicOn);

    const ScoreManager* score = ScoreManager::Instance();
    const int pegs = score ? score->GetCurrentPegScore() : 0;
    const int clear = score ? score->GetCurrentClearScore() : 0;
    const int bonus = score ? score->GetCurrentBonusScore() : 0;
    SetText(pegsScoreText, pegs);

    // What the lit hexes will bring when the results count them, not the Hex category so far.
    int hexValue = 0;
    if (const HexManager* hexes = HexManager::Instance()) {
        for (int i = 0; i < 5; ++i) {
            // Tiles move up a level as they are hit again, so a level can empty: it reads 0
            // rather than what an earlier pause showed.
            const int lit = static_cast<int>(hexes->litHexes[i].size());
            // A tile at index i counts i + 1 points: three at index 0, two at index 1 and one at
            // index 4 give 3 + 4 + 5 = 12.
            SetText(hexesScoreTexts[i], lit * (i + 1));
            hexValue += lit * (i + 1);
        }
    }
    SetText(hexesScoreText, hexValue);
    SetText(clearScoreText, clear);
    SetText(bonusScoreText, bonus);
    // Adds the expected hex value, so pegs 100, hexes 12, clear 0 and bonus 50 read 162. The note
    // below tells the player which part is still to come.
    SetText(totalScoreText, pegs + hexValue + clear + bonus);
    if (Text* note = hexesNoteText.get())
        note->SetText("includes " + std::to_string(hexValue) + " hex points still to come");
    // A pause opens without a question from an earlier one.
    dialogShown = leaving = ended = false;
    // Whoever wants to hear of a confirmed leave has to set this after SetupPause, since it is
    // dropped here.
    LeaveConfirmedCallback = nullptr;
    if (CanvasGroup* dialog = dialogCanvasGroup.get()) {
        // Killed before the alpha is set, or a fade from an earlier pause could go on changing the
        // dialog.
        dialogTween.Kill();
        dialog->SetAlpha(0.0f);
        TakeTouches(dialog, false);
        dialog->entity().SetActive(false);
    }

    StopAnimation();
    animationRoutine = StartRoutine(AnimateOpenPause());
}

void PauseScreenManager::ResumeButtonAction() {
    ClosePause();
}

void PauseScreenManager::ClosePause() {
    // Touches go before anything moves, so a second press cannot start the closing again. The
    // clock and the game state come back later, when the fade in AnimateClosePause ends.
    TakeTouches(canvasGroup.get(), false);
    TakeTouches(soundCanvasGroup.get(), false);
    TakeTouches(musicCanvasGroup.get(), false);
    for (CanvasGroup* group : {soundCanvasGroup.get(), musicCanvasGroup.get()})
        if (group) Tweens::Alpha(*group, 0.0f, 0.15f).SetUpdate(true);
    StopAnimation();
    animationRoutine = StartRoutine(AnimateClosePause());
}

void PauseScreenManager::EndMatchButtonAction() {
    OpenDialog("End the match?", "END", false);
}

void PauseScreenManager::AskToLeave() {
    OpenDialog("Leave the match?", "LEAVE", true);
}

void PauseScreenManager::ConfirmEndMatch() {
    // Acts once. The flag is set only after a ResultsManager was found, so without one a later
    // press can still try again.
    if (ended) return;
    ResultsManager* results = FieldOrInstance(resultsManager);
    if (!results) return;
    ended = true;
    // The panel stays up under the results, but a late resume would restart the clock under
    // them: nothing on it takes touches again.
    TakeTouches(canvasGroup.get(), false);
    CloseDialog();
    // Set before the activation, so whatever runs on activation already finds it.
    results->fromPause = true;
    results->entity().SetActive(true);
    // Only the leave question gets this far with leaving set; ending the match from the panel's
    // own button does not call back.
    if (leaving && LeaveConfirmedCallback) LeaveConfirmedCallback();
}

void PauseScreenManager::CancelEndMatch() {
    // With no question open this does nothing, so a stray cancel cannot hand touches back to a
    // panel that is closing.
    if (ended || !dialogShown) return;
    CloseDialog();
    TakeTouches(canvasGroup.get(), true);
}

void PauseScreenManager::BackKey() {
    if (ended) return;
    if (dialogShown) {
        CancelEndMatch();
    } else if (CanvasGroup* panel = canvasGroup.get(); panel && panel->interactable) {
        ResumeButtonAction();  // only once the panel is fully up, as its button would be
    }
}

// Both questions share one dialog and differ in their words and in the leave flag. The flag is
// stored before anything else happens because ConfirmEndMatch reads it, even when called straight
// from here.
void PauseScreenManager::OpenDialog(const std::string& title, const std::string& confirm,
                                    bool leave) {
    if (ended) return;
    leaving = leave;
    if (Text* t = dialogTitleText.get()) t->SetText(title);
    if (Text* t = dialogConfirmText.get()) t->SetText(confirm);
    CanvasGroup* dialog = dialogCanvasGroup.get();
    if (!dialog) {
        // No question to ask in this scene: the press is the answer.
        ConfirmEndMatch();
        return;
    }
    dialogShown = true;
    // Only the question takes touches: the panel's buttons under it are out of reach.
    TakeTouches(canvasGroup.get(), false);
    dialog->entity().SetActive(true);
    // dialogTween holds the fade of a closing dialog or the pop of an opening one. A fade left
    // running would deactivate the dialog just shown.
    dialogTween.Kill();
    // Shown in the frame of the press: the player sees at once that it was taken.
    dialog->SetAlpha(1.0f);
    TakeTouches(dialog, true);
    if (Transform* pop = dialogTransform.get()) {
        pop->SetLocalScale({0.6f, 0.6f, 1.0f});
        dialogTween = Tweens::Scale(*pop, 1.0f, kPopSeconds).SetEase(Ease::OutBack).SetUpdate(true);
    }
    PlayHexLit(5);
}

void PauseScreenManager::CloseDialog() {
    dialogShown = false;
    CanvasGroup* dialog = dialogCanvasGroup.get();
    if (!dialog) return;
    // The answer buttons go dead at once, though the picture takes another 0.12 s to fade.
    TakeTouches(dialog, false);
    dialogTween.Kill();
    Ref<CanvasGroup> ref(dialog);
    dialogTween = Tweens::Alpha(*dialog, 0.0f, 0.12f).SetUpdate(true).OnComplete([ref] {
        if (CanvasGroup* d = ref.get()) d->entity().SetActive(false);
    });
}

void PauseScreenManager::ToggleSound() {
    // GameManager does the actual switching. The picture and the local flag change even without
    // one, and the next SetupPause reads the stored setting again.
    GameManager* game = GameManager::Instance();
    ShowSwitch(soundImage.get(), blockSoundImage.get(), !soundOn);
    if (game) {
        if (soundOn) {
            game->TurnSoundOFF();
        } else {
            game->TurnSoundON();
        }
    }
    soundOn = !soundOn;
}

void PauseScreenManager::ToggleMusic() {
    GameManager* game = GameManager::Instance();
    ShowSwitch(musicImage.get(), blockMusicImage.get(), !musicOn);
    if (game) {
        if (musicOn) {
            game->TurnMusicOFF();
        } else {
            game->TurnMusicON();
        }
    }
    musicOn = !musicOn;
}

// Hides every element first, then pops them in list order, one gap apart. The list of canvas
// groups may be shorter than the list of transforms, hence the bounds test.
Routine PauseScreenManager::AnimateOpenPause() {
    for (size_t i = 0; i < elementsTransform.size(); ++i) {
        if (i < elementsCanvasGroups.size())
            if (CanvasGroup* group = elementsCanvasGroups[i].get()) group->SetAlpha(0.0f);
        if (Transform* element = elementsTransform[i].get()) HideForPop(*element);
    }
    co_await WaitForSecondsRealtime{kPopElementGap};
    // A coin toss picks the first tilt; after it the angles alternate, 1, -1, 1 or the reverse.
    bool tiltLeft = Random::Range(0, 2) == 1;
    for (size_t i = 0; i < elementsTransform.size(); ++i) {
        if (Transform* element = elementsTransform[i].get()) HideForPop(*element);
        // Settled a degree off, alternately: the panel looks hand-placed.
        PopElement(i, 1.0f, 1.0f, tiltLeft ? 1.0f : -1.0f, Ease::OutBack);
        tiltLeft = !tiltLeft;
        PlayHexLit(5);
        co_await WaitForSecondsRealtime{kPopElementGap};
    }
}

Routine PauseScreenManager::AnimateClosePause() {
    PlayHexLit(2);
    if (CanvasGroup* panel = canvasGroup.get()) {
        // An opening fade must not finish now: its callback would give the panel its touches back.
        panelTween.Kill();
        Ref<CanvasGroup> panelRef(panel);
        // The delay and the fade make 0.3 s, after which play goes on, however many elements the
        // loop below has to pop out.
        panelTween = Tweens::Alpha(*panel, 0.0f, 0.15f)
                         .SetDelay(0.15f)
                         .SetUpdate(true)
                         .OnComplete([panelRef] {
                             // The remembered state comes back as it was: no entry actions, so
                             // a running countdown simply goes on.
                             Time::SetTimeScale(1.0f);
                             if (GameManager* game = GameManager::Instance())
                                 game->currentGameState = game->previousGameState;
                             if (CanvasGroup* p = panelRef.get()) p->entity().SetActive(false);
                         });
    }
    for (size_t i = 0; i < elementsTransform.size(); ++i) {
        PopElement(i, 0.0f, 0.0f, kPopHiddenAngle, Ease::InBack);
        co_await WaitForSecondsRealtime{kPopElementGap};
    }
}

void PauseScreenManager::StopAnimation() {
    // The routine stops first, so it cannot add tweens once the list has been cleared.
    StopRoutine(animationRoutine);
    for (Tween& tween : elementTweens)
        tween.Kill();
    elementTweens.clear();
}

void PauseScreenManager::PopElement(size_t i, float alpha, float scale, float angle, Ease ease) {
    const PopTweens pop = PopListElement(i, elementsTransform, elementsCanvasGroups, alpha, scale,
                                         angle, {kPopSeconds, ease, 0.0f, true});
    // Only running tweens are kept; they are what StopAnimation has to kill when the panel opens
    // or closes midway.
    for (const Tween& tween : {pop.alpha, pop.scale, pop.rotation})
        if (tween.IsActive()) elementTweens.push_back(tween);
}

// Off dims the icon to 0.5 and brings the mark to 1.0; on gives 1.0 and 0. The fades run in real
// time, so they move while the game clock is stopped.
void PauseScreenManager::ShowSwitch(Image* icon, Image* block, bool on) {
    if (icon) Tweens::Alpha(*icon, on ? 1.0f : kOffAlpha, kSwitchFade).SetUpdate(true);
    if (block) Tweens::Alpha(*block, on ? 0.0f : 1.0f, kSwitchFade).SetUpdate(true);
}

}  // namespace hexpeg
