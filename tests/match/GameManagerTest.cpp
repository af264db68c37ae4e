// The match state machine and the shot cycle, against stand-ins for the managers around it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "board/Peg.h"
#include "board/PegManager.h"
#include "hud/BallsManager.h"
#include "hud/ResultsManager.h"
#include "hud/ScoreManager.h"
#include "hud/StatusManager.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "screens/PauseScreenManager.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

using Calls = std::vector<std::string>;

// Every stand-in writes what it was asked into one list, so tests read the order of calls.
struct CallLog {
    Calls calls;
    // Entry i is the frame in which calls[i] was made. The two lists are filled and cleared
    // together so that their indices keep matching.
    std::vector<uint64_t> frames;
    void Add(std::string what) {
        calls.push_back(std::move(what));
        frames.push_back(Time::frameCount());
    }
    void Clear() {
        calls.clear();
        frames.clear();
    }
};
CallLog* gLog = nullptr;

// None of these forward to Canon; the tests only need to know that the line was asked to change.
struct SpyCanon : Canon {
    void ChangeLineColor() override { gLog->Add("ChangeLineColor"); }
    void RevertLineColor() override { gLog->Add("RevertLineColor"); }
    void UpdatePrediction() override { gLog->Add("UpdatePrediction"); }
};
// Starting is only logged, so no countdown begun this way can run out in the middle of a test.
// Stopping is logged and also carried out.
struct SpyTimer : TimerManager {
    void StarTimer() override { gLog->Add("StarTimer"); }
    void StopTimer() override {
        gLog->Add("StopTimer");
        TimerManager::StopTimer();
    }
};
// Only logs the points; the totals are not kept up, so tests here check calls and not scores.
struct SpyScore : ScoreManager {
    void AddScore(int points, ScoreType type) override {
        static const char* names[] = {"Hex", "Peg", "Clear", "Bonus"};
        gLog->Add("AddScore " + std::to_string(points) + " " + names[static_cast<int>(type)]);
    }
};
struct SpyStatus : StatusManager {
    void SetupLevelClear(int balls) override {
        gLog->Add("SetupLevelClear " + std::to_string(balls));
    }
};
struct SpyPause : PauseScreenManager {
    void SetupPause() override { gLog->Add("SetupPause"); }
};
// The name in the entry lets a test see which peg came back and in what order. The peg itself is
// left unchanged.
struct SpyPeg : Peg {
    void RespawnPeg() override { gLog->Add("RespawnPeg " + entity().name()); }
};

// Stands in for the cannon's line retraction: counts the frames it runs.
Routine Ticker(int* ticks) {
    for (;;) {
        // Counts when it first runs and then once a frame until it is stopped. The counter has to
        // outlive the routine.
        ++*ticks;
        co_await NextFrame{};
    }
}

