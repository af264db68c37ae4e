// The tournament link: launch, match begin, scene loads, submission with retry, abort.
#include <gtest/gtest.h>

#include <memory>

#include "hud/ResultsManager.h"
#include "match/GameController.h"
#include "match/VontraManager.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/TestTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Only its score is read here: the results screen's own routine (which would submit on its
// own) stays out of these tests.
struct FixedScoreResults : ResultsManager {
    void OnEnable() override {}
};

// Home is an empty scene and Main holds a results screen with the score 1234. The tests drive
// launch, play and submission through the bridge and the platform, then read the outcome from the
// backend's recorded calls and the captured log.
class VontraManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared with the platform, so the test can order failures and read calls on the very
        // object that the platform talks to.
        backend = std::make_shared<TestTournamentBackend>();
        TournamentPlatform::SetBackend(backend);
        SceneManager::Register("Home", [](Scene&) {});
        SceneManager::Register("Main", [](Scene& s) {
            s.CreateEntity("Results").AddComponent<FixedScoreResults>().finalScore = 1234;
        });
        SceneManager::LoadScene("Home");
        // Made in Home, as a launch starts there. The pointer is kept to check that Instance() is
        // still this same object after scene loads.
        vontra =
            &SceneManager::GetActiveScene()->CreateEntity("Vontra").AddComponent<VontraManager>();
    }
    test::TestApp t;
    LogCapture log;
    std::shared_ptr<TestTournamentBackend> backend;
    VontraManager* vontra = nullptr;
};

TEST_F(VontraManagerTest, LaunchPlayLoadsMainAndExitLoadsHomeWithTheLogLinesInOrder) {
    vontra->LaunchVontra();
    EXPECT_EQ(backend->lobbyMusic(), "bgMusic.ogg");
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    ASSERT_TRUE(TournamentPlatform::Play());
    t.Frames(4);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(VontraManager::Instance(), vontra) << "the bridge survives the load";
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"Start Scene Load", "Finish Scene Load"}));

    // Leaving takes two steps: back to the lobby first, and Exit from there loads Home.
    TournamentPlatform::ReturnToPlatform();
    ASSERT_TRUE(TournamentPlatform::Exit());
    t.Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Home");
    EXPECT_EQ(VontraManager::Instance(), vontra);
}

TEST_F(VontraManagerTest, EveryLaunchMakesAFreshControllerAndAnyParametersLoadMain) {
    // No parameters, values that are negative or not numbers, and empty or control-character
    // names: none of them may keep Main from loading.
    const std::map<std::string, std::string> maps[] = {
        {}, {{"Match Time", "-5"}, {"Difficulty", "not a number"}}, {{"", ""}, {"\n", "\x01"}}};
    for (const auto& parameters : maps) {
        TournamentPlatform::SetGameParameters(parameters);
        vontra->LaunchVontra();
        ASSERT_TRUE(TournamentPlatform::Play());
        t.Frames(3);
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
        TournamentPlatform::ReturnToPlatform();
        ASSERT_TRUE(TournamentPlatform::Exit());
        t.Frames(2);
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Home");
    }
    // One call for each of the three launches; a controller reused from an earlier launch would
    // leave fewer.
    EXPECT_EQ(backend->CountCalls("SetLobbyMusic"), 3);
}

TEST_F(VontraManagerTest, ThreeFailuresGiveThreeWarningsOneResultsViewAndAFourthTry) {
    vontra->LaunchVontra();
    TournamentPlatform::Play();
    t.Frames(3);
    // The first three tries fail and the fourth goes through, hence four submissions but a single
    // stored score.
    backend->FailNextSubmissions(3, "database is locked");
    // Drops the lines of the scene load, so the counts below cover this submission alone.
    log.Clear();
    vontra->TryToSubmitScore();
    // Each failure arrives a frame later and retries 0.5 s (30 frames) after it.
    t.Frames(1 + 3 * 31 + 2);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>(3, "Fail: database is locked")));
    EXPECT_EQ(backend->CountCalls("ShowResults 1234"), 1) << "once per failing score, not per try";
    EXPECT_EQ(backend->CountCalls("SubmitScore"), 4);
    EXPECT_EQ(backend->scores().size(), 1u);
    const auto infos = log.Texts(LogLevel::Info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "SUBMITTING: 1234"), 4);
    EXPECT_EQ(infos.back(), "Success");
    EXPECT_TRUE(vontra->submissions().empty());
}

