// PauseScreenManager: the panel shown while a match is paused: the score so far, the sound and
// music switches, resume and end match. Time is frozen while it is up, so it runs on real time.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "match/MatchScreens.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/time/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hexpeg {

class ResultsManager;

/// Lives on an entity that stays active; the panel (canvasGroup's entity) is shown and hidden.
class PauseScreenManager : public platform::Singleton<PauseScreenManager>, public IPauseScreen {
public:
    platform::Ref<platform::CanvasGroup> canvasGroup;       ///< scene; the whole panel
    platform::Ref<platform::CanvasGroup> soundCanvasGroup;  ///< scene; the sound switch
    platform::Ref<platform::CanvasGroup> musicCanvasGroup;  ///< scene; the music switch
    /// Scene; one per element that pops in, in order.
    std::vector<platform::Ref<platform::CanvasGroup>> elementsCanvasGroups;
    /// Scene; the same elements, same order.
    std::vector<platform::Ref<platform::Transform>> elementsTransform;
    platform::Ref<platform::Image> soundImage;       ///< scene; 1 on, 0.5 off
    platform::Ref<platform::Image> blockSoundImage;  ///< scene; the off overlay
    platform::Ref<platform::Image> musicImage;       ///< scene; 1 on, 0.5 off
    platform::Ref<platform::Image> blockMusicImage;  ///< scene; the off overlay
    platform::Ref<platform::Text> pegsScoreText;     ///< scene
    platform::Ref<platform::Text> hexesScoreText;    ///< scene; what the lit hexes will bring
    platform::Ref<platform::Text> clearScoreText;    ///< scene
    platform::Ref<platform::Text> bonusScoreText;    ///< scene
    platform::Ref<platform::Text> totalScoreText;    ///< scene; the score with the hexes to come
    /// Scene; says how much of the total the lit hexes will bring, so it reads against the HUD.
    platform::Ref<platform::Text> hexesNoteText;
    std::array<platform::Ref<platform::Text>, 5> hexesScoreTexts;  ///< scene; levels 1 to 5
    /// Scene; on an inactive entity until the end (the lookup cannot find it then).
    platform::Ref<ResultsManager> resultsManager;
    bool soundOn = true;  ///< the sound switch as shown
    bool musicOn = true;  ///< the music switch as shown
    /// Scene; the question asked before the match ends: hidden and untouchable until asked.
    platform::Ref<platform::CanvasGroup> dialogCanvasGroup;
    platform::Ref<platform::Transform> dialogTransform;  ///< scene; pops in and out
    platform::Ref<platform::Text> dialogTitleText;       ///< scene; "End the match?"
    platform::Ref<platform::Text> dialogConfirmText;     ///< scene; the confirm button's caption
    /// Opens the panel; called with the time scale already 0. Virtual so tests can stand in.
    void SetupPause() override;
    /// The resume button.
    void ResumeButtonAction();
    /// Closes the panel; once it has faded, time runs again in the state before the pause.
    void ClosePause();
    /// The end-match button: asks first ("End the match?", END / BACK).
    void EndMatchButtonAction();
    /// A close request: asks "Leave the match?"; confirmed, ends the match as END does and
    /// then runs LeaveConfirmedCallback. Needs the panel up (the match controller opens it).
    void AskToLeave() override;
    /// The dialog's confirm button: the results open over the paused match.
    void ConfirmEndMatch();
    /// The dialog's back button: the question goes, the panel takes touches again.
    void CancelEndMatch();
    /// The back key while paused: closes the question if one is up, otherwise resumes.
    void BackKey() override;
    /// The question is up (or popping in).
    bool dialogOpen() const { return dialogShown; }
    /// The sound switch.
    void ToggleSound();
    /// The music switch.
    void ToggleMusic();

private:
    platform::Routine AnimateOpenPause();
    platform::Routine AnimateClosePause();
    // One open or close animation at a time: a new one stops the last and its element tweens.
    void StopAnimation();
    void PopElement(size_t i, float alpha, float scale, float angle, platform::Ease ease);
    void ShowSwitch(platform::Image* icon, platform::Image* block, bool on);
    void OpenDialog(const std::string& title, const std::string& confirm, bool leaving);
    void CloseDialog();

    bool dialogShown = false;
    bool leaving = false;  // the question is the close request's
    bool ended = false;    // confirmed: the results are up, nothing here takes touches again
    platform::Tween dialogTween;

    platform::RoutineHandle animationRoutine;
    std::vector<platform::Tween> elementTweens;
    platform::Tween panelTween;
};

}  // namespace hexpeg
