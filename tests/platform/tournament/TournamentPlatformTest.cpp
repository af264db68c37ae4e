// The platform's flow: matches from the lobby, notifications on later frames, submissions
// that fail and are retried, bad stores, and an engine that goes away with work queued.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "StoreFiles.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/TestTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

using Screen = TournamentPlatform::Screen;

/// Plays the game's part: loads "Main" on match begin and "Home" on exit, as the game does.
struct RecordingDelegate : MatchDelegate {
    // The event text carries the frame number, so a test can check when the notification came and
    // not just that it came. The parameters are replaced rather than merged, so after a second
    // match the map holds what that match was given and nothing of the first.
    void MatchWillBegin(const TournamentMatch& match) override {
        events.push_back("begin " + std::to_string(match.id) + " @" + Frame());
        parameters = match.gameParameters;
        SceneManager::LoadScene("Main");
    }
    void PlatformWillExit() override {
        events.push_back("exit @" + Frame());
        SceneManager::LoadScene("Home");
    }
    void ProgressionRoomEntered() override { events.push_back("room"); }
    // Static, so Submission and HandingOver can stamp their own entries without holding a
    // RecordingDelegate. The count reads 1 during the first frame run after MakeApp.
    static std::string Frame() { return std::to_string(Time::frameCount()); }

    std::vector<std::string> events;
    std::map<std::string, std::string> parameters;
};

/// Submits and keeps what came back, with the frame it came on.
struct Submission {
    // Both callbacks capture this, so a Submission must stay at the same address until its answer
    // has come or the engine has gone. Results are appended in order of arrival, one entry per
    // answer, so tests can count answers as well as read them.
    void Submit(int32_t score) {
        TournamentPlatform::SubmitScore(
            score, [this] { results.push_back("ok @" + RecordingDelegate::Frame()); },
            [this](std::string reason) {
                results.push_back("fail: " + reason + " @" + RecordingDelegate::Frame());
            });
    }
    std::vector<std::string> results;
};

// The frame hook calls Pump once a frame, and the tests rely on it to have queued notifications
// arrive on the next frame. Home and Main get empty builders because RecordingDelegate loads them
// by name.
std::unique_ptr<test::TestApp> MakeApp() {
    auto t = std::make_unique<test::TestApp>();
    // Frame step 1, as the application runs it.
    t->app().SetFrameHook([](uint64_t) { TournamentPlatform::Pump(); });
    SceneManager::Register("Home", [](Scene&) {});
    SceneManager::Register("Main", [](Scene&) {});
    return t;
}

// GoogleTest builds a new fixture for each test, so frame counts and match ids start over. Tests
// that play a restart reset t before calling MakeApp again: a plain assignment would build the new
// engine while the old one still stood.
class TournamentPlatformTest : public ::testing::Test {
protected:
    std::unique_ptr<test::TestApp> t = MakeApp();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

// Frame 1 passes in the lobby. Play then queues the begin event, which arrives at frame 2, and the
// Main scene loaded from it is checked after frame 3. A score submitted there is answered at frame
// 4. The second match begins at frame 5, the exit comes at frame 6, and one more frame lets Home
// become active.
TEST_F(TournamentPlatformTest, AMatchRunsFromTheLobbyToItsScoreAndBack) {
    TournamentPlatform::SetRunSeed(11);
    TournamentPlatform::SetLobbyMusic("bgMusic.ogg");
    EXPECT_FALSE(TournamentPlatform::Play()) << "no lobby before launch";
    TournamentPlatform::Launch(delegate);
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Lobby);
    EXPECT_EQ(TournamentPlatform::lobbyMusic(), "bgMusic.ogg");

