// ScoreManager: the match score, its four guarded categories and the score display on the HUD.
#pragma once

#include <cstdint>
#include <vector>

#include "hud/ScoreType.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/time/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/Callback.h"

namespace hexpeg {

/// Every award goes through AddScore. The scene's HUD pieces may be missing (tests, a stripped
/// scene): the score is still kept, only the display is skipped.
class ScoreManager : public platform::Singleton<ScoreManager> {
public:
    Callback FinishSetup;  // set by the caller before AnimateSetup
    platform::Ref<platform::RectTransform> currentScoreTrans;  // scene; pulses on a new total
    platform::Ref<platform::RectTransform> addingScoreTrans;   // scene; the award text's box
    platform::Ref<platform::Text> scoreValueText;              // scene; the running total
    platform::Ref<platform::Text> addingScoreValueText;        // scene; "+" and the award
    std::vector<platform::Ref<platform::Transform>> elementsTransforms;      // scene; pop in
    std::vector<platform::Ref<platform::CanvasGroup>> elementsCanvasGroups;  // scene; same order

    ScoreManager();

    /// Adds to the total and the category and plays the award; ignored once the match Ended.
    /// Virtual so tests can stand in for it.
    virtual void AddScore(int scoreToAdd, ScoreType scoreType);
    /// Shows currentScore and pulses the display.
    void UpdateCurrentScoreText();

    int GetCurrentHexScore() const;
    int GetCurrentPegScore() const;
    int GetCurrentClearScore() const;
    int GetCurrentBonusScore() const;
    /// The running total of every award (what the display ends up showing).
    int GetCurrentScore() const { return currentScore; }

    // Each zeroes one category only; the total and the display stay.
    void ResetHexScore();
    void ResetPegScore();
    void ResetClearScore();
    void ResetBonusScore();

    /// False when any category was changed other than through AddScore or the resets.
    bool ValidateScore() const;

    /// Starts AnimateSetupRoutine on this component; set FinishSetup first.
    void AnimateSetup();
    /// Pops the elements in 0.05 s of real time apart, then invokes FinishSetup.
    platform::Routine AnimateSetupRoutine();

    void Start() override;

private:
    // Tamper guard: each category keeps its plain total next to a copy XORed with a key drawn
    // per instance from std::random_device, so poking either alone (a memory editor, a stray
    // write) breaks the pair. Every legitimate write checks the pair first and latches a
    // mismatch, so a later award cannot paper over the poke by rewriting both.
    struct GuardedScore {
        int32_t value = 0;
        uint32_t masked = 0;
    };
    int32_t Read(const GuardedScore& score) const;
    void Write(GuardedScore& score, int32_t value);
    bool Intact(const GuardedScore& score) const;
    GuardedScore& Category(ScoreType scoreType);

    int currentScore = 0;
    int currentAddingScore = 0;
    GuardedScore currentHexScore;
    GuardedScore currentPegScore;
    GuardedScore currentClearScore;
    GuardedScore currentBonusScore;
    platform::Tween addingMoveTween;
    platform::Tween addingFadeTween;
    platform::Tween currentPulseTween;
    platform::Tween addingPulseTween;
    bool animatingAdd = false;
    std::vector<float> originalElementsScale;
    std::vector<float> originalElementsAngle;
    platform::Color textColor = platform::Color::White();

    // The award text's laid-out scale, where each pulse starts: awards 0.05 s apart would
    // otherwise restart the pulse from its peak and leave the text grown.
    platform::Vec3 addingRestScale_{1.0f, 1.0f, 1.0f};

    uint32_t key_ = 0;
    bool tampered_ = false;
};

}  // namespace hexpeg
