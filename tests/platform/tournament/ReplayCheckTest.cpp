// The platform checks each score against its match's replay before it stores it: a refused
// score fails with why and is kept as a refusal; a store that cannot take the score (locked,
// unwritable, full) fails the submission and loses nothing once it works again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StoreFiles.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

using PendingVerdict = TournamentPlatform::PendingVerdict;

struct NoDelegate : MatchDelegate {
    void MatchWillBegin(const TournamentMatch&) override {}
    void PlatformWillExit() override {}
    void ProgressionRoomEntered() override {}
};

/// A match of the local platform with its store in a file, and a replay check that counts
/// its re-runs and answers as told.
class ReplayCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        t = std::make_unique<test::TestApp>();
        t->app().SetFrameHook([](uint64_t) { TournamentPlatform::Pump(); });
        TournamentPlatform::SetStorePath(path);
        TournamentPlatform::SetReplayCheck(
            [this](int32_t) { return replay; },
            [this](const std::string&, const TournamentMatch&, int32_t score) {
                ++reruns;
                if (!unchecked.empty()) return ReplayVerdict::Unchecked(unchecked);
                return score == trueScore ? ReplayVerdict{}
                                          : ReplayVerdict::Refuse("the replay scores " +
                                                                  std::to_string(trueScore));
            });
        TournamentPlatform::Launch(std::make_shared<NoDelegate>());
        ASSERT_TRUE(TournamentPlatform::Play());
        t->Frames(1);
    }
    std::string Submit(int32_t score) {
        std::string result = "none";
        TournamentPlatform::SubmitScore(
            score, [&] { result = "ok"; }, [&](std::string reason) { result = reason; });
        t->Frames(1);
        return result;
    }
    TournamentStore& Store() {
        auto* local = new LocalTournamentBackend(path);
        backend.reset(local);
        return local->store();
    }

    test::TempDir dir;
    std::string path = dir.File("tournament.db");
    std::unique_ptr<test::TestApp> t;
    std::optional<std::string> replay = std::string("{\"the\": \"replay\"}");
    int32_t trueScore = 700;
    std::string unchecked;  // while set, the check cannot be made
    int reruns = 0;
    std::unique_ptr<LocalTournamentBackend> backend;
};

TEST_F(ReplayCheckTest, AScoreItsReplayDoesNotReproduceIsRefusedAndKept) {
    LogCapture log;
    const std::string refused = "score refused: the replay scores 700";
    EXPECT_EQ(Submit(900), refused);
    EXPECT_EQ(Submit(900), refused) << "the retry gets the same verdict";
    EXPECT_EQ(reruns, 1) << "without re-running the match";
    EXPECT_TRUE(TournamentPlatform::WillRefuse(1, 900)) << "a verdict on the replay is final";
    EXPECT_TRUE(TournamentPlatform::PendingScores().empty());
    ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Warning)[0], "Tournament: score 900 of match 1 " + refused);
    EXPECT_EQ(TournamentPlatform::BestScore(), std::nullopt);

    EXPECT_EQ(Submit(700), "ok");
    EXPECT_EQ(TournamentPlatform::acceptedScore(), 700);
    EXPECT_EQ(Submit(900), "ok") << "a match already scored keeps its score";
    EXPECT_EQ(reruns, 2);
    t.reset();
    TournamentStore& store = Store();
    EXPECT_EQ(store.BestScore(), 700);
    EXPECT_EQ(store.RefusalCount(1), 1);
    EXPECT_EQ(store.FindReplay(1), replay);
}

TEST_F(ReplayCheckTest, ACheckThatCouldNotBeMadeIsTriedAgainAndNeverKeptAsARefusal) {
    for (const char* trouble : {"the replay check did not finish within 120 s",
                                "the replay could not be written for its check",
                                "the replay check could not be started: No such file"}) {
        SCOPED_TRACE(trouble);
        unchecked = trouble;
        const std::string reason = std::string("score not checked yet: ") + trouble;
        EXPECT_EQ(Submit(700), reason);
        EXPECT_FALSE(TournamentPlatform::WillRefuse(TournamentPlatform::currentMatch()->id, 700));
        ASSERT_EQ(TournamentPlatform::PendingScores().size(), 1u);
        EXPECT_EQ(TournamentPlatform::PendingScores()[0].reason, reason);
        // The recording has ended by the retry: the replay taken at the first try is checked.
        replay.reset();
        EXPECT_EQ(Submit(700), reason);
        unchecked.clear();
        EXPECT_EQ(Submit(700), "ok");
        EXPECT_TRUE(TournamentPlatform::PendingScores().empty());
        TournamentPlatform::ReturnToPlatform();
        ASSERT_TRUE(TournamentPlatform::Play());
        t->Frames(1);
        replay = std::string("{\"the\": \"replay\"}");
    }
    t.reset();
    TournamentStore& store = Store();
    EXPECT_EQ(store.ScoreCount(), 3);
    for (int64_t row = 1; row <= 3; ++row)
        EXPECT_EQ(store.RefusalCount(row), 0);
}

