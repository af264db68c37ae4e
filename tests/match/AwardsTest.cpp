// The peg combo, the long shot, the shot-preview announcement, the barrel streak and the
// points labels the match controller keeps.
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "board/PegPoints.h"
#include "hud/ScoreManager.h"
#include "hud/ShotFeedback.h"
#include "match/GameManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/render/WorldText.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "scenes/MatchContent.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

using Calls = std::vector<std::string>;

// Records each award and then passes it on, so a test can check both the order of calls and the
// totals that ScoreManager keeps.
struct SpyScore : ScoreManager {
    Calls* calls = nullptr;
    void AddScore(int points, ScoreType type) override {
        // The table is indexed by the enum's value, so its order has to follow the order of
        // ScoreType. A changed enum would put the wrong word in the log.
        static const char* names[] = {"Hex", "Peg", "Clear", "Bonus"};
        calls->push_back("AddScore " + std::to_string(points) + " " +
                         names[static_cast<int>(type)]);
        // Without this call the current peg and bonus scores would stay where they were, and the
        // tests that compare totals would fail.
        ScoreManager::AddScore(points, type);
    }
};
// Writes into the same list as SpyScore, which is how a test sees that the points come before the
// sounds. The overrides do not forward, so no audio source has to be set up.
struct SpyAudio : AudioManager {
    Calls* calls = nullptr;
    void PlayLongShot() override { calls->push_back("PlayLongShot"); }
    void PlaySpecialPegHit() override { calls->push_back("PlaySpecialPegHit"); }
};

const Color kLongShot = Color::FromHex(0xFF8800);
const Color kPowerUp = Color::FromHex(0x33CCFF);
const Color kStreak = Color::FromHex(0xCC33FF);

// Both pointers lead to components of the same root, so each label made from the template moves
// and writes only itself.
PrefabRef FeedbackTemplate() {
    return std::make_shared<Prefab>("Feedback", [](Entity& root) {
        ShotFeedback& feedback = root.AddComponent<ShotFeedback>();
        feedback.trans = &root.transform();
        feedback.feedbackText = &root.AddComponent<WorldText>();
    });
}

// The app comes first among the members, so it exists before the scene is created and is destroyed
// after the other members.
class AwardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gm = &scene.CreateEntity("Match").AddComponent<GameManager>();
        gm->pegPointsUITemplate = PegPointsTemplate();
        gm->shotFeedbackUITemplate = FeedbackTemplate();
        score = &scene.CreateEntity("Score").AddComponent<SpyScore>();
        // The spies write through this pointer without checking it, so it has to be set before the
        // first award.
        score->calls = &calls;
        audio = &scene.CreateEntity("Audio").AddComponent<SpyAudio>();
        audio->calls = &calls;
        Library& library = scene.CreateEntity("Library").AddComponent<Library>();
        library.longShotFeedbackColor = kLongShot;
        library.powerUpFeedbackColor = kPowerUp;
        library.vontraComboFeedbackColor = kStreak;
    }

    // Collects the components of type T in the scene. Entities already queued for destruction are
    // left out, because they can still be visited although they count as gone.
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        scene.ForEachEntity([&](Entity& e) {
            if (T* c = e.GetComponent<T>(); c && !e.IsDestroyQueued()) found.push_back(c);
        });
        return found;
    }
    // Expects exactly one announcement on screen. Tests that make several awards therefore let the
    // earlier one expire before they ask for the next.
    ShotFeedback& OnlyFeedback() const {
        const std::vector<ShotFeedback*> shown = All<ShotFeedback>();
        EXPECT_EQ(shown.size(), 1u);
        return *shown.front();
    }

    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    Calls calls;
    GameManager* gm = nullptr;
    SpyScore* score = nullptr;
    SpyAudio* audio = nullptr;
};

