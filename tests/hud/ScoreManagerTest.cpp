// The score: merged award animations, the end-of-match freeze, the tamper guard, the set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hud/ScoreManager.h"
#include "match/GameManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Steps a simulated app frame by frame and checks what ScoreManager stores, shows and validates.
// One fixture wires a manager to display texts, a match in play and a curve library for the
// animation tests; the other keeps a bare manager for the guard tests. Awards change the stored
// totals at once, while the visible total follows later, so tests read the getters directly but
// step frames before reading the display. Frame counts stand for sixtieths of a second: 39 frames
// are 0.65 s.
constexpr ScoreType kTypes[] = {ScoreType::Hex, ScoreType::Peg, ScoreType::Clear, ScoreType::Bonus};

// Maps a type to its getter so that tests can loop over kTypes. It reads through the public
// getters, so after a poke it returns the altered number.
int Category(const ScoreManager& score, ScoreType type) {
    switch (type) {
        case ScoreType::Hex:
            return score.GetCurrentHexScore();
        case ScoreType::Peg:
            return score.GetCurrentPegScore();
        case ScoreType::Clear:
            return score.GetCurrentClearScore();
        case ScoreType::Bonus:
            return score.GetCurrentBonusScore();
    }
    // Reached just for a value outside the four enumerators. No expected score in these tests is
    // -1, so such a value fails the comparison.
    return -1;
}

// Counterpart of Category for the reset calls. Each case returns the result of a void call, which
// ends the switch without a break.
void Reset(ScoreManager& score, ScoreType type) {
    switch (type) {
        case ScoreType::Hex:
            return score.ResetHexScore();
        case ScoreType::Peg:
            return score.ResetPegScore();
        case ScoreType::Clear:
            return score.ResetClearScore();
        case ScoreType::Bonus:
            return score.ResetBonusScore();
    }
}

// What a memory editor does: find the bytes of a known value inside the object and overwrite
// them. Returns how many places held the value (each one is overwritten).
int PokeEvery(ScoreManager& score, int32_t find, int32_t replace) {
    // Viewing the object as unsigned char is allowed for any type. The scan covers the object's
    // own bytes and does not follow pointers to memory held elsewhere.
    auto* bytes = reinterpret_cast<unsigned char*>(&score);
    int found = 0;
    // Advances one byte at a time, so a copy is found at any alignment. The bound keeps the last
    // four-byte read inside the object.
    for (size_t i = 0; i + sizeof(int32_t) <= sizeof(ScoreManager); ++i) {
        int32_t v;
        // memcpy avoids the misaligned access that reading through an int32_t pointer would cause
        // at odd offsets.
        std::memcpy(&v, bytes + i, sizeof v);
        if (v != find) continue;
        std::memcpy(bytes + i, &replace, sizeof replace);
        ++found;
    }
    return found;
}

struct SpyAudio : AudioManager {
    int bubbleHits = 0;
    void PlayBubbleHit() override { ++bubbleHits; }
};

// Fixture with the whole HUD. The pointers own nothing; they refer to components added to entities
// of the scene.
class ScoreManagerTest : public ::testing::Test {
protected:
    // Wires the manager before the first frame is stepped, so its start-up code already finds the
    // texts and transforms in place.
    void SetUp() override {
        game = &scene.CreateEntity("Match").AddComponent<GameManager>();
        game->currentGameState = GameState::AbleToShoot;
        // Rises from 0 to 1 at the midpoint and returns to 0, so a pulse driven by it ends where
        // it began.
        scene.CreateEntity("Library").AddComponent<Library>().halfSineCurve =
            AnimationCurve::Smooth({{0, 0}, {0.5f, 1}, {1, 0}});

        Entity& hud = scene.CreateEntity("ScoreHUD");
        score = &hud.AddComponent<ScoreManager>();
        RectTransform& display = RectTransform::Create(hud, "Score");
        shown = &display.entity().AddComponent<Text>();
        shown->SetText("0");
        RectTransform& award = RectTransform::Create(hud, "Adding");
        // The non-zero x lets a test notice an animation that overwrites the horizontal position
        // while moving the text vertically.
        award.SetAnchoredPosition({12.0f, 0.0f});
        awardText = &award.entity().AddComponent<Text>();
        score->currentScoreTrans = &display;
        score->scoreValueText = shown;
        score->addingScoreTrans = &award;
        score->addingScoreValueText = awardText;
        t.Frames(1);
    }