TEST_F(ReplayCheckTest, AMatchWithoutAReplayIsRefused) {
    replay.reset();
    EXPECT_EQ(Submit(700),
              "score refused: there is no replay of the match to check the score against");
    EXPECT_EQ(reruns, 0);
}

// Root writes through file modes, so an unwritable and a full disk are made with the file
// size limit: nothing past it can be written (the limit applies to this process alone).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a dead process
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit old_{};
};

TEST_F(ReplayCheckTest, AStoreThatCannotTakeTheScoreLosesNothingOnceItWorksAgain) {
    replay = std::string(256 * 1024, 'r');  // a replay far bigger than the store so far
    const struct {
        const char* fault;
        std::string reason;
    } cases[] = {
        {"locked", "could not save the score: database is locked"},
        {"unwritable", "could not save the score: disk I/O error"},
        // A file that may not grow fails as a disk error in SQLite, as a full disk does.
        {"full", "could not save the score: disk I/O error"},
    };
    int match = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        if (match++) {
            TournamentPlatform::ReturnToPlatform();
            ASSERT_TRUE(TournamentPlatform::Play());
            t->Frames(1);
        }
        const int rerunsBefore = reruns;
        {
            std::unique_ptr<test::ExclusiveLock> lock;
            std::unique_ptr<FileSizeLimit> limit;
            const std::string fault = c.fault;
            if (fault == "locked") lock = std::make_unique<test::ExclusiveLock>(path);
            if (fault == "unwritable") limit = std::make_unique<FileSizeLimit>(0);
            if (fault == "full")
                limit = std::make_unique<FileSizeLimit>(std::filesystem::file_size(path) + 8192 +
                                                        100);  // mid-page: a short write
            EXPECT_EQ(Submit(700), c.reason);
            EXPECT_EQ(Submit(700), c.reason);
        }
        EXPECT_EQ(Submit(700), "ok");
        EXPECT_EQ(reruns, rerunsBefore + 1) << "one check, however many retries";
    }
    t.reset();
    TournamentStore& store = Store();
    EXPECT_EQ(store.ScoreCount(), 3);
    for (int64_t row = 1; row <= 3; ++row) {
        EXPECT_EQ(store.FindMatch(row)->score, 700);
        EXPECT_EQ(store.FindReplay(row), replay);
    }
}

// The game is killed while its score is being checked: the score waits in the store, and the
// next launch checks it again and settles it by its verdict.
TEST_F(ReplayCheckTest, AScoreWhoseCheckWasCutShortIsCheckedAgainAtTheNextLaunch) {
    const struct {
        const char* what;
        ReplayVerdict verdict;
        std::optional<int32_t> best;
        int refusals;
        std::size_t held;
    } cases[] = {
        {"proven", {}, 700, 0, 0},
        {"refused", ReplayVerdict::Refuse("the replay differs"), std::nullopt, 1, 0},
        {"not checked again", ReplayVerdict::Unchecked("no time"), std::nullopt, 0, 1},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (round++) {
            // A fresh store and a first run, as SetUp made the first one.
            path = dir.File("tournament-" + std::to_string(round) + ".db");
            t.reset();
            SetUp();
        }
        unchecked = "the game was killed";  // the verdict never comes
        EXPECT_EQ(Submit(700), "score not checked yet: the game was killed");
        t.reset();

        t = std::make_unique<test::TestApp>();
        t->app().SetFrameHook([](uint64_t) { TournamentPlatform::Pump(); });
        TournamentPlatform::SetStorePath(path);
        int checks = 0;
        TournamentPlatform::SetReplayCheck(
            [](int32_t) { return std::optional<std::string>(); },
            [&](const std::string& text, const TournamentMatch& match, int32_t score) {
                ++checks;
                EXPECT_EQ(text, replay);
                EXPECT_EQ(match.id, 1);
                EXPECT_EQ(score, 700);
                return c.verdict;
            });
        TournamentPlatform::Launch(std::make_shared<NoDelegate>());
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(TournamentPlatform::BestScore(), c.best);
        TournamentPlatform::Launch(std::make_shared<NoDelegate>());
        EXPECT_EQ(checks, 1) << "once a run";
        t.reset();

        TournamentStore& store = Store();
        EXPECT_EQ(store.BestScore(), c.best);
        EXPECT_EQ(store.RefusalCount(1), c.refusals);
        EXPECT_EQ(store.HeldScores().size(), c.held);
        EXPECT_EQ(store.FindMatch(1)->state, c.best   ? MatchState::Submitted
                                             : c.held ? MatchState::Pending
                                                      : MatchState::Abandoned);
        EXPECT_EQ(store.FindReplay(1).has_value(), c.best.has_value());
        backend.reset();
    }
}