// The n-th counted peg pays 10 x n x multiplier: the third peg at multiplier 2 gives 10 x 3 x 2 =
// 60.
TEST_F(AwardsTest, CountedPegsScoreByTheirPlaceInTheCountTimesTheMultiplier) {
    struct Case {
        int multiplier;
        std::vector<int> points;  // per counted peg, in order
    };
    const Case cases[] = {
        {1, {10, 20, 30, 40, 50}},  // 150 for five pegs
        {2, {20, 40, 60}},          // the barrel caught the ball
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        // Puts the count back to 1. Without it the second case would go on from 6, and its first
        // peg would pay 120 instead of 20.
        gm->ResetPegCombo();
        gm->pegMultiplier = c.multiplier;
        calls.clear();
        // The peg score keeps growing from case to case, so only the difference is compared with
        // the sum.
        const int before = score->GetCurrentPegScore();
        std::vector<PegPoints*> labels;
        for (std::size_t k = 0; k < c.points.size(); ++k) {
            // The same spot is used for each peg on purpose: it forces the labels to stack.
            gm->IncreasePegCombo({1.0f, -2.0f, 0.0f});
            // The newest label is at the back of the list. The raw pointers are used only before
            // the next frame runs, while the labels are sure to exist.
            labels.push_back(gm->pegPointsOnScreen.back().get());
        }

        Calls expected;
        int sum = 0;
        for (std::size_t k = 0; k < c.points.size(); ++k) {
            expected.push_back("AddScore " + std::to_string(c.points[k]) + " Peg");
            sum += c.points[k];
            const PegPoints& label = *labels[k];
            EXPECT_EQ(label.pointsText->text(), "+<size=4>" + std::to_string(c.points[k]));
            // No frame has run since the label was made, so this is its starting place, before any
            // animation moves it.
            const Vec3 at = label.transform().position();
            EXPECT_FLOAT_EQ(at.x, 1.0f);
            if (k == 0)
                EXPECT_FLOAT_EQ(at.y, -1.8f) << "0.2 above the peg before it rises";
            else  // the same peg's spot is taken: stacked above the label before
                EXPECT_GT(at.y, labels[k - 1]->transform().position().y);
            // Each label of the combo lies 0.1 nearer than the one before: -0.1, -0.2, -0.3 and so
            // on.
            EXPECT_FLOAT_EQ(at.z, -0.1f * static_cast<float>(k + 1)) << "later labels in front";
        }
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(score->GetCurrentPegScore() - before, sum);
        // pegCombo holds the place of the next peg, not the number counted: after five pegs it is
        // 6.
        EXPECT_EQ(gm->pegCombo, static_cast<int>(c.points.size()) + 1);
        // 90 frames are 1.5 s at 60 frames a second. The next case then starts with its spot free,
        // which its first label needs to sit at -1.8.
        t.Frames(90);  // the labels go
    }
}

TEST_F(AwardsTest, PointsLabelsOfNeighbouringPegsSettleClearOfEachOther) {
    // A long combo down a tight cluster: pegs 0.3 apart in x, 0.5 in y, as on the boards.
    struct Case {
        float top;  // the cluster's highest peg
        float dir;  // where the stacked labels go: up, or down when up runs into the HUD
    };
    for (const Case& c : {Case{-2.0f, 1.0f}, Case{4.3f, -1.0f}}) {
        SCOPED_TRACE(c.top);
        gm->ResetPegCombo();
        std::vector<PegPoints*> labels;
        // Fills rows of five from the top: k = 7 is column 2 of row 1, at x = 0.0 and 0.5 below
        // the top. The sixteenth peg starts a fourth row.
        for (int k = 0; k < 16; ++k) {
            const Vec3 peg{-0.6f + 0.3f * static_cast<float>(k % 5),
                           c.top - 0.5f * static_cast<float>(k / 5), 0.0f};
            gm->IncreasePegCombo(peg);
            labels.push_back(gm->pegPointsOnScreen.back().get());
        }
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                // The resting places are compared rather than the transforms, since the labels are
                // still at their starting places here.
                const Vec2 d = labels[i]->restPosition - labels[j]->restPosition;
                const Vec2 h = labels[i]->restHalfSize + labels[j]->restHalfSize;
                // Two boxes are clear of each other when their centres are at least the sum of the
                // half sizes apart on one axis. Touching edges count as clear.
                EXPECT_TRUE(std::fabs(d.x) >= h.x || std::fabs(d.y) >= h.y)
                    << "labels " << i + 1 << " and " << j + 1 << " overlap";
            }
        EXPECT_FLOAT_EQ(labels[0]->transform().position().y, c.top + 0.2f) << "the first is free";
        EXPECT_GT(labels[15]->restHalfSize.x, labels[0]->restHalfSize.x) << "long combos grow";
        // The second peg is level with the first and 0.3 beside it, so its label has to give way.
        // Multiplying by dir turns the test round: with the top at -2.0 it must rest above -1.6,
        // with the top at 4.3 below 4.7.
        EXPECT_GT((labels[1]->restPosition.y - (c.top + 0.4f)) * c.dir, 0.0f);
        t.Frames(90);  // the labels go
    }

    // Once they have gone, a label takes its own spot again.
    gm->ResetPegCombo();
    gm->IncreasePegCombo({0.0f, -2.0f, 0.0f});
    EXPECT_FLOAT_EQ(gm->pegPointsOnScreen.back()->transform().position().y, -1.8f);
}

