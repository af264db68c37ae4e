// ResultsManager: the results screen that closes every match: the hex count, the breakdown,
// the submission (or the abort) and the way back to the platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/time/Routine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hexpeg {

class ScoreManager;

/// Lives on an entity that is off during play; activating it opens the results. Every scene
/// piece may be missing (tests, a stripped scene): the score is still counted and submitted.
class ResultsManager : public platform::Singleton<ResultsManager> {
public:
    /// An integer kept next to a copy XORed with a per-instance key, so a stray write to one
    /// of the two (a memory editor) shows. Assigning through it keeps the pair whole.
    class GuardedInt {
    public:
        /// A zero under a fresh key.
        GuardedInt();
        /// Stores the value and its masked copy.
        GuardedInt& operator=(int32_t value);
        /// The plain value.
        operator int32_t() const { return value_; }
        /// False once either half was changed other than through operator=.
        bool Intact() const;

    private:
        int32_t value_ = 0;
        uint32_t masked_ = 0;
        uint32_t key_ = 0;
    };

    std::vector<platform::Ref<platform::Transform>> scoreTextTransforms;  // scene; ten items
    platform::Ref<platform::Transform> submitButtonTransform;             // scene; scaled in last
    platform::Ref<platform::Text> evaluationText;                         // scene; the hex count
    platform::Ref<platform::CanvasGroup> evaluationGroup;  // scene; the count's card, shown with it
    std::vector<platform::Ref<platform::Text>> scoreValueTexts;    // scene; same order as items
    platform::Ref<platform::Image> submitFillImage;                // scene; the countdown, 0..1
    platform::Ref<platform::CanvasGroup> resultsCanvasGroup;       // scene; the whole panel
    platform::Ref<platform::CanvasGroup> submitButtonCanvasGroup;  // scene; the button
    platform::Ref<platform::Entity> postProcessingObject;          // scene; on behind the breakdown
    bool isAborting = false;  // the score failed validation: abort instead of submitting
    bool fromPause = false;   // ended from the pause screen: count the hexes at once
    int autoSubmitTime = 10;  // real seconds before the automatic return
    platform::Ref<ScoreManager> scoreManager;  // empty: the scene's ScoreManager
    std::array<int, 5> hexScores{};            // hex points per level 1 to 5
    GuardedInt finalScore;                     // the grand total, under the guard

    /// How long the match music takes to fade once the results open (real seconds).
    static constexpr float kMusicFadeSeconds = 1.5f;
    /// The ten items in order: peg, hex, hex levels 1 to 5, clear, bonus, total.
    static constexpr int kItemCount = 10;

    /// Starts SetupResultsRoutine.
    void OnEnable() override;
    /// The hex count, the breakdown and the submission, then the button and its countdown.
    platform::Routine SetupResultsRoutine();
    /// Pops one item in after `delay` real seconds, then counts its number up from 0.
    void AnimateScoreItem(const platform::Ref<platform::Transform>& itemTrans,
                          const platform::Ref<platform::Text>& text, int scoreValue, float delay);
    /// Validates both guards and submits the final score, or aborts the match if either fails.
    void SubmitScore();
    /// SubmitScore has run: the score went to the platform (or the match was aborted).
    bool scoreSent() const { return scoreSent_; }
    /// The final score, as the breakdown computed it (0 before).
    int GetFinalScore() const { return finalScore; }
    /// The button's click: stops the countdown, fades the screen, then returns.
    void SubmitButton();
    /// Hands the screen back to the platform.
    void ReturnToVontra();
    /// Fills submitFillImage over autoSubmitTime real seconds, then returns at once.
    platform::Routine AutoSubmitRoutine();

    /// `value` in decimal with a "," before each group of three digits (1234 → "1,234").
    static std::string GroupDigits(int value);

private:
    void SetMatchEnded() const;

    bool scoreSent_ = false;
};

}  // namespace hexpeg