// A check that answers later holds no frame: the game plays on with the score shown as being
// checked, a second try of the same score waits for the same re-run, and both hear the answer
// on the frame the platform finds it.
TEST_F(ReplayCheckTest, ACheckThatAnswersLaterHoldsNoFrameAndAnswersEveryWaiterOnce) {
    std::vector<PendingVerdict> started;
    TournamentPlatform::SetPendingReplayCheck(
        [this](int32_t) { return replay; },
        [&](const std::string&, const TournamentMatch&, int32_t) {
            started.push_back(std::make_shared<PendingAnswer<ReplayVerdict>>());
            return started.back();
        });
    const struct {
        const char* what;
        ReplayVerdict::Kind kind;
        const char* why;
        std::string answer;
        std::optional<int32_t> best;
    } cases[] = {
        {"proven", ReplayVerdict::Kind::Proven, "", "ok", 700},
        {"refused", ReplayVerdict::Kind::Refused, "it differs", "score refused: it differs", {}},
        {"not checked",
         ReplayVerdict::Kind::Unchecked,
         "no time",
         "score not checked yet: no time",
         {}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (round++) {
            TournamentPlatform::ReturnToPlatform();
            ASSERT_TRUE(TournamentPlatform::Play());
            t->Frames(1);
        }
        started.clear();
        std::vector<std::string> heard;
        auto submit = [&] {
            TournamentPlatform::SubmitScore(
                700, [&] { heard.push_back("ok"); },
                [&](std::string reason) { heard.push_back(reason); });
        };
        submit();
        t->Frames(3);
        submit();
        t->Frames(3);
        EXPECT_TRUE(heard.empty()) << "nothing is told before the verdict";
        ASSERT_EQ(started.size(), 1u) << "one re-run for both tries";
        const auto shown = TournamentPlatform::LatestScore();
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->state, ScoreState::Pending);
        EXPECT_EQ(shown->reason, "checking its replay");

        started[0]->Complete(ReplayVerdict{c.kind, c.why});
        EXPECT_TRUE(heard.empty()) << "the verdict waits for the platform's own step";
        t->Frames(1);
        EXPECT_EQ(heard, (std::vector<std::string>{c.answer, c.answer}));
        EXPECT_EQ(TournamentPlatform::acceptedScore(), c.best);
        t->Frames(5);
        EXPECT_EQ(heard.size(), 2u) << "told once";
    }
}

// On a virtual clock the answer is taken on a fixed frame, however soon or late the check
// ends, so a headless run repeats.
TEST_F(ReplayCheckTest, OnAVirtualClockTheAnswerComesOnItsDueFrame) {
    std::vector<PendingVerdict> verdicts;
    TournamentPlatform::SetPendingReplayCheck(
        [this](int32_t) { return replay; },
        [&](const std::string&, const TournamentMatch&, int32_t) {
            verdicts.push_back(std::make_shared<PendingAnswer<ReplayVerdict>>());
            return verdicts.back();
        });
    TournamentPlatform::SetAnswerDueAfter(10);
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "in early" : "in late");
        if (!early) {
            TournamentPlatform::ReturnToPlatform();
            ASSERT_TRUE(TournamentPlatform::Play());
            t->Frames(1);
        }
        std::string result = "none";
        TournamentPlatform::SubmitScore(
            700, [&] { result = "ok"; }, [&](std::string reason) { result = reason; });
        if (early) verdicts.back()->Complete({});
        t->Frames(9);
        EXPECT_EQ(result, "none");
        // Late, the due frame waits for it.
        std::thread late([&] {
            if (!early) verdicts.back()->Complete({});
        });
        t->Frames(1);
        late.join();
        EXPECT_EQ(result, "ok");
        EXPECT_EQ(TournamentPlatform::acceptedScore(), 700);
    }
}

}  // namespace
}  // namespace hexpeg::platform