    t->Frames(1);
    ASSERT_TRUE(TournamentPlatform::Play());
    EXPECT_FALSE(TournamentPlatform::Play()) << "a second tap makes no second match";
    EXPECT_TRUE(delegate->events.empty()) << "never during the call";
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Match);
    EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Playing);
    t->Frames(1);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin 1 @2"}));
    EXPECT_TRUE(delegate->parameters.empty());
    t->Frames(1);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");

    Submission s;
    s.Submit(1500);
    // The answer must not arrive inside SubmitScore itself, or the caller would be re-entered
    // before its own call had returned.
    EXPECT_TRUE(s.results.empty());
    t->Frames(1);
    EXPECT_EQ(s.results, (std::vector<std::string>{"ok @4"}));
    EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Submitted);
    EXPECT_EQ(TournamentPlatform::BestScore(), 1500);
    EXPECT_EQ(TournamentPlatform::CurrentStanding().rank, 1);
    EXPECT_EQ(TournamentPlatform::CurrentStanding().entrants, 1);

    TournamentPlatform::DisplayTournamentResultsWithScore(1500);
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Results);
    EXPECT_EQ(TournamentPlatform::resultsScore(), 1500);
    EXPECT_FALSE(TournamentPlatform::Exit()) << "the results view leads back to the lobby first";
    TournamentPlatform::ReturnToPlatform();
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Lobby);
    TournamentPlatform::DisplayTournamentResultsWithScore(1500);
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Lobby) << "a late results view covers no lobby";

    // The next match: same run seed, the next id, and the parameters set for it.
    TournamentPlatform::SetGameParameters({{"Match Time", "banana"}, {"", ""}});
    ASSERT_TRUE(TournamentPlatform::Play());
    EXPECT_EQ(TournamentPlatform::currentMatch()->id, 2);
    EXPECT_EQ(TournamentPlatform::currentMatch()->seed, 11u);
    // The 1500 shown for match 1 must be gone once match 2 has started, so that it cannot pass for
    // the new match's score.
    EXPECT_FALSE(TournamentPlatform::resultsScore());
    t->Frames(1);
    EXPECT_EQ(delegate->parameters.at("Match Time"), "banana");
    TournamentPlatform::ReturnToPlatform();

    ASSERT_TRUE(TournamentPlatform::Exit());
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Closed);
    t->Frames(2);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin 1 @2", "begin 2 @5", "exit @6"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Home");
    EXPECT_FALSE(TournamentPlatform::Play());
}

TEST_F(TournamentPlatformTest, NotificationsQueuedWhileDeliveringWaitForTheNextFrame) {
    // Submits from its notification, then hands the platform a new delegate: the platform's
    // only reference to this one goes while it still runs.
    struct HandingOver : MatchDelegate {
        // The log and the submission are shared with the test because both are read after this
        // delegate has been destroyed.
        HandingOver(std::shared_ptr<std::vector<std::string>> log,
                    std::shared_ptr<Submission> submission)
            : log(log), submission(submission) {}
        // The lines after Launch still use members of this object, so the platform has to keep the
        // old delegate alive until the callback returns, even though it has just been replaced.
        // The entry "answers 0" shows that the submission made above was not answered within the
        // same delivery.
        void MatchWillBegin(const TournamentMatch&) override {
            submission->Submit(10);
            TournamentPlatform::Launch(std::make_shared<RecordingDelegate>());
            log->push_back("begin @" + RecordingDelegate::Frame());
            log->push_back("answers " + std::to_string(submission->results.size()));
        }
        void PlatformWillExit() override {}
        void ProgressionRoomEntered() override {}
        std::shared_ptr<std::vector<std::string>> log;
        std::shared_ptr<Submission> submission;
    };
    auto log = std::make_shared<std::vector<std::string>>();
    auto submission = std::make_shared<Submission>();
    auto handingOver = std::make_shared<HandingOver>(log, submission);
    std::weak_ptr<HandingOver> alive = handingOver;
    // The move gives up the test's own reference, and the weak pointer watches without extending
    // the lifetime. With a strong reference left here, expired() could not become true.
    TournamentPlatform::Launch(std::move(handingOver));
    ASSERT_TRUE(TournamentPlatform::Play());
    t->Frames(1);
    EXPECT_EQ(*log, (std::vector<std::string>{"begin @1", "answers 0"}));
    EXPECT_TRUE(alive.expired());
    EXPECT_TRUE(submission->results.empty());
    t->Frames(1);
    EXPECT_EQ(submission->results, (std::vector<std::string>{"ok @2"}));
}