// The score has to be taken when it is first submitted. By the time of the retries Home is loaded
// and there is no ResultsManager left to read it from.
TEST_F(VontraManagerTest, ARetryAtHomeSubmitsTheScoreOfItsMatchNotZero) {
    vontra->LaunchVontra();
    TournamentPlatform::Play();
    t.Frames(3);
    backend->FailNextSubmissions(5, "database is locked");
    vontra->TryToSubmitScore();
    // Long enough for the first failure to arrive, too short for a retry, so all five retries
    // happen after the player has left.
    t.Frames(2);
    // The player leaves: lobby, then Home; the results screen and its score are gone.
    TournamentPlatform::ReturnToPlatform();
    ASSERT_TRUE(TournamentPlatform::Exit());
    t.Frames(2);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Home");
    ASSERT_EQ(ResultsManager::Instance(), nullptr);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Closed)
        << "no results view over Home";
    // Five retries of 31 frames take 155; these 186 leave room for the sixth try to succeed.
    t.Frames(6 * 31);
    EXPECT_EQ(backend->CountCalls("SubmitScore 1 1234"), 6);
    EXPECT_EQ(backend->CountCalls("SubmitScore 1 0"), 0);
    EXPECT_EQ(backend->scores(), (std::map<int64_t, int32_t>{{1, 1234}}));
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Closed);
}

TEST_F(VontraManagerTest, ARetryRunsOnRealTimeWhileTheMatchStaysPaused) {
    vontra->LaunchVontra();
    TournamentPlatform::Play();
    t.Frames(3);
    backend->FailNextSubmissions(1, "full");
    // At scale 0 a wait in game time would never end, so the second submission below proves that
    // the retry counts real time.
    Time::SetTimeScale(0.0f);
    vontra->TryToSubmitScore();
    t.Frames(1);
    EXPECT_EQ(backend->CountCalls("ShowResults"), 1) << "the results show at once";
    t.Frames(31);
    EXPECT_EQ(backend->CountCalls("SubmitScore"), 2);
    EXPECT_EQ(backend->scores(), (std::map<int64_t, int32_t>{{1, 1234}}));
}

TEST_F(VontraManagerTest, AnOldScoreKeepsRetryingIntoItsOwnMatchWhileTheNextIsPlayed) {
    vontra->LaunchVontra();
    TournamentPlatform::Play();
    t.Frames(3);
    // One failure comes before the player leaves and two after the next match has begun; the
    // fourth try succeeds within the 93 frames below.
    backend->FailNextSubmissions(3, "disk full");
    vontra->TryToSubmitScore();
    t.Frames(5);  // failed once; a retry waits
    TournamentPlatform::ReturnToPlatform();
    TournamentPlatform::Play();  // the next match begins before the retry
    t.Frames(3 * 31);
    // Scores are keyed by match: the 1234 must sit under match 1 although a second match is open
    // when it is stored.
    EXPECT_EQ(backend->scores(), (std::map<int64_t, int32_t>{{1, 1234}}))
        << "the old score is stored for its own match, never for the new one";
    EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Playing) << "the new match is open";
    EXPECT_TRUE(vontra->submissions().empty());
}

TEST_F(VontraManagerTest, ARefusalForGoodEndsTheRetries) {
    vontra->LaunchVontra();
    TournamentPlatform::Play();
    t.Frames(3);
    // Aborted behind the bridge's back, so the submission is refused for a reason that no retry
    // can change.
    TournamentPlatform::AbortMatch();
    log.Clear();
    vontra->TryToSubmitScore();
    // Room for three retries at 31 frames each; a single warning therefore means that none was
    // made.
    t.Frames(100);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Fail: the match was aborted"}));
    EXPECT_EQ(backend->CountCalls("ShowResults"), 1);
    EXPECT_TRUE(vontra->submissions().empty());
}

TEST_F(VontraManagerTest, AbortLogsAndEndsTheMatchWithoutAScore) {
    vontra->LaunchVontra();
    TournamentPlatform::Play();
    t.Frames(3);
    // Without this the two scene-load lines would stand before ABORT in the exact list below.
    log.Clear();
    vontra->AbortMatch();
    EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"ABORT"}));
    EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Aborted);
    EXPECT_TRUE(backend->scores().empty());
}

}  // namespace
}  // namespace hexpeg
