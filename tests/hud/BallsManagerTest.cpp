// The ball supply: icons used from the end of the row, the text, the board-clear count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hud/BallsManager.h"
#include "hud/ScoreManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Checks the row of ball icons, the count text and the end-of-board bonus by stepping exact
// numbers of frames, 60 to a second. The count and its text change at once while an icon shrinks
// first and is hidden later, so tests look both right after a call and some frames on. Icons are
// used up from index 0: with n balls, the last n of the seven are shown. The bonus routine takes
// the remaining icons in the same order and adds to the score, and the spy records its sounds.
struct SpyAudio : AudioManager {
    std::vector<std::string> calls;
    void PlayBubbleHit() override { calls.push_back("bubble"); }
};

class BallsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = &scene.CreateEntity("Audio").AddComponent<SpyAudio>();
        // Starts away from 0, so the board-clear test can see that counting resets it.
        audio->pegCombo = 5;
        score = &scene.CreateEntity("Score").AddComponent<ScoreManager>();
        Entity& hud = scene.CreateEntity("BallsHUD");
        balls = &hud.AddComponent<BallsManager>();
        // The two lists run in parallel: index i must be the entity and the transform of the same
        // icon.
        for (int i = 0; i < 7; ++i) {
            Entity& icon = scene.CreateEntity("Ball" + std::to_string(i), &hud);
            balls->ballsUI.emplace_back(icon);
            balls->ballsUITrans.emplace_back(icon.transform());
        }
        amount = &scene.CreateEntity("Amount", &hud).AddComponent<Text>();
        balls->ballAmountText = amount;
        // Lets the components' first-frame work finish before a test calls them.
        t.Frames(1);
    }

    // Which icons are shown, as a string of 0 and 1 (index 0 first).
    std::string Shown() const {
        std::string s;
        for (const Ref<Entity>& icon : balls->ballsUI)
            s += icon->activeSelf() ? '1' : '0';
        return s;
    }
    float IconScale(int i) const { return balls->ballsUITrans[i]->localScale().x; }

    // Declared first, as members are initialised in this order and the app must exist before
    // CreateScene runs.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    SpyAudio* audio = nullptr;
    ScoreManager* score = nullptr;
    BallsManager* balls = nullptr;
    Text* amount = nullptr;
};

TEST_F(BallsManagerTest, AShotTakesTheLowestShownIconAndACatchBringsItBack) {
    balls->SetupBallAmount(7);
    EXPECT_EQ(Shown(), "1111111");
    EXPECT_EQ(amount->text(), "x7");

    // With 7 balls, index 7 - 7 = 0 goes. The shrink lasts 12 frames, so frame 6 is halfway and
    // frame 13 is past the end.
    balls->RemoveBall();
    EXPECT_EQ(amount->text(), "x6");
    t.Frames(6);
    EXPECT_GT(IconScale(0), 0.0f) << "shrinks over 0.2 s";
    EXPECT_LT(IconScale(0), 1.0f);
    t.Frames(7);
    EXPECT_EQ(Shown(), "0111111");
    EXPECT_EQ(balls->currentBallAmount, 6);

    balls->AddBall();
    EXPECT_EQ(amount->text(), "x7");
    EXPECT_EQ(Shown(), "1111111");
    t.Frames(13);
    EXPECT_FLOAT_EQ(IconScale(0), 1.0f);
}

TEST_F(BallsManagerTest, AReturnedBallIsNotHiddenByTheShrinkStillRunning) {
    balls->SetupBallAmount(7);
    balls->RemoveBall();
    t.Frames(3);
    // Only three frames into a shrink of twelve. If the shrink kept running it would hide the icon
    // at its end, and the thirty frames that follow would show it.
    balls->AddBall();
    t.Frames(30);
    EXPECT_EQ(Shown(), "1111111");
    EXPECT_FLOAT_EQ(IconScale(0), 1.0f);
}