TEST_F(AwardsTest, ALongShotStaysOnScreenAndPaysItsBonusWithBothSounds) {
    struct Case {
        float x;
        float shownX;
    };
    // Positions beyond 1.8 on either side are pulled back to 1.8, so 2.5 becomes 1.8, while 0.7 is
    // inside the range and stays.
    for (const Case& c : {Case{2.5f, 1.8f}, Case{-2.5f, -1.8f}, Case{0.7f, 0.7f}}) {
        SCOPED_TRACE(c.x);
        calls.clear();
        gm->AwardLongShot({c.x, 1.0f, 0.0f});

        ShotFeedback& shown = OnlyFeedback();
        const Vec3 at = shown.transform().position();
        EXPECT_FLOAT_EQ(at.x, c.shownX);
        EXPECT_FLOAT_EQ(at.y, 1.2f);
        EXPECT_FLOAT_EQ(at.z, -1.0f);
        EXPECT_EQ(shown.feedbackText->text(), "LONG SHOT\n+100");
        EXPECT_EQ(shown.feedbackText->fontSize, 4.0f);
        // The alpha is set to 1 before comparing because the label fades; only the tint is under
        // test.
        EXPECT_EQ(shown.feedbackText->color().WithAlpha(1.0f), kLongShot);
        // The list also fixes the order: points first, then the long shot's own sound, then the
        // general one.
        EXPECT_EQ(calls, (Calls{"AddScore 100 Bonus", "PlayLongShot", "PlaySpecialPegHit"}));
        // Lets this label go, since OnlyFeedback accepts just one in the next pass.
        t.Frames(90);
    }
    // Three long shots at 100 each.
    EXPECT_EQ(score->GetCurrentBonusScore(), 300);
}

TEST_F(AwardsTest, AStarPegAnnouncesTheShotPreviewWithoutPoints) {
    // The x of -3.0 is held at -1.8, the same limit a long shot has.
    gm->AwardPowerUp({-3.0f, 0.5f, 0.0f});

    ShotFeedback& shown = OnlyFeedback();
    EXPECT_FLOAT_EQ(shown.transform().position().x, -1.8f);
    EXPECT_EQ(shown.feedbackText->text(), "SHOT PREVIEW");
    EXPECT_EQ(shown.feedbackText->fontSize, 3.0f);
    EXPECT_EQ(shown.feedbackText->color().WithAlpha(1.0f), kPowerUp);
    // The log is shared with SpyScore, so a single entry also proves that AddScore was not called.
    EXPECT_EQ(calls, (Calls{"PlaySpecialPegHit"}));
    EXPECT_EQ(score->GetCurrentScore(), 0);
}

