/*
 * Runs the closing sequence of a match as one routine started on enable. It counts the lit hexes
 * into ScoreManager, marks the match ended, reads the category totals back for the breakdown and
 * then submits. The tweens it starts play on by themselves after the submission. The way back to
 * the platform is either the button, which fades the screen first, or the countdown, which starts
 * once the button is ready.
 */
#include "hud/ResultsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "board/Hex.h"
#include "board/HexManager.h"
#include "hud/ScoreManager.h"
#include "match/GameManager.h"
#include "match/VontraManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

namespace {

// The breakdown's rhythm: the first items a second apart, the hex levels and the extras
// quicker, the total and the button a beat later.
constexpr float kItemStep = 1.0f;
constexpr float kQuickItemStep = 0.33f;

// The categories can each be near the 32-bit limit; their sum must not wrap.
int SaturatingSum(std::initializer_list<int> parts) {
    // The 64-bit sum cannot overflow with these few parts, so one clamp at the end is enough:
    // 2,000,000,000 + 2,000,000,000 gives 2,147,483,647.
    int64_t sum = 0;
    for (int p : parts)
        sum += p;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

// A font size as a markup number: "48", or "48.5" for a fractional one.
std::string SizeNumber(float size) {
    if (std::floor(size) == size && std::fabs(size) < 1e6f)
        return std::to_string(static_cast<int>(size));
    // std::to_string writes six decimals, so 48.5 arrives as "48.500000" and loses its trailing
    // zeros here.
    std::string s = std::to_string(size);
    s.erase(s.find_last_not_of('0') + 1);
    return s;
}

}  // namespace

ResultsManager::GuardedInt::GuardedInt() {
    std::random_device device;
    key_ = device();
    // Zero XOR the key is the key itself, so a new object already passes Intact.
    masked_ = key_;
}

ResultsManager::GuardedInt& ResultsManager::GuardedInt::operator=(int32_t value) {
    value_ = value;
    // With key 12, value 5 is stored beside 9, and Intact finds 5 ^ 12 = 9 again. If value_ alone
    // turned into 6, 6 ^ 12 = 10 would no longer match.
    masked_ = static_cast<uint32_t>(value) ^ key_;
    return *this;
}

bool ResultsManager::GuardedInt::Intact() const {
    return (static_cast<uint32_t>(value_) ^ key_) == masked_;
}

void ResultsManager::OnEnable() {
    // The match is over, however it ended: its music gives way to the results and the lobby.
    if (GameManager* game = GameManager::Instance()) game->FadeOutMusic(kMusicFadeSeconds);
    StartRoutine(SetupResultsRoutine());
}

// Called after the hex count in both branches: ScoreManager::AddScore drops awards once the state
// is Ended, so an earlier call would lose the hex points.
void ResultsManager::SetMatchEnded() const {
    if (GameManager* game = GameManager::Instance()) game->SetGameState(GameState::Ended);
}

Routine ResultsManager::SetupResultsRoutine() {
    if (CanvasGroup* group = resultsCanvasGroup.get()) group->SetAlpha(0.0f);
    entity().SetActive(true);
    // Cleared on each run, because a level without hexes is not written below and would keep its
    // old score.
    hexScores = {};
    int count = 0;

    // Copies: counting a hex must not depend on the lists staying put across the waits.
    std::array<HexManager::HexList, 5> lit;
    if (const HexManager* hexes = HexManager::Instance()) lit = hexes->litHexes;

    // The quick path counts without waits or text, but through the same CountHex and AddScore
    // calls, so the hexes earn the same points as in the animated count.
    if (isAborting || fromPause) {
        if (Text* text = evaluationText.get()) text->entity().SetActive(false);
        if (CanvasGroup* card = evaluationGroup.get()) card->entity().SetActive(false);
        for (int i = 0; i < 5; ++i) {
            count = 0;
            for (const Ref<Hex>& hex : lit[static_cast<size_t>(i)]) {
                if (!hex) continue;
                hex->CountHex();
                // A hex is worth its level: four hexes of level 3 (i = 2) give 3 points each, 12
                // in all.
                count += i + 1;
                if (ScoreManager* score = FieldOrInstance(scoreManager))
                    score->AddScore(i + 1, ScoreType::Hex);
            }
            if (!lit[static_cast<size_t>(i)].empty()) hexScores[static_cast<size_t>(i)] = count;
        }
        SetMatchEnded();
        co_await WaitForSecondsRealtime{0.2f};
    } else {
        if (Text* text = evaluationText.get()) {
            text->SetColor(Color{1, 1, 1, 0});
            Tweens::Alpha(*text, 1.0f, 0.15f);
        }
        if (CanvasGroup* card = evaluationGroup.get()) {
            card->SetAlpha(0.0f);
            Tweens::Alpha(*card, 1.0f, 0.15f);
        }
        co_await WaitForSeconds{0.2f};

        // Read once before the loop, so the size of each later line is worked out from the same
        // base.
        const float baseSize = evaluationText ? evaluationText->fontSize : 0.0f;
        std::string prefix;
        for (int i = 0; i < 5; ++i) {
            const HexManager::HexList& level = lit[static_cast<size_t>(i)];
            count = 0;
            prefix += std::to_string(i + 1) + (i == 0 ? " point: " : " points: ");
            // One frame passes after indices 0, 5, 10 and so on, so a level of 12 hexes takes
            // three frames. A hex that is gone by its turn earns nothing but keeps its place in
            // this rhythm.
            for (size_t j = 0; j < level.size(); ++j) {
                if (Hex* hex = level[j].get()) {
                    hex->CountHex();
                    count += i + 1;
                    if (Text* text = evaluationText.get())
                        text->SetText(prefix + std::to_string(count));
                    if (ScoreManager* score = FieldOrInstance(scoreManager))
                        score->AddScore(i + 1, ScoreType::Hex);
                }
                // A finger on the screen hurries the count through.
                if (j % 5 == 0 && !Input::touchPressed()) co_await WaitForEndOfFrame{};
            }
            if (!level.empty()) {
                hexScores[static_cast<size_t>(i)] = count;
                if (!Input::touchPressed()) co_await WaitForSeconds{0.25f};
            }
            // A level with no hexes leaves only its line break: an empty line.
            if (Text* text = evaluationText.get()) {
                // Sets the size of the next line: with base 48, level 2 is written at 48, level 3
                // at 49 and level 5 at 51.
                text->SetText(text->text() + "</size>\n<size=" + SizeNumber(baseSize + float(i)) +
                              ">");
                // Taken from the shown text, so finished lines stay in front of the next count,
                // and the label of an empty level, which was never shown, is dropped.
                prefix = text->text();
            }
        }
        SetMatchEnded();
        co_await WaitForSecondsRealtime{0.2f};
    }

    // From here on the tweens and waits run on real time, so the results play out even if the game
    // clock stands still.
    if (Text* text = evaluationText.get()) Tweens::Alpha(*text, 0.0f, 0.15f).SetUpdate(true);
    if (CanvasGroup* card = evaluationGroup.get())
        Tweens::Alpha(*card, 0.0f, 0.15f).SetUpdate(true);
    co_await WaitForSecondsRealtime{0.3f};

    // The breakdown, and the submission with it.
    if (Entity* effect = postProcessingObject.get()) effect->SetActive(true);
    if (CanvasGroup* group = resultsCanvasGroup.get()) {
        group->blocksRaycasts = true;
        Tweens::Alpha(*group, 1.0f, 0.2f).SetUpdate(true);
    }
    const ScoreManager* score = FieldOrInstance(scoreManager);
    const int peg = score ? score->GetCurrentPegScore() : 0;
    const int hex = score ? score->GetCurrentHexScore() : 0;
    const int clear = score ? score->GetCurrentClearScore() : 0;
    const int bonus = score ? score->GetCurrentBonusScore() : 0;
    // The level scores were awarded as Hex points too, so adding hexScores as well would count
    // them twice.
    const int total = SaturatingSum({hex, peg, clear, bonus});
    // The order must match both scene lists, since one index picks the transform, the text and the
    // value.
    const std::array<int, kItemCount> values{peg,          hex,          hexScores[0], hexScores[1],
                                             hexScores[2], hexScores[3], hexScores[4], clear,
                                             bonus,        total};
    finalScore = total;

    // Starts at -1 so that the first step lands on 0: peg at 0 s, hex at 1 s, the seven quick
    // items from 1.33 s to 3.31 s, the total at 4.31 s.
    float delay = -1.0f;
    for (int k = 0; k < kItemCount; ++k) {
        delay += (k >= 2 && k <= 8) ? kQuickItemStep : kItemStep;
        const size_t at = static_cast<size_t>(k);
        // The scene lists may be shorter than ten; a missing entry becomes an empty Ref, which
        // AnimateScoreItem copes with.
        const Ref<Transform> item =
            at < scoreTextTransforms.size() ? scoreTextTransforms[at] : Ref<Transform>();
        const Ref<Text> text = at < scoreValueTexts.size() ? scoreValueTexts[at] : Ref<Text>();
        if (Transform* t = item.get()) t->SetLocalScale({0, 0, 0});
        AnimateScoreItem(item, text, values[at], delay);
    }

    if (CanvasGroup* group = submitButtonCanvasGroup.get()) {
        // Stays off until the scale tween below completes, about 5.5 s in, so the button cannot be
        // pressed while it is still appearing.
        group->interactable = false;
        group->SetAlpha(0.0f);
        Tweens::Alpha(*group, 1.0f, 0.2f)
            .SetEase(Ease::InQuad)
            .SetDelay(delay + kItemStep)
            .SetUpdate(true);
    }
    if (Transform* button = submitButtonTransform.get()) {
        button->SetLocalScale({2, 2, 1});
        // The tween runs on the button, which may outlast this manager, so the callback tests the
        // handle before using it.
        Ref<ResultsManager> self(this);
        Tweens::Scale(*button, Vec3{1, 1, 1}, 0.2f)
            .SetEase(Ease::InQuad)
            .SetDelay(delay + kItemStep)
            .SetUpdate(true)
            .OnComplete([self] {
                if (!self) return;
                if (CanvasGroup* group = self->submitButtonCanvasGroup.get())
                    group->interactable = true;
                self->StartRoutine(self->AutoSubmitRoutine());
            });
    } else {
        // No button to wait for: the countdown still brings the player back.
        StartRoutine(AutoSubmitRoutine());
    }

    // Runs as soon as the tweens are set up, so the submission does not depend on the player
    // waiting for the breakdown or pressing the button.
    SubmitScore();
}

void ResultsManager::AnimateScoreItem(const Ref<Transform>& itemTrans, const Ref<Text>& text,
                                      int scoreValue, float delay) {
    Transform* item = itemTrans.get();
    // With nothing to pop in, the final number is shown at once and the delay is ignored.
    if (!item) {
        if (Text* t = text.get()) t->SetText(GroupDigits(scoreValue));
        return;
    }
    Ref<Entity> owner(item->entity());
    Ref<Text> label = text;
    Tweens::Scale(*item, 1.0f, 0.15f)
        .SetEase(Ease::OutBack)
        .SetDelay(delay)
        .SetUpdate(true)
        .OnStart([] {
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayBubbleHit();
        })
        .OnComplete([owner, label, scoreValue] {
            if (!owner) return;
            // With delay 0 the pop ends at 0.15 s and the count runs from 0.35 s to 0.85 s. Quick
            // items are only 0.33 s apart, so their counts overlap.
            Tweens::Int(*owner.get(), 0, scoreValue, 0.5f,
                        [label](int shown) {
                            if (Text* t = label.get()) t->SetText(GroupDigits(shown));
                            if (AudioManager* audio = AudioManager::Instance())
                                audio->PlayHexLit(1.0f);
                        })
                .SetEase(Ease::Linear)
                .SetDelay(0.2f)
                .SetUpdate(true);
        });
}

void ResultsManager::SubmitScore() {
    const ScoreManager* score = FieldOrInstance(scoreManager);
    // Without a ScoreManager there are no categories to check, and this half counts as passed.
    const bool categoriesIntact = !score || score->ValidateScore();
    if (!categoriesIntact || !finalScore.Intact()) {
        // A mismatch in either guard turns the submission into an abort; isAborting may also have
        // been set before this call.
        isAborting = true;
        Log::Error("Score Validation failed");
    }
    // Set before the manager lookup, so scoreSent() is true even if no VontraManager exists.
    scoreSent_ = true;
    VontraManager* vontra = VontraManager::Instance();
    if (!vontra) return;
    if (isAborting) {
        vontra->AbortMatch();
    } else {
        vontra->TryToSubmitScore();
    }
}

void ResultsManager::SubmitButton() {
    // Keeps a second click from starting another fade.
    if (CanvasGroup* group = submitButtonCanvasGroup.get()) group->interactable = false;
    // Otherwise the countdown could return to the platform in the middle of the fade.
    StopAllRoutines();
    GameManager* game = GameManager::Instance();
    if (!game) {
        ReturnToVontra();
        return;
    }
    Ref<ResultsManager> self(this);
    game->FadeIn([self] {
        if (self) self->ReturnToVontra();
    });
}

void ResultsManager::ReturnToVontra() {
    // Once back on the platform, a stray tap on the old button must not send it back again.
    if (CanvasGroup* group = submitButtonCanvasGroup.get()) group->interactable = false;
    TournamentPlatform::ReturnToPlatform();
}

Routine ResultsManager::AutoSubmitRoutine() {
    float t = 0.0f;
    const float total = static_cast<float>(autoSubmitTime);
    // With autoSubmitTime at 0 or below the loop is skipped, so t / total never divides by zero
    // and the return is immediate.
    while (t < total) {
        t += Time::unscaledDeltaTime();
        if (Image* fill = submitFillImage.get()) fill->SetFillAmount(t / total);
        co_await WaitForEndOfFrame{};
    }
    ReturnToVontra();
}

std::string ResultsManager::GroupDigits(int value) {
    // Widened to 64 bits first, because the magnitude of the smallest 32-bit int does not fit in
    // an int.
    const std::string digits = std::to_string(std::abs(static_cast<int64_t>(value)));
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 gets one at index 1
        // (six left) and one at index 4 (three left). The i > 0 test keeps 123456 from starting
        // with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace hexpeg