TEST_F(TournamentPlatformTest, ThreeFailedSubmissionsThenOneSuccessStoreOneScore) {
    auto backend = std::make_shared<TestTournamentBackend>();
    TournamentPlatform::SetBackend(backend);
    TournamentPlatform::Launch(delegate);
    ASSERT_TRUE(TournamentPlatform::Play());
    backend->FailNextSubmissions(3, "no connection");
    Submission s;
    s.Submit(820);
    // Frames 1 to 3 each use up one planned failure and send a retry, which is answered a frame
    // later, so the retry sent at frame 3 succeeds at frame 4. The size check stops the test
    // before back() could read an empty vector.
    for (size_t frame = 1; frame <= 4; ++frame) {
        t->Frames(1);
        ASSERT_EQ(s.results.size(), frame);
        if (s.results.back().starts_with("fail")) s.Submit(820);  // the game's retry
    }
    EXPECT_EQ(s.results,
              (std::vector<std::string>{"fail: no connection @1", "fail: no connection @2",
                                        "fail: no connection @3", "ok @4"}));
    s.Submit(820);  // a late retry of the same match
    t->Frames(1);
    EXPECT_EQ(s.results.back(), "ok @5");
    // Three failures, one success and one late retry make five calls. The late one does reach the
    // backend and is answered ok, yet the map still holds a single entry for match 1.
    EXPECT_EQ(backend->CountCalls("SubmitScore"), 5);
    EXPECT_EQ(backend->scores(), (std::map<int64_t, int32_t>{{1, 820}}));
    EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Submitted);
}

TEST_F(TournamentPlatformTest, ALockedStoreFailsForRealThenKeepsOneScoreAcrossARestart) {
    test::TempDir dir;
    const std::string path = dir.File("tournament.db");
    TournamentPlatform::SetStorePath(path);
    TournamentPlatform::Launch(delegate);
    ASSERT_TRUE(TournamentPlatform::Play());
    // This frame delivers the begin event before the lock is taken, so the answers that follow
    // start at frame 2 and the match already has its row in the store.
    t->Frames(1);

    Submission s;
    {
        test::ExclusiveLock lock(path);
        ASSERT_TRUE(lock.ok());
        for (int i = 0; i < 3; ++i) {
            s.Submit(640);
            t->Frames(1);
        }
    }
    EXPECT_EQ(s.results, (std::vector<std::string>{"fail: could not save the score: database is "
                                                   "locked @2",
                                                   "fail: could not save the score: database is "
                                                   "locked @3",
                                                   "fail: could not save the score: database is "
                                                   "locked @4"}));
    // Two submissions in one frame both get an answer at frame 5, which makes three failures plus
    // two successes. The single recent score after the restart shows that they stored one row
    // between them.
    s.Submit(640);
    s.Submit(640);
    t->Frames(1);
    EXPECT_EQ(s.results.back(), "ok @5");
    EXPECT_EQ(s.results.size(), 5u);

    t.reset();
    t = MakeApp();
    // The new engine is given the path again and reads the score straight from the file, without a
    // Launch.
    TournamentPlatform::SetStorePath(path);
    EXPECT_EQ(TournamentPlatform::BestScore(), 640);
    const auto recent = TournamentPlatform::RecentScores(10);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].matchId, 1);
}

