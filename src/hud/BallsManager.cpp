/*
 * Keeps the number of balls left and makes the icon row and the text follow it. currentBallAmount
 * is the shared state: adding or removing a ball changes it first, then rewrites the text, then
 * works out which icon to move from the new value. Icon changes after setup run as tweens, one
 * slot per icon. Two routines, the opening pop-in and the closing bonus count, each end by
 * invoking a callback that has to be set before they finish.
 */
#include "hud/BallsManager.h"

#include <algorithm>
#include <string>

#include "hud/PopElements.h"
#include "hud/ScoreManager.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

void BallsManager::SetupBallAmount(int amount) {
    const int icons = IconCount();
    // With 10 icons and 3 balls, indices 7, 8 and 9 show. With 12 balls the bound is -2, so every
    // icon shows.
    for (int i = 0; i < icons; ++i)
        if (Entity* icon = ballsUI[i].get()) icon->SetActive(i >= icons - amount);
    currentBallAmount = amount;
    WriteAmount();
}

void BallsManager::AnimateSetup() {
    StartRoutine(AnimateSetupRoutine());
}

Routine BallsManager::AnimateSetupRoutine() {
    for (size_t i = 0; i < elementsTransforms.size(); ++i) {
        PopElementIn(i, elementsTransforms, elementsCanvasGroups, originalElementsScale,
                     originalElementsAngle);
        co_await WaitForSecondsRealtime{kPopElementGap};
    }
    // A copy: the notification may assign a new one while it runs.
    if (Callback finish = FinishSetup) finish();
}

void BallsManager::RemoveBall() {
    --currentBallAmount;
    WriteAmount();
    const int n = currentBallAmount;
    // n is already the new count: going from 3 balls to 2 with 10 icons shrinks index 10 - 1 - 2 =
    // 7, the first one shown. While n is still at least the icon count, no icon changes.
    if (n >= 0 && n < IconCount()) ShrinkIcon(IconCount() - 1 - n);
}

void BallsManager::AddBall() {
    ++currentBallAmount;
    WriteAmount();
    const int n = currentBallAmount;
    // Mirrors RemoveBall: going from 2 back to 3 gives 10 - 3 = 7, the same icon that left.
    if (n >= 1 && n <= IconCount()) GrowIcon(IconCount() - n);
}

void BallsManager::EmptySupply() {
    // Taken before the count is zeroed, and clamped so that a negative count or one beyond the
    // icons still gives a valid range.
    const int shown = std::min(std::max(currentBallAmount, 0), IconCount());
    currentBallAmount = 0;
    WriteAmount();
    for (int i = IconCount() - shown; i < IconCount(); ++i)
        ShrinkIcon(i);
}

Routine BallsManager::CountRemainingBallsRoutine() {
    co_await WaitForSeconds{2.0f};
    // Three balls with 10 icons take 7, 8 and 9 in turn. The wait also follows the last ball, so
    // the callback comes after 2 + 3 × 0.3 = 2.9 s.
    for (int i = 0; i < currentBallAmount; ++i) {
        // With more balls than icons the first ones counted have no icon of their own.
        const int icon = i + IconCount() - currentBallAmount;
        if (icon >= 0) ShrinkIcon(icon);
        if (ScoreManager* score = ScoreManager::Instance()) score->AddScore(500, ScoreType::Bonus);
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->ResetPegCombo();  // every ball at the base pitch
            audio->PlayBubbleHit();
        }
        co_await WaitForSeconds{0.3f};
    }
    // A copy: the notification may assign a new one while it runs.
    if (Callback finish = FinishCountingRemaniningBalls) finish();
}

void BallsManager::CountRemainingBalls() {
    StartRoutine(CountRemainingBallsRoutine());
}

void BallsManager::Start() {
    HidePopElements(elementsTransforms, elementsCanvasGroups, originalElementsScale,
                    originalElementsAngle);
}

void BallsManager::WriteAmount() {
    if (Text* text = ballAmountText.get()) {
        std::string count = "x";  // appended, not "x" + …: GCC 12 -O3 warns falsely on the latter
        count += std::to_string(currentBallAmount);
        text->SetText(count);
    }
}

void BallsManager::ShrinkIcon(int index) {
    // Sized here because the scene fills ballsUI from outside; the slot must exist before it is
    // used.
    iconTweens_.resize(ballsUI.size());
    iconTweens_[index].Kill();
    Transform* trans =
        index < static_cast<int>(ballsUITrans.size()) ? ballsUITrans[index].get() : nullptr;
    Ref<Entity> icon = ballsUI[index];
    // An icon with no transform cannot be scaled, so it is hidden at once.
    if (!trans) {
        if (icon) icon->SetActive(false);
        return;
    }
    // The callback holds a Ref, not a raw pointer, and tests it, as the icon may be gone when the
    // tween ends.
    iconTweens_[index] = Tweens::Scale(*trans, 0.0f, 0.2f).OnComplete([icon] {
        if (icon) icon->SetActive(false);
    });
}

void BallsManager::GrowIcon(int index) {
    iconTweens_.resize(ballsUI.size());
    iconTweens_[index].Kill();
    // Activated before the tween starts, so the growth is visible.
    if (Entity* icon = ballsUI[index].get()) icon->SetActive(true);
    if (index < static_cast<int>(ballsUITrans.size()))
        if (Transform* trans = ballsUITrans[index].get())
            iconTweens_[index] = Tweens::Scale(*trans, 1.0f, 0.2f);
}

}  // namespace hexpeg