// Builds one match with three pegs, three balls and logging managers. Tests drive it through
// GameManager and read the result from the log, the states and the results screen.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog = &log;
        gm = &scene.CreateEntity("Match").AddComponent<GameManager>();

        canon = &scene.CreateEntity("Canon").AddComponent<SpyCanon>();
        ghost = &scene.CreateEntity("GhostBall", &canon->entity());
        // The ghost ball and the line start hidden, so a test can see when a state shows them.
        ghost->SetActive(false);
        canon->ghostBallTrans = &ghost->transform();
        line = &canon->entity().AddComponent<LineRenderer>();
        line->SetEnabled(false);
        canon->lineRenderer = line;
        gm->canon = canon;

        Entity& ballEntity = scene.CreateEntity("Ball");
        ball = &ballEntity.AddComponent<Ball>();
        ball->body2D = &ballEntity.AddComponent<Rigidbody2D>();
        gm->ballInitialPosition = {0.5f, 4.5f};

        pegs = &scene.CreateEntity("Board").AddComponent<PegManager>();
        for (const char* name : {"a", "b", "c"}) {
            SpyPeg& peg = scene.CreateEntity(name, &pegs->entity()).AddComponent<SpyPeg>();
            // The same pegs go into the fixture's list and the manager's, in the same order, so
            // board[0] is "a" in both.
            board.push_back(&peg);
            pegs->pegs.emplace_back(peg);
        }

        balls = &scene.CreateEntity("Balls").AddComponent<BallsManager>();
        balls->currentBallAmount = 3;
        scene.CreateEntity("Timer").AddComponent<SpyTimer>();
        scene.CreateEntity("Score").AddComponent<SpyScore>();
        scene.CreateEntity("Status").AddComponent<SpyStatus>();

        Entity& pauseEntity = scene.CreateEntity("Pause");
        gm->pauseScreenManager = &pauseEntity.AddComponent<SpyPause>();

        Entity& audioEntity = scene.CreateEntity("Audio");
        audio = &audioEntity.AddComponent<AudioManager>();
        audio->pegsSource = &audioEntity.AddComponent<AudioSource>();

        results = &scene.CreateEntity("Results");
        gm->resultsManager = &results->AddComponent<ResultsManager>();
        // The results start inactive; their becoming active is the sign the tests wait for at the
        // end of a match.
        results->SetActive(false);
    }
    void TearDown() override { gLog = nullptr; }

    // Runs frames until `done` holds; returns how many it took, or -1 after `limit`.
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int n = 1; n <= limit; ++n) {
            // A frame runs before the first check, so a condition that already holds gives 1 and
            // not 0.
            t.Frames(1);
            if (done()) return n;
        }
        return -1;
    }
    int FramesUntilState(GameState state) {
        return FramesUntil([&] { return gm->currentGameState == state; });
    }
    // Sets the flags directly, with no ball or collision involved.
    void HitEveryPeg() {
        for (SpyPeg* peg : board)
            peg->hit = true;
    }

    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    CallLog log;
    GameManager* gm = nullptr;
    SpyCanon* canon = nullptr;
    Entity* ghost = nullptr;
    LineRenderer* line = nullptr;
    Ball* ball = nullptr;
    PegManager* pegs = nullptr;
    std::vector<SpyPeg*> board;
    BallsManager* balls = nullptr;
    AudioManager* audio = nullptr;
    Entity* results = nullptr;
};