TEST_F(TournamentPlatformTest, ABadStoreIsOneWarningAndReportedFailuresNeverACrash) {
    test::TempDir dir;
    const std::string garbage = dir.File("garbage.db");
    // These bytes lack the header that SQLite expects at the start of a database file. The same
    // content is compared at the end, to prove that the failed attempts wrote nothing to it.
    std::ofstream(garbage, std::ios::binary) << std::string(2048, '\x01');
    const std::string readOnly = dir.File("read-only.db");
    {
        // The inner scope closes this store before the file is opened again through a read-only
        // URI. The 77 it leaves behind is the best score expected in that case, since reading
        // still works there.
        TournamentStore seeded;
        ASSERT_TRUE(seeded.Open(readOnly));
        seeded.StoreScore(seeded.CreateMatch(1, 1).value(), 77);
    }
    // A regular file stands where a directory is needed, so SQLite can neither open nor create
    // anything below it.
    const std::string under = dir.File("read-only.db") + "/tournament.db";

    struct Case {
        std::string path;
        std::string reason;
        std::optional<int32_t> best;
    };
    const Case cases[] = {
        {garbage, "file is not a database", std::nullopt},
        {"file:" + readOnly + "?mode=ro", "attempt to write a readonly database", 77},
        {under, "unable to open database file", std::nullopt},
    };
    // Each case gets a new engine, so its frames count from 1 again, and its own log capture, so
    // warnings from one path do not add to the next. Both submissions must report the reason,
    // while the log holds one warning for the path and the match stays open for a retry.
    for (const Case& c : cases) {
        t.reset();
        t = MakeApp();
        LogCapture log;
        TournamentPlatform::SetStorePath(c.path);
        TournamentPlatform::Launch(delegate);
        ASSERT_TRUE(TournamentPlatform::Play()) << c.path;
        Submission s;
        s.Submit(5);
        t->Frames(1);
        s.Submit(5);
        t->Frames(1);
        const std::string fail = "fail: could not save the score: " + c.reason;
        EXPECT_EQ(s.results, (std::vector<std::string>{fail + " @1", fail + " @2"})) << c.path;
        const auto warnings = log.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.path;
        EXPECT_NE(warnings[0].find(c.path), std::string::npos) << warnings[0];
        EXPECT_EQ(TournamentPlatform::BestScore(), c.best) << c.path;
        EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Playing) << c.path;
    }
    std::ifstream check(garbage, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(check), {}), std::string(2048, '\x01'));
}

TEST_F(TournamentPlatformTest, AbortEndsTheMatchWithoutAScore) {
    auto backend = std::make_shared<TestTournamentBackend>();
    TournamentPlatform::SetBackend(backend);
    Submission s;
    s.Submit(100);  // before any match
    TournamentPlatform::Launch(delegate);
    ASSERT_TRUE(TournamentPlatform::Play());
    TournamentPlatform::AbortMatch();
    TournamentPlatform::AbortMatch();
    s.Submit(100);
    t->Frames(1);
    EXPECT_EQ(s.results, (std::vector<std::string>{"fail: no match has been played @1",
                                                   "fail: the match was aborted @1"}));
    EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Aborted);
    // Neither submission shows up here, so both were refused before reaching the backend: one had
    // no match, the other an aborted one. The second AbortMatch call was not passed on either.
    EXPECT_EQ(backend->calls(),
              (std::vector<std::string>{"ShowLobby", "BeginMatch 1", "AbortMatch 1"}));
    EXPECT_TRUE(backend->scores().empty());
}

TEST_F(TournamentPlatformTest, NothingIsDeliveredOnceTheEngineIsGone) {
    bool called = false;
    auto watcher = std::make_shared<RecordingDelegate>();
    TournamentPlatform::Launch(watcher);
    ASSERT_TRUE(TournamentPlatform::Play());
    // At the reset below, both the begin event and the answer to this submission are still queued.
    // Either callback would set the flag, so a late success and a late failure are both caught.
    TournamentPlatform::SubmitScore(
        1, [&] { called = true; }, [&](std::string) { called = true; });
    t.reset();

    // With no engine every call is a harmless no-op.
    EXPECT_EQ(TournamentPlatform::Random(3, 9), 3);
    TournamentPlatform::SubmitScore(
        1, [&] { called = true; }, [&](std::string) { called = true; });
    TournamentPlatform::Pump();
    EXPECT_FALSE(TournamentPlatform::Play());

    t = MakeApp();
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Closed);
    EXPECT_EQ(TournamentPlatform::pendingNotifications(), 0);
    // The new engine runs several frames to show that nothing queued under the old one carries
    // over and is delivered here.
    t->Frames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(watcher->events.empty());
    // A count of 1 leaves the test's own pointer as the sole owner.
    EXPECT_EQ(watcher.use_count(), 1) << "the old engine let go of its delegate";
}

}  // namespace
}  // namespace hexpeg::platform