TEST_F(BallsManagerTest, StartingAmountsAgainstTheRowOfIcons) {
    struct Case {
        int amount;
        const char* shown;
        const char* text;
        const char* afterShot;  // icons after one shot has shrunk away
    };
    // With 5 balls the first 7 - 5 = 2 icons are off and the shot takes index 2. With 9 a shot
    // leaves 8, still more than the row holds.
    const Case cases[] = {
        {5, "0011111", "x5", "0001111"},
        {7, "1111111", "x7", "0111111"},
        {0, "0000000", "x0", "0000000"},
        // More balls than icons: every icon shows, the text keeps the count, and shots take
        // icons only once the count is within the row.
        {9, "1111111", "x9", "1111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        balls->SetupBallAmount(c.amount);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(amount->text(), c.text);
        if (c.amount > 0) {
            balls->RemoveBall();
            t.Frames(15);
            EXPECT_EQ(Shown(), c.afterShot);
        }
        // Back to full size, so one case's shrink does not carry into the next.
        for (const Ref<Transform>& icon : balls->ballsUITrans)
            icon->SetLocalScale({1, 1, 1});
    }
    // The counts 8 and 7 leave the row whole; the shot from 7 to 6 is the first to take an icon.
    balls->SetupBallAmount(9);
    balls->RemoveBall();
    balls->RemoveBall();
    t.Frames(15);
    EXPECT_EQ(Shown(), "1111111") << "7 left: the whole row";
    balls->RemoveBall();
    t.Frames(15);
    EXPECT_EQ(Shown(), "0111111") << "from there the row follows the count";
    EXPECT_EQ(amount->text(), "x6");
}

TEST_F(BallsManagerTest, ABoardClearCountsEachBallIntoABonusThenReports) {
    balls->SetupBallAmount(7);
    for (int i = 0; i < 4; ++i)
        balls->RemoveBall();
    t.Frames(15);
    ASSERT_EQ(Shown(), "0000111");

    int finished = 0;
    balls->FinishCountingRemaniningBalls = [&] { ++finished; };
    balls->StartRoutine(balls->CountRemainingBallsRoutine());
    // The wait is 120 frames: 119 must show nothing, and one more brings the first bonus.
    t.Frames(119);
    EXPECT_EQ(score->GetCurrentBonusScore(), 0) << "2 s of scaled time first";
    t.Frames(1);
    EXPECT_EQ(score->GetCurrentBonusScore(), 500);
    EXPECT_EQ(audio->calls, std::vector<std::string>{"bubble"});
    EXPECT_EQ(audio->pegCombo, 0) << "each ball sounds at the base pitch";
    // Fifteen frames cover the shrink, and three more make the 18 frames to the next ball. Three
    // balls give 3 x 500 = 1500, and a last wait of 18 frames comes before the report.
    t.Frames(15);
    EXPECT_EQ(Shown(), "0000011") << "the lowest shown icon goes first";
    t.Frames(3);
    EXPECT_EQ(score->GetCurrentBonusScore(), 1000) << "0.3 s apart";
    t.Frames(18);
    EXPECT_EQ(score->GetCurrentBonusScore(), 1500);
    EXPECT_EQ(finished, 0);
    t.Frames(18);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Shown(), "0000000");
    EXPECT_EQ(balls->currentBallAmount, 3) << "the count keeps its value";
    EXPECT_EQ(amount->text(), "x3");
    EXPECT_EQ(audio->calls.size(), 3u);
}

TEST_F(BallsManagerTest, ABoardClearWithNoBallLeftReportsAfterTheWait) {
    balls->SetupBallAmount(0);
    int finished = 0;
    balls->FinishCountingRemaniningBalls = [&] { ++finished; };
    balls->CountRemainingBalls();
    t.Frames(119);
    EXPECT_EQ(finished, 0);
    // With nothing to count there is no 0.3 s step, so the report comes on frame 120 itself.
    t.Frames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(score->GetCurrentBonusScore(), 0);
}

TEST_F(BallsManagerTest, SetupPopsTheElementsBackToTheirLayoutInRealTime) {
    Entity& hud = scene.CreateEntity("Elements");
    BallsManager& setup = hud.AddComponent<BallsManager>();
    Entity& row = scene.CreateEntity("Row", &hud);
    // Set before the first frame, which takes this layout as the target and then hides the row.
    row.transform().SetLocalScale({1.5f, 1.5f, 1.0f});
    row.transform().SetLocalEulerAngles({0.0f, 0.0f, 12.0f});
    CanvasGroup& group = row.AddComponent<CanvasGroup>();
    setup.elementsTransforms.emplace_back(row.transform());
    setup.elementsCanvasGroups.emplace_back(group);
    t.Frames(1);
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_EQ(row.transform().localScale().x, 0.0f);
    // 330 is -30 degrees read from 0 to 360; the pop-in turns the row from there to 12.
    EXPECT_NEAR(row.transform().localEulerAngles().z, 330.0f, 1e-3f);

    int finished = 0;
    setup.FinishSetup = [&] { ++finished; };
    // Scaled time now stands still, so only waits on real time can end. The 0.05 s before the
    // report is three frames.
    Time::SetTimeScale(0.0f);
    setup.AnimateSetup();
    EXPECT_EQ(audio->calls.size(), 1u);
    t.Frames(2);
    EXPECT_EQ(finished, 0);
    t.Frames(1);
    EXPECT_EQ(finished, 1) << "0.05 s of real time after the last element";
    // The time scale is global, so it must be put back for whatever runs next.
    Time::SetTimeScale(1.0f);
    t.Frames(15);
    EXPECT_NEAR(group.alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(row.transform().localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(row.transform().localEulerAngles().z, 12.0f, 1e-3f);
}

}  // namespace
}  // namespace hexpeg