TEST_F(AwardsTest, TheStreakPaysAHundredPerCatchAndTheWaterStartsItAgain) {
    // As the barrel does: a catch after hitting pegs adds one; from two on, the bonus.
    std::vector<int> paid;
    // Plays one catch and notes how much bonus it paid. The log is cleared first, so afterwards it
    // holds the calls of the latest catch alone.
    auto catchBall = [&] {
        calls.clear();
        const int before = score->GetCurrentBonusScore();
        gm->AddConsecutiveBarrelShot();
        // The caller decides whether a bonus is due; a first catch adds to the streak but does not
        // ask for the award.
        if (gm->GetConsecutiveBarrelShots() > 1) gm->AwardVontraCombo({0.0f, -3.0f, 0.0f});
        paid.push_back(score->GetCurrentBonusScore() - before);
        t.Frames(90);
    };
    catchBall();
    catchBall();
    EXPECT_EQ(calls, (Calls{"AddScore 200 Bonus", "PlaySpecialPegHit"}));
    catchBall();
    // Without the reset the next two catches would pay 400 and 500 instead of 0 and 200.
    gm->ResetConsecutiveBarrelShots();  // a ball in the water
    catchBall();
    catchBall();
    // The bonus is 100 times the streak from the second catch on: 200 + 300 before the water and
    // 200 after it make 700.
    EXPECT_EQ(paid, (std::vector<int>{0, 200, 300, 0, 200}));
    EXPECT_EQ(score->GetCurrentBonusScore(), 700);

    // The streak stood at 2, so this makes it 3. No frames run afterwards, which keeps the label
    // on screen for the checks.
    gm->AddConsecutiveBarrelShot();
    gm->AwardVontraCombo({0.0f, -3.0f, 0.0f});
    ShotFeedback& shown = OnlyFeedback();
    EXPECT_EQ(shown.feedbackText->text(), "3X VONTRA COMBO\n+300");
    EXPECT_EQ(shown.feedbackText->color().WithAlpha(1.0f), kStreak);
    EXPECT_FLOAT_EQ(shown.transform().position().y, -2.8f);
}

TEST_F(AwardsTest, NoAwardChangesTheScoreOnceTheMatchHasEnded) {
    // One peg is counted while the match is still running, before the score to be kept is read.
    gm->IncreasePegCombo({});
    const int before = score->GetCurrentScore();
    gm->currentGameState = GameState::Ended;

    gm->IncreasePegCombo({});
    gm->AwardLongShot({});
    // Set directly to a streak that would pay 200 in play, so an unchanged score can only come
    // from the ended state.
    gm->consecutiveBarrelShots = 2;
    gm->AwardVontraCombo({});

    EXPECT_EQ(score->GetCurrentScore(), before);
}

TEST_F(AwardsTest, TheLabelListHoldsOnlyLabelsStillOnScreenThroughALongMatch) {
    // Ten shots of eight pegs each, counted 0.05 s apart with a second between shots.
    for (int shot = 0; shot < 10; ++shot) {
        gm->ResetPegCombo();
        for (int peg = 0; peg < 8; ++peg) {
            gm->IncreasePegCombo({0.0f, 0.0f, 0.0f});
            t.Frames(3);
        }
        t.Frames(80);
    }
    // Eighty labels have been through the list by now. Entries of labels that have gone must be
    // dropped by the end of this call, or the list would grow for the whole match.
    gm->IncreasePegCombo({});
    // The labels of the last shot have all gone by now: only the newest one is left.
    EXPECT_EQ(gm->pegPointsOnScreen.size(), 1u);
    // The remaining entry must also refer to a living label, not to one already destroyed.
    EXPECT_TRUE(gm->pegPointsOnScreen.front());
}

TEST_F(AwardsTest, RemovingTheLabelsTakesThemAwayOneByOneAndEmptiesTheList) {
    for (int peg = 0; peg < 4; ++peg)
        gm->IncreasePegCombo({});
    t.Frames(15);  // popped in

    // The routine runs up to its first wait at once, so the list is empty before any frame passes,
    // although the labels themselves are still on screen.
    gm->StartRoutine(gm->RemovePegPoints());
    EXPECT_TRUE(gm->pegPointsOnScreen.empty());

    // The frame by which each label has gone: 0.05 s (3 frames) apart, after its 0.15 s exit.
    std::vector<int> goneAt;
    // Stops once all four have gone, or after 30 frames (0.5 s) so that a label that stays cannot
    // hang the test.
    for (int frame = 1; frame <= 30 && goneAt.size() < 4; ++frame) {
        t.Frames(1);
        const std::size_t left = All<PegPoints>().size();
        // Adds one entry for each label that went in this frame. With two left and one entry so
        // far, one more is added; two going together would both get the same frame.
        while (goneAt.size() < 4 - left)
            goneAt.push_back(frame);
    }
    // An assertion that ends the test, because the lines below index into the list.
    ASSERT_EQ(goneAt.size(), 4u);
    // The first exit takes 0.15 s, which is 9 frames.
    EXPECT_NEAR(goneAt[0], 9, 1);
    for (std::size_t i = 1; i < goneAt.size(); ++i)
        EXPECT_NEAR(goneAt[i] - goneAt[i - 1], 3, 1) << i;
}

}  // namespace
}  // namespace hexpeg