    // Frames until `done` holds; how many it took, or -1 after `limit`.
    int FramesUntil(const std::function<bool()>& done, int limit = 300) {
        // The condition is tested after each step, so one that already holds still gives 1, not 0.
        // The default limit of 300 frames is 5 s.
        for (int n = 1; n <= limit; ++n) {
            t.Frames(1);
            if (done()) return n;
        }
        return -1;
    }

    // Members initialise in declaration order, so the app exists before the scene is created.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    GameManager* game = nullptr;
    ScoreManager* score = nullptr;
    Text* shown = nullptr;
    Text* awardText = nullptr;
};

TEST_F(ScoreManagerTest, AwardsInARowMergeIntoOneTextAndOneDisplayChange) {
    Transform& awardScale = awardText->entity().transform();
    score->AddScore(10, ScoreType::Peg);
    EXPECT_EQ(awardText->text(), "+10");
    t.Frames(12);  // 0.2 s: still before the drop
    score->AddScore(20, ScoreType::Peg);
    // The second award arrives while the first text is still up, so 10 + 20 is shown as one sum.
    EXPECT_EQ(awardText->text(), "+30");
    t.Frames(4);
    EXPECT_GT(awardScale.localScale().x, 1.05f) << "a merged award pulses the text";
    t.Frames(8);
    // The type differs from the earlier awards, yet the text goes on to 60: merging does not
    // depend on the category.
    score->AddScore(30, ScoreType::Bonus);
    EXPECT_EQ(awardText->text(), "+60");
    EXPECT_EQ(awardText->color().a, 1.0f);
    // The text is still at its starting height 24 frames after the first award, because the later
    // awards put off its move to -20.
    EXPECT_EQ(score->addingScoreTrans->anchoredPosition().y, -70.0f);
    EXPECT_EQ(score->addingScoreTrans->anchoredPosition().x, 12.0f);
    EXPECT_EQ(score->GetCurrentScore(), 60) << "the total itself is always up to date";
    EXPECT_EQ(shown->text(), "0");

    // Counted from the third award. Had the first award's timing still applied, the display would
    // have changed 39 - 24 = 15 frames from here.
    const int frames = FramesUntil([&] { return shown->text() != "0"; });
    EXPECT_NEAR(frames, 39, 1) << "0.65 s after the last award";
    EXPECT_EQ(shown->text(), "60");
    EXPECT_EQ(awardText->color().a, 0.0f);
    EXPECT_EQ(score->addingScoreTrans->anchoredPosition().y, -20.0f);
    EXPECT_EQ(score->GetCurrentPegScore(), 30);
    EXPECT_EQ(score->GetCurrentBonusScore(), 30);

    // The pulse comes back: the display ends at its laid-out scale.
    t.Frames(15);
    EXPECT_NEAR(score->currentScoreTrans->entity().transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(awardScale.localScale().x, 1.0f, 1e-4f);

    // Once faded, the next award starts a new text instead of adding to the old one.
    score->AddScore(5, ScoreType::Hex);
    EXPECT_EQ(awardText->text(), "+5");
}

TEST_F(ScoreManagerTest, PegsCountedInQuickSuccessionLeaveTheAwardTextAtItsSize) {
    Transform& awardScale = awardText->entity().transform();
    for (int peg = 0; peg < 12; ++peg) {
        score->AddScore(10, ScoreType::Peg);
        t.Frames(3);  // 0.05 s apart, as the evaluation counts them
        // Pulses overlap at this pace. If each one started from the current scale instead of the
        // resting scale, twelve of them would push the text past this bound.
        EXPECT_LT(awardScale.localScale().x, 1.16f);
    }
    t.Frames(15);
    EXPECT_NEAR(awardScale.localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(awardText->text(), "+120");
}

TEST_F(ScoreManagerTest, AZeroAwardStillAnimatesAndRefreshesTheDisplay) {
    // A total of 0 would match the initial "0", so a different text is needed to prove that the
    // display was rewritten.
    shown->SetText("stale");
    score->AddScore(0, ScoreType::Hex);
    EXPECT_EQ(awardText->text(), "+0");
    EXPECT_NE(FramesUntil([&] { return shown->text() == "0"; }), -1);
}

TEST_F(ScoreManagerTest, AfterTheMatchEndedNoAwardChangesTheScore) {
    score->AddScore(40, ScoreType::Peg);
    // Longer than the 39 frames an award needs, so its animation is over before the match ends.
    t.Frames(60);
    ASSERT_EQ(shown->text(), "40");
    // Cleared so that a rejected award which still wrote its text would be seen.
    awardText->SetText("");
    game->currentGameState = GameState::Ended;

    for (ScoreType type : kTypes)
        score->AddScore(500, type);
    // Gives a wrongly started animation time to reach the display before the checks.
    t.Frames(60);
    EXPECT_EQ(score->GetCurrentScore(), 40);
    EXPECT_EQ(shown->text(), "40");
    EXPECT_EQ(awardText->text(), "");
    for (ScoreType type : kTypes)
        EXPECT_EQ(Category(*score, type), type == ScoreType::Peg ? 40 : 0);
    // The rejected awards must also leave the guard's data in step with the scores.
    EXPECT_TRUE(score->ValidateScore());
}

TEST_F(ScoreManagerTest, ResettingACategoryLeavesTheTotalAndTheDisplay) {
    score->AddScore(70, ScoreType::Peg);
    score->AddScore(5, ScoreType::Hex);
    t.Frames(60);
    score->ResetPegScore();
    // A reset that refreshed the display late would show up within this second.
    t.Frames(60);
    EXPECT_EQ(score->GetCurrentPegScore(), 0);
    EXPECT_EQ(score->GetCurrentHexScore(), 5);
    EXPECT_EQ(score->GetCurrentScore(), 75);
    EXPECT_EQ(shown->text(), "75");
}

// The guard on a bare manager: no HUD elements, no match controller, no library.
class ScoreGuardTest : public ::testing::Test {
protected:
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    // Created in the initialiser, so each test starts with a fresh manager at zero.
    ScoreManager& score = scene.CreateEntity("Score").AddComponent<ScoreManager>();
};

TEST_F(ScoreGuardTest, EveryLegitimatePathValidates) {
    EXPECT_TRUE(score.ValidateScore()) << "fresh";
    // Indexed by the enumerator's integer value, so the four types must have the values 0 to 3,
    // with Peg as 1 for the direct adjustment below.
    int expected[4] = {};
    int total = 0;
    int points = 3;
    for (int round = 0; round < 2; ++round) {
        for (ScoreType type : kTypes) {
            score.AddScore(points, type);
            expected[static_cast<int>(type)] += points;
            total += points;
            // Tripling gives every award its own size, so points booked to the wrong category
            // cannot cancel out. Over two rounds Hex gets 3 + 243 = 246 and Peg 9 + 729 - 8 = 730;
            // the total is 9832.
            points *= 3;
            EXPECT_TRUE(score.ValidateScore());
        }
        score.AddScore(-4, ScoreType::Peg);  // nothing awards this, but it is a legal call
        expected[1] -= 4;
        total -= 4;
        t.Frames(5);
    }
    for (ScoreType type : kTypes)
        EXPECT_EQ(Category(score, type), expected[static_cast<int>(type)]);
    EXPECT_EQ(score.GetCurrentScore(), total);

    for (ScoreType type : kTypes) {
        Reset(score, type);
        // The second reset acts on a category already at zero, which must stay valid too.
        Reset(score, type);
        EXPECT_EQ(Category(score, type), 0);
        EXPECT_TRUE(score.ValidateScore());
    }
    score.AddScore(9, ScoreType::Clear);
    EXPECT_EQ(score.GetCurrentClearScore(), 9);
    EXPECT_TRUE(score.ValidateScore());
}

TEST_F(ScoreGuardTest, AnAwardBeyondTheIntegerRangeSaturatesAndValidates) {
    score.AddScore(2'000'000'000, ScoreType::Bonus);
    // The true sum of 4,000,000,000 exceeds INT32_MAX, 2,147,483,647. Both the category and the
    // total must stop at that limit rather than wrap to a negative number.
    score.AddScore(2'000'000'000, ScoreType::Bonus);
    EXPECT_EQ(score.GetCurrentBonusScore(), INT32_MAX);
    EXPECT_EQ(score.GetCurrentScore(), INT32_MAX);
    EXPECT_TRUE(score.ValidateScore());
}

TEST(ScoreGuard, APokedCategoryFailsValidationEvenAfterLaterAwards) {
    for (ScoreType type : kTypes) {
        SCOPED_TRACE(static_cast<int>(type));
        // The app and manager are built anew for each type, so a failed guard from one pass cannot
        // affect the next.
        test::TestApp t;
        Scene& scene = SceneManager::CreateScene("Main");
        ScoreManager& score = scene.CreateEntity("Score").AddComponent<ScoreManager>();
        // Picks a category other than the one under test. The total becomes 424243, which leaves
        // 424242 in the category alone.
        const ScoreType other = type == ScoreType::Hex ? ScoreType::Peg : ScoreType::Hex;
        score.AddScore(424242, type);
        score.AddScore(1, other);  // so the total holds a different number

        ASSERT_EQ(PokeEvery(score, 424242, 999999), 1) << "one stored copy in plain sight";
        EXPECT_EQ(Category(score, type), 999999) << "the poke took";
        EXPECT_FALSE(score.ValidateScore());

        // Writing the pair afresh must not launder the poke.
        score.AddScore(10, type);
        // Both ways of rewriting the category are tried, an award on top and a reset to zero;
        // neither may turn the failed check back into a pass.
        Reset(score, type);
        EXPECT_FALSE(score.ValidateScore());
    }
}

TEST_F(ScoreManagerTest, SetupPopsTheElementsInOneByOneInRealTime) {
    SpyAudio& audio = scene.CreateEntity("Audio").AddComponent<SpyAudio>();
    Entity& hud = scene.CreateEntity("Elements");
    ScoreManager& setup = hud.AddComponent<ScoreManager>();
    std::vector<Transform*> elements;
    std::vector<CanvasGroup*> groups;
    for (int i = 0; i < 3; ++i) {
        Entity& e = scene.CreateEntity("Element" + std::to_string(i), &hud);
        // The depth differs from the width here, while the final checks expect 2 on both axes: the
        // pop ends at a uniform scale.
        e.transform().SetLocalScale({2.0f, 2.0f, 1.0f});
        e.transform().SetLocalEulerAngles({0.0f, 0.0f, 10.0f * i});
        elements.push_back(&e.transform());
        groups.push_back(&e.AddComponent<CanvasGroup>());
        setup.elementsTransforms.emplace_back(e.transform());
        setup.elementsCanvasGroups.emplace_back(*groups.back());
    }
    t.Frames(1);  // Start hides them
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(groups[i]->alpha(), 0.0f);
        EXPECT_EQ(elements[i]->localScale().x, 0.0f);
        // 330 degrees is -30 wrapped into 0 to 360. Every element starts there, whatever its
        // laid-out angle.
        EXPECT_NEAR(elements[i]->localEulerAngles().z, 330.0f, 1e-3f);
    }

    Time::SetTimeScale(0.0f);  // the set-up must not depend on scaled time
    int finished = 0;
    setup.FinishSetup = [&] { ++finished; };
    setup.AnimateSetup();
    EXPECT_EQ(audio.bubbleHits, 1) << "the first element pops at once";
    // Two more pops at three frames each make six frames. The count is exact, so a delay that is
    // one frame off fails.
    EXPECT_EQ(FramesUntil([&] { return audio.bubbleHits == 3; }), 6) << "0.05 s apart";
    EXPECT_EQ(FramesUntil([&] { return finished == 1; }), 3) << "0.05 s after the last one";
    Time::SetTimeScale(1.0f);  // the pop tweens themselves run on scaled time
    // A third of a second lets the last pop finish, and would also expose a second call of the
    // finish callback.
    t.Frames(20);
    EXPECT_EQ(finished, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(groups[i]->alpha(), 1.0f, 1e-4f);
        EXPECT_NEAR(elements[i]->localScale().x, 2.0f, 1e-4f);
        EXPECT_NEAR(elements[i]->localScale().z, 2.0f, 1e-4f);
        EXPECT_NEAR(elements[i]->localEulerAngles().z, 10.0f * i, 1e-3f);
    }
}

}  // namespace
}  // namespace hexpeg
