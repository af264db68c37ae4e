/*
 * Keeps the running total, the floating award text and four guarded category scores. AddScore
 * books an award in the total and its category at once, while the total's text waits until the
 * award text has faded. The categories share one random key per object, and later changes to them
 * go through Write, which remembers a mismatch for ValidateScore. Start records and hides the
 * screen elements, so it has to run before AnimateSetup pops them in.
 */
#include "hud/ScoreManager.h"

#include <limits>
#include <random>
#include <string>

#include "hud/PopElements.h"
#include "match/GameManager.h"
#include "platform/core/Entity.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"

namespace hexpeg {

using namespace platform;

namespace {

// Scores never wrap: a runaway award saturates instead of overflowing.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    // Two 32-bit values always fit in a 64-bit sum, so the range checks see the true result.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// The pulse eases out and back on the library's curve; with no library it stays put.
AnimationCurve PulseCurve() {
    const Library* library = Library::Instance();
    return library ? library->halfSineCurve : AnimationCurve{};
}

bool MatchEnded() {
    // Without a GameManager the match counts as still running, and awards are accepted.
    const GameManager* game = GameManager::Instance();
    return game && game->currentGameState == GameState::Ended;
}

}  // namespace

// Masks the starting zeros: 0 XOR the key is the key. Without this the first Write would see a
// mismatch and set tampered_.
ScoreManager::ScoreManager() : key_(std::random_device{}()) {
    for (GuardedScore* score :
         {&currentHexScore, &currentPegScore, &currentClearScore, &currentBonusScore})
        score->masked = key_;
}

void ScoreManager::AddScore(int scoreToAdd, ScoreType scoreType) {
    // A late award is dropped whole: neither the total nor a category changes.
    if (MatchEnded()) return;

    // The flag stays set until the fade completes, 0.65 s after the latest award. Awards of 5 and
    // 3 within that time show as +8, while a later one starts a new sum.
    if (animatingAdd) {
        currentAddingScore = SaturatingAdd(currentAddingScore, scoreToAdd);
        addingPulseTween.Kill();
        if (Text* text = addingScoreValueText.get()) {
            // A pulse cut short would leave the text grown: the next one starts from rest.
            text->entity().transform().SetLocalScale(addingRestScale_);
            addingPulseTween =
                Tweens::Scale(text->entity().transform(), 1.15f, 0.15f).SetEase(PulseCurve());
        }
    } else {
        currentAddingScore = scoreToAdd;
    }

    textColor = Color::White();
    if (Text* text = addingScoreValueText.get()) {
        text->SetColor(textColor);
        std::string label = "+";  // (not "+" + ...: GCC 12 warns falsely at -O3)
        label += std::to_string(currentAddingScore);
        text->SetText(std::move(label));
    }

    animatingAdd = true;
    currentScore = SaturatingAdd(currentScore, scoreToAdd);

    // Both tweens start over with each award; an old fade left running would hide the merged sum
    // too early.
    addingMoveTween.Kill();
    addingFadeTween.Kill();
    if (RectTransform* rect = addingScoreTrans.get()) {
        // Each award starts again at -70, holds there for 0.5 s and reaches -20 at 0.65 s, just as
        // the fade ends.
        rect->SetAnchoredPosition({rect->anchoredPosition().x, -70.0f});
        addingMoveTween = Tweens::AnchoredPositionY(*rect, -20.0f, 0.15f).SetDelay(0.5f);
    }
    if (Text* text = addingScoreValueText.get()) {
        text->SetColor(textColor.WithAlpha(1.0f));
        // The tween lives with the text's entity, which may outlive this component.
        Ref<ScoreManager> self(*this);
        addingFadeTween = Tweens::Alpha(*text, 0.0f, 0.1f).SetDelay(0.55f).OnComplete([self] {
            if (ScoreManager* score = self.get()) {
                score->UpdateCurrentScoreText();
                score->animatingAdd = false;
            }
        });
    } else {
        // No award text to fade: the total shows at once.
        UpdateCurrentScoreText();
        animatingAdd = false;
    }

    GuardedScore& category = Category(scoreType);
    // The category saturates separately from the total, and it is up to date when AddScore returns
    // even though the total on screen may lag behind.
    Write(category, SaturatingAdd(Read(category), scoreToAdd));
}

void ScoreManager::UpdateCurrentScoreText() {
    if (Text* text = scoreValueText.get()) text->SetText(std::to_string(currentScore));
    currentPulseTween.Kill();
    if (RectTransform* rect = currentScoreTrans.get())
        currentPulseTween =
            Tweens::Scale(rect->entity().transform(), 1.15f, 0.15f).SetEase(PulseCurve());
}

int ScoreManager::GetCurrentHexScore() const {
    return Read(currentHexScore);
}
int ScoreManager::GetCurrentPegScore() const {
    return Read(currentPegScore);
}
int ScoreManager::GetCurrentClearScore() const {
    return Read(currentClearScore);
}
int ScoreManager::GetCurrentBonusScore() const {
    return Read(currentBonusScore);
}

// The four resets clear one category each and leave currentScore alone. They use Write, so a
// mismatch present before the reset is still remembered.
void ScoreManager::ResetHexScore() {
    Write(currentHexScore, 0);
}
void ScoreManager::ResetPegScore() {
    Write(currentPegScore, 0);
}
void ScoreManager::ResetClearScore() {
    Write(currentClearScore, 0);
}
void ScoreManager::ResetBonusScore() {
    Write(currentBonusScore, 0);
}

bool ScoreManager::ValidateScore() const {
    // The four checks see only the present pairs; tampered_ covers a mismatch that has since been
    // overwritten.
    return !tampered_ && Intact(currentHexScore) && Intact(currentPegScore) &&
           Intact(currentClearScore) && Intact(currentBonusScore);
}

void ScoreManager::AnimateSetup() {
    StartRoutine(AnimateSetupRoutine());
}

Routine ScoreManager::AnimateSetupRoutine() {
    // At normal game speed the pops overlap, since each lasts 0.2 s and the next starts 0.05 s
    // later. With ten elements FinishSetup is called at about 0.5 s, while the last pop, begun at
    // 0.45 s, is still running.
    for (size_t i = 0; i < elementsTransforms.size(); ++i) {
        PopElementIn(i, elementsTransforms, elementsCanvasGroups, originalElementsScale,
                     originalElementsAngle);
        co_await WaitForSecondsRealtime{kPopElementGap};
    }
    // A copy: the notification may assign a new one while it runs.
    if (Callback finish = FinishSetup) finish();
}

void ScoreManager::Start() {
    // Recorded while the text is at rest; AddScore goes back to this scale whenever it cuts a
    // pulse short.
    if (Text* text = addingScoreValueText.get()) addingRestScale_ = text->transform().localScale();
    HidePopElements(elementsTransforms, elementsCanvasGroups, originalElementsScale,
                    originalElementsAngle);
}

// Gives the plain value without checking it; a mismatch is left for Write or ValidateScore to
// find.
int32_t ScoreManager::Read(const GuardedScore& score) const {
    return score.value;
}

void ScoreManager::Write(GuardedScore& score, int32_t value) {
    // Has to come before the new pair is stored, which would match again. If 5 was changed to 500
    // from outside, adding 3 stores a sound pair for 503, and only tampered_ still tells.
    if (!Intact(score)) tampered_ = true;
    score.value = value;
    score.masked = static_cast<uint32_t>(value) ^ key_;
}

bool ScoreManager::Intact(const GuardedScore& score) const {
    return (static_cast<uint32_t>(score.value) ^ key_) == score.masked;
}

ScoreManager::GuardedScore& ScoreManager::Category(ScoreType scoreType) {
    switch (scoreType) {
        case ScoreType::Hex:
            return currentHexScore;
        case ScoreType::Peg:
            return currentPegScore;
        case ScoreType::Clear:
            return currentClearScore;
        case ScoreType::Bonus:
            return currentBonusScore;
    }
    // An out-of-range type from a bad cast still lands somewhere rather than crashing.
    return currentBonusScore;
}

}  // namespace hexpeg
