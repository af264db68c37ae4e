// PauseScreenManager: the panel shown while a match is paused: the score so far, the sound and
// music switches, resume and end match. Time is frozen while it is up, so it runs on real time.
#pragma once

#include <array>
#include <vector>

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
class PauseScreenManager : public platform::Singleton<PauseScreenManager> {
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
    platform::Ref<platform::Text> totalScoreText;    ///< scene
    std::array<platform::Ref<platform::Text>, 5> hexesScoreTexts;  ///< scene; levels 1 to 5
    /// Scene; on an inactive entity until the end (the lookup cannot find it then).
    platform::Ref<ResultsManager> resultsManager;
    bool soundOn = true;  ///< the sound switch as shown
    bool musicOn = true;  ///< the music switch as shown

    /// Opens the panel; called with the time scale already 0. Virtual so tests can stand in.
    virtual void SetupPause();
    /// The resume button.
    void ResumeButtonAction();
    /// Closes the panel; once it has faded, time runs again in the state before the pause.
    void ClosePause();
    /// The end-match button: the results open over the paused match.
    void EndMatchButtonAction();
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

    platform::RoutineHandle animationRoutine;
    std::vector<platform::Tween> elementTweens;
    platform::Tween panelTween;
};

}  // namespace hexpeg