TEST_F(GameManagerTest, EachStateRunsItsOwnEntryActions) {
    struct Case {
        GameState state;
        int turnsBefore;
        Calls calls;
        int turnsAfter;
        bool aimShown;
    };
    // Power-up turns left over choose ChangeLineColor, none choose RevertLineColor. Setting the
    // ball in motion uses up one turn, 2 to 1, but does not go below 0.
    const Case cases[] = {
        {GameState::AbleToShoot, 1, {"ChangeLineColor", "UpdatePrediction", "StarTimer"}, 1, true},
        {GameState::AbleToShoot, 0, {"RevertLineColor", "UpdatePrediction", "StarTimer"}, 0, true},
        {GameState::BallInMovement, 2, {}, 1, false},
        {GameState::BallInMovement, 0, {}, 0, false},
        {GameState::Evaluating, 1, {}, 1, false},
        {GameState::Ended, 1, {}, 1, false},
        {GameState::Paused, 1, {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The same objects serve all the cases, so turns, aim and log are put back each time;
        // otherwise a case would inherit what the last one showed.
        canon->powerUpTurns = c.turnsBefore;
        ghost->SetActive(false);
        line->SetEnabled(false);
        log.Clear();

        gm->SetGameState(c.state);

        EXPECT_EQ(gm->currentGameState, c.state);
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(canon->powerUpTurns, c.turnsAfter);
        EXPECT_EQ(ghost->activeSelf(), c.aimShown);
        EXPECT_EQ(line->enabled(), c.aimShown);
    }
}

TEST_F(GameManagerTest, ResetWithBallsLeftReturnsTheBallBringsPegsBackAndOffersTheNextShot) {
    gm->SetGameState(GameState::AbleToShoot);
    gm->SetGameState(GameState::BallInMovement);
    int ticks = 0;
    // Takes the place of the running retraction, so the reset has something to stop and the
    // counter shows whether it did.
    canon->waitToHideRoutine = canon->StartRoutine(Ticker(&ticks));
    // The z of 0.7 is there to show that the reset also brings depth back to 0, not just x and y.
    ball->transform().SetLocalPosition({1.0f, -3.0f, 0.7f});
    // Registered as b before a, the reverse of board order, so the log shows that pegs return in
    // the order they were added.
    gm->AddPegToSpawnAgain(*board[1]);
    gm->AddPegToSpawnAgain(*board[0]);
    t.Frames(3);
    // Drops the entries from the first offered shot, leaving only what the reset causes.
    log.Clear();

    gm->ResetBallPosition();

    // An empty handle means the routine is no longer running.
    EXPECT_FALSE(canon->waitToHideRoutine);
    // A static body is not moved by gravity, so the ball stays where it was put.
    EXPECT_EQ(ball->body2D->bodyType(), RigidbodyType2D::Static);
    EXPECT_EQ(ball->transform().localPosition(), Vec3(0.5f, 4.5f, 0.0f));
    EXPECT_EQ(log.calls, (Calls{"StopTimer", "RespawnPeg b", "RespawnPeg a"}));
    EXPECT_TRUE(gm->pegsToSpawnAgain.empty());
    EXPECT_EQ(gm->currentGameState, GameState::BallInMovement) << "evaluating the shot";

    const int ticksAtReset = ticks;
    const int frames = FramesUntilState(GameState::AbleToShoot);
    // The evaluation takes 0.5 s, 30 frames at 60 a second, with one frame of slack either way.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);
    EXPECT_EQ(ticks, ticksAtReset) << "the line retraction was stopped";
    EXPECT_EQ(log.calls, (Calls{"StopTimer", "RespawnPeg b", "RespawnPeg a", "RevertLineColor",
                                "UpdatePrediction", "StarTimer"}));
}

TEST_F(GameManagerTest, ResetAfterTheLastBallKeepsStuckPegsAwayAndOpensTheResults) {
    balls->currentBallAmount = 0;
    // Values that differ from a fresh start, so the reset of the combo and the pitch can be seen
    // later.
    audio->pegCombo = 9;
    audio->pegsSource->SetPitch(2.0f);
    gm->AddPegToSpawnAgain(*board[2]);

    gm->ResetBallPosition();

    EXPECT_EQ(log.calls, (Calls{"StopTimer"})) << "the countdown stops, no peg comes back";
    // The peg is still on the list: with no ball left, nothing is taken off it.
    EXPECT_EQ(gm->pegsToSpawnAgain.size(), 1u);
    const int toEvaluating = FramesUntilState(GameState::Evaluating);
    EXPECT_GE(toEvaluating, 29);
    EXPECT_LE(toEvaluating, 31);
    EXPECT_FALSE(results->activeSelf());
    // The combo is still untouched in Evaluating; it is cleared only by the time the results open.
    EXPECT_EQ(audio->pegCombo, 9);

    const int toResults = FramesUntil([&] { return results->activeSelf(); });
    // The results follow one second, about 60 frames, after Evaluating begins.
    EXPECT_GE(toResults, 59);
    EXPECT_LE(toResults, 61);
    EXPECT_EQ(audio->pegCombo, 0);
    EXPECT_EQ(audio->pegsSource->pitch(), 1.0f);
    EXPECT_EQ(gm->currentGameState, GameState::Evaluating);
    EXPECT_EQ(log.calls, (Calls{"StopTimer"})) << "no shot was offered";
}

TEST_F(GameManagerTest, TimeUpInFlightStopsTheBallEmptiesTheSupplyAndEvaluatesBeforeTheEnd) {
    // The ball row as the HUD shows it: three of five icons and the count.
    for (int i = 0; i < 5; ++i)
        balls->ballsUI.emplace_back(scene.CreateEntity("Icon" + std::to_string(i)));
    balls->ballAmountText = &scene.CreateEntity("Amount").AddComponent<Text>();
    // Goes through the manager rather than setting the field, so the icons and the text start out
    // agreeing with the count.
    balls->SetupBallAmount(3);
    gm->SetGameState(GameState::BallInMovement);
    ball->transform().SetLocalPosition({2.0f, -1.0f, 0.0f});
    log.Clear();

    // Everything checked directly below has happened within this call, before another frame runs.
    gm->SetGameState(GameState::TimeUp);

    EXPECT_EQ(gm->currentGameState, GameState::TimeUp);
    EXPECT_EQ(balls->currentBallAmount, 0);
    EXPECT_EQ(balls->ballAmountText->text(), "x0") << "the row shows the supply the banner ends";
    for (const Ref<Entity>& icon : balls->ballsUI)
        EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(ball->body2D->bodyType(), RigidbodyType2D::Static);
    EXPECT_EQ(ball->transform().localPosition(), Vec3(0.5f, 4.5f, 0.0f));
    EXPECT_EQ(log.calls, (Calls{"StopTimer"}));
    // Time running out leads through the same waits as a last ball: 0.5 s to Evaluating, then 1 s
    // to the results.
    EXPECT_NEAR(FramesUntilState(GameState::Evaluating), 30, 1);
    EXPECT_NEAR(FramesUntil([&] { return results->activeSelf(); }), 60, 1);
}

struct BoardClearCase {
    int ballsLeft;
    Calls calls;      // after the reset's own StopTimer
    // With two balls left: 30 + 120 + 2 x 18 + 30 = 216 frames. With none, the first wait falls
    // away and no ball is paid: 120 + 30 = 150.
    int framesToEnd;  // from the reset to Evaluating
};
// GoogleTest finds this by argument lookup and uses it to show the parameter in its messages,
// instead of raw bytes.
void PrintTo(const BoardClearCase& c, std::ostream* os) {
    *os << c.ballsLeft << " balls left";
}

// Joins the fixture with the parameter, so each case gets a fresh match.
class BoardClearTest : public GameManagerTest,
                       public ::testing::WithParamInterface<BoardClearCase> {};

TEST_P(BoardClearTest, AwardsTheClearTurnsBallsIntoBonusAndEndsWithoutAnotherShot) {
    const BoardClearCase& c = GetParam();
    balls->currentBallAmount = c.ballsLeft;
    HitEveryPeg();
    // The last peg is left unhit but made of metal, so the board counts as cleared only if metal
    // is passed over.
    board[2]->pegMaterial = PegMaterial::Metal;  // metal never needs clearing
    board[2]->hit = false;
    const uint64_t resetFrame = Time::frameCount();

    gm->ResetBallPosition();

    bool offeredAShot = false;
    const int frames = FramesUntil([&] {
        // Checked in each frame, since a shot offered only briefly would no longer show in the
        // final state.
        offeredAShot |= gm->currentGameState == GameState::AbleToShoot;
        return gm->currentGameState == GameState::Evaluating;
    });
    EXPECT_FALSE(offeredAShot);
    EXPECT_NEAR(frames, c.framesToEnd, 2);
    Calls expected{"StopTimer"};
    // The StopTimer of the reset comes first, which shifts the case's own calls up by one place.
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(log.calls, expected);
    // In the log, entry 1 is the clear bonus and entries 3 and 4 are the two ball bonuses. The
    // case without balls has no such entries, so indexing them there would run past the end.
    if (c.ballsLeft == 2) {
        // 2 s after the clear, then one ball every 0.3 s.
        EXPECT_NEAR(static_cast<double>(log.frames[3] - log.frames[1]), 120, 1);
        EXPECT_NEAR(static_cast<double>(log.frames[4] - log.frames[3]), 18, 1);
        EXPECT_NEAR(static_cast<double>(log.frames[1] - resetFrame), 30, 1);
    }
    EXPECT_NEAR(FramesUntil([&] { return results->activeSelf(); }), 60, 1);
}

INSTANTIATE_TEST_SUITE_P(
    BallsLeft, BoardClearTest,
    ::testing::Values(
        // Evaluation 0.5 s, clear, 2 s, two balls 0.3 s apart, final evaluation 0.5 s.
        BoardClearCase{
            2,
            {"AddScore 500 Clear", "SetupLevelClear 2", "AddScore 500 Bonus", "AddScore 500 Bonus"},
            216},
        // The last ball: the clear is found at the reset itself, with no ball bonus.
        BoardClearCase{0, {"AddScore 500 Clear", "SetupLevelClear 0"}, 150}),
    [](const ::testing::TestParamInfo<BoardClearCase>& info) {
        // The name of a case may hold only letters, digits and underscores, so it reads "2Left" or
        // "0Left".
        return std::to_string(info.param.ballsLeft) + "Left";
    });

TEST_F(GameManagerTest, PausingTwiceKeepsTheFirstStateAndUnpausingRunsNoEntryActions) {
    gm->SetGameState(GameState::AbleToShoot);
    log.Clear();

    gm->PauseGame();
    // The second call must not store Paused as the earlier state, or unpausing would lead straight
    // back into the pause.
    gm->PauseGame();

    EXPECT_EQ(gm->currentGameState, GameState::Paused);
    EXPECT_EQ(gm->previousGameState, GameState::AbleToShoot);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // One entry for two calls: the second pause does nothing at all.
    EXPECT_EQ(log.calls, (Calls{"SetupPause"}));

    gm->UnPauseGame();

    // The state is put back without going through its entry actions. Otherwise StarTimer would be
    // logged again and the countdown would begin anew.
    EXPECT_EQ(gm->currentGameState, GameState::AbleToShoot);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(log.calls, (Calls{"SetupPause"})) << "the countdown simply goes on";
}

TEST_F(GameManagerTest, NoPauseOnceTheResultsAreUp) {
    gm->currentGameState = GameState::Evaluating;
    // The open results screen is what this case adds to Evaluating, and it has to block the pause.
    results->SetActive(true);
    log.Clear();

    gm->PauseGame();

    EXPECT_EQ(gm->currentGameState, GameState::Evaluating);
    // Time keeps its normal speed as well, so a refused pause does not freeze the game.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(GameManagerTest, APauseDuringTheEvaluationHoldsItUntilPlayResumes) {
    gm->ResetBallPosition();
    // Uses up 10 of the evaluation's 30 frames before the pause.
    t.Frames(10);
    gm->PauseGame();
    // Far longer than the rest of the evaluation, so a wait that ignored the time scale would have
    // ended by now.
    t.Frames(200);
    EXPECT_EQ(gm->currentGameState, GameState::Paused);
    EXPECT_EQ(gm->previousGameState, GameState::BallInMovement);

    gm->UnPauseGame();
    // Only the remaining 20 frames are waited for; the evaluation goes on and does not start over.
    EXPECT_NEAR(FramesUntilState(GameState::AbleToShoot), 20, 1);
}

TEST_F(GameManagerTest, EndMatchOpensTheResultsAfterOneSecondOfScaledTime) {
    // Stopped before EndMatch is called, so none of its second can pass early.
    Time::SetTimeScale(0.0f);
    gm->EndMatch();
    // Two seconds of frames with no scaled time in them: the results must stay closed.
    t.Frames(120);
    EXPECT_FALSE(results->activeSelf());
    Time::SetTimeScale(1.0f);
    // The full second is still ahead once time runs again, which makes 60 frames.
    EXPECT_NEAR(FramesUntil([&] { return results->activeSelf(); }), 60, 1);
}

}  // namespace
}  // namespace hexpeg
