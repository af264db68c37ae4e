// A backend that answers later, as a server does: matches handed out, scores sent with their
// replay and proven there, each answer taken on the frame the platform finds it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/Pcg32.h"
#include "platform/tournament/TournamentPlatform.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

using Screen = TournamentPlatform::Screen;

/// Hands every request's answer to the test, which completes it when it likes.
struct LaterBackend final : TournamentBackend {
    void ShowLobby() override {}
    void Close() override {}
    void SetLobbyMusic(const std::string&) override {}
    void BeginMatch(const TournamentMatch&) override {}
    SubmitOutcome SubmitScore(const TournamentMatch&, int32_t) override {
        return {false, "score refused: no replay", true};
    }
    void AbortMatch(const TournamentMatch& match) override { aborted.push_back(match.attempt); }
    void ShowResults(int32_t) override {}
    std::optional<int32_t> BestScore() override { return std::nullopt; }
    std::vector<ScoreRecord> RecentScores(int) override { return {}; }
    Standing StandingOf(int32_t) override { return {}; }

    std::shared_ptr<PendingAnswer<MatchGrant>> RequestMatch() override {
        grants.push_back(std::make_shared<PendingAnswer<MatchGrant>>());
        return grants.back();
    }
    bool ChecksReplays() const override { return true; }
    std::shared_ptr<PendingAnswer<SubmitOutcome>> SubmitLater(const TournamentMatch& match,
                                                              int32_t score,
                                                              const std::string& replay) override {
        sent.push_back(std::to_string(match.attempt) + " " + std::to_string(score) + " " + replay);
        answers.push_back(std::make_shared<PendingAnswer<SubmitOutcome>>());
        return answers.back();
    }

    std::vector<std::shared_ptr<PendingAnswer<MatchGrant>>> grants;
    std::vector<std::shared_ptr<PendingAnswer<SubmitOutcome>>> answers;
    std::vector<std::string> sent;
    std::vector<int64_t> aborted;
};

struct Delegate : MatchDelegate {
    void MatchWillBegin(const TournamentMatch& match) override {
        begun.push_back(std::to_string(match.attempt) + " @" + std::to_string(Time::frameCount()));
    }
    void PlatformWillExit() override {}
    void ProgressionRoomEntered() override {}
    std::vector<std::string> begun;
};

MatchGrant Grant(int64_t id, uint64_t seed, int64_t attempt) {
    MatchGrant g;
    g.ok = true;
    g.match.id = id;
    g.match.seed = seed;
    g.match.attempt = attempt;
    return g;
}

class LaterAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        t->app().SetFrameHook([](uint64_t) { TournamentPlatform::Pump(); });
        TournamentPlatform::SetBackend(backend);
        // The local check must not run: the backend proves scores itself.
        TournamentPlatform::SetReplayCheck(
            [](int32_t score) {
                return std::optional<std::string>("replay of " + std::to_string(score));
            },
            [this](const std::string&, const TournamentMatch&, int32_t) {
                ++localChecks;
                return ReplayVerdict::Refuse("checked locally");
            });
        TournamentPlatform::Launch(delegate);
        t->Frames(1);
    }
    /// Plays a match the backend hands out at once.
    void Begin(int64_t attempt) {
        ASSERT_TRUE(TournamentPlatform::Play());
        backend->grants.back()->Complete(Grant(4, 99, attempt));
        t->Frames(2);
    }
    void Submit(int32_t score) {
        TournamentPlatform::SubmitScoreFor(
            TournamentPlatform::currentMatch()->attempt, score,
            [this] { results.push_back("ok @" + std::to_string(Time::frameCount())); },
            [this](std::string why) {
                results.push_back(why + " @" + std::to_string(Time::frameCount()));
            });
    }

    std::unique_ptr<test::TestApp> t = std::make_unique<test::TestApp>();
    std::shared_ptr<LaterBackend> backend = std::make_shared<LaterBackend>();
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    std::vector<std::string> results;
    int localChecks = 0;
};

TEST_F(LaterAnswersTest, AMatchBeginsOnTheFrameItsGrantIsFoundWithTheServersBoard) {
    ASSERT_TRUE(TournamentPlatform::Play());
    EXPECT_FALSE(TournamentPlatform::Play()) << "one match asked for at a time";
    t->Frames(3);
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Lobby) << "the lobby waits for the server";
    EXPECT_EQ(TournamentPlatform::status(), "Starting a match...");
    EXPECT_TRUE(delegate->begun.empty());

    backend->grants[0]->Complete(Grant(4, 99, 41));
    const uint64_t found = Time::frameCount() + 1;
    t->Frames(1);
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Match);
    t->Frames(1);
    EXPECT_EQ(delegate->begun, (std::vector<std::string>{"41 @" + std::to_string(found + 1)}));
    const auto match = TournamentPlatform::currentMatch();
    EXPECT_EQ(match->id, 4);
    EXPECT_EQ(match->attempt, 41);
    // The board is seeded from the server's pair, as every entrant's is.
    Pcg32 expected(99, 4);
    EXPECT_EQ(TournamentPlatform::Random(0, 1 << 30),
              static_cast<int32_t>(expected.Bounded(1u << 30)));
}

TEST_F(LaterAnswersTest, AMatchNotGivenLeavesTheLobbyUpSayingWhy) {
    ASSERT_TRUE(TournamentPlatform::Play());
    MatchGrant refused;
    refused.reason = "no match was begun: the entrant has played all 3 attempts";
    backend->grants[0]->Complete(refused);
    t->Frames(2);
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Lobby);
    EXPECT_TRUE(delegate->begun.empty());
    EXPECT_EQ(TournamentPlatform::status(), refused.reason);
    EXPECT_TRUE(TournamentPlatform::Play()) << "the player may try again";

    // A grant that arrives once the player has left the lobby is handed back.
    ASSERT_TRUE(TournamentPlatform::Exit());
    backend->grants[1]->Complete(Grant(4, 99, 42));
    t->Frames(2);
    EXPECT_TRUE(delegate->begun.empty());
    EXPECT_EQ(backend->aborted, (std::vector<int64_t>{42}));
}

TEST_F(LaterAnswersTest, ScoresGoWithTheirReplayAndPassingFailuresAreRetriedUntilFinal) {
    Begin(41);
    Submit(820);
    EXPECT_EQ(backend->sent, (std::vector<std::string>{"41 820 replay of 820"}));
    t->Frames(3);
    EXPECT_TRUE(results.empty()) << "no answer yet, none delivered";
    EXPECT_EQ(TournamentPlatform::LatestScore()->state, ScoreState::Pending);

    // No answer from the server: passing; the score waits with why.
    backend->answers[0]->Complete({false, "score not stored yet: no answer from the server"});
    t->Frames(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].rfind("score not stored yet: no answer from the server @", 0), 0u);
    EXPECT_FALSE(TournamentPlatform::WillRefuse(41, 820));
    EXPECT_EQ(TournamentPlatform::PendingScores().at(0).reason,
              "score not stored yet: no answer from the server");

    // The retry sends the replay taken with the first try, and the server accepts it.
    Submit(820);
    backend->answers[1]->Complete({});
    t->Frames(1);
    EXPECT_EQ(backend->sent[1], "41 820 replay of 820");
    EXPECT_EQ(results.back().rfind("ok @", 0), 0u);
    EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Submitted);
    EXPECT_EQ(TournamentPlatform::acceptedScore(), 820);
    EXPECT_TRUE(TournamentPlatform::PendingScores().empty());

    // The next match's score is refused by the server's check: final, with its reason.
    TournamentPlatform::ReturnToPlatform();
    Begin(43);
    Submit(999);
    backend->answers[2]->Complete({false, "score refused: replay: the score differs", true});
    t->Frames(1);
    EXPECT_EQ(results.back().rfind("score refused: replay: the score differs @", 0), 0u);
    EXPECT_TRUE(TournamentPlatform::WillRefuse(43, 999));
    const auto latest = TournamentPlatform::LatestScore();
    EXPECT_EQ(latest->state, ScoreState::Refused);
    EXPECT_EQ(latest->reason, "score refused: replay: the score differs");
    Submit(999);
    t->Frames(1);
    EXPECT_EQ(backend->sent.size(), 3u) << "a final refusal is not sent again";
    EXPECT_EQ(localChecks, 0);
}

TEST_F(LaterAnswersTest, OnAVirtualClockAnAnswerIsWaitedForOnItsDueFrame) {
    TournamentPlatform::SetAnswerDueAfter(1);
    ASSERT_TRUE(TournamentPlatform::Play());
    const uint64_t asked = Time::frameCount();
    // The server answers from another thread, well after the next frame would have run.
    std::thread server([grant = backend->grants[0]] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        grant->Complete(Grant(4, 99, 41));
    });
    t->Frames(1);
    server.join();
    EXPECT_EQ(TournamentPlatform::screen(), Screen::Match);
    t->Frames(1);
    EXPECT_EQ(delegate->begun, (std::vector<std::string>{"41 @" + std::to_string(asked + 2)}));
}

// A check's verdict and a server's answer are one kind of later answer: on a virtual clock one
// that is in early still waits for its due frame, and a try of the same score sent meanwhile
// waits for the same answer instead of sending the score again.
TEST_F(LaterAnswersTest, AnEarlyAnswerWaitsForItsDueFrameAndATryMeanwhileJoinsIt) {
    Begin(41);
    TournamentPlatform::SetAnswerDueAfter(3);
    Submit(820);
    const uint64_t asked = Time::frameCount();
    backend->answers[0]->Complete({});
    t->Frames(1);
    Submit(820);
    EXPECT_EQ(backend->sent.size(), 1u);
    t->Frames(1);
    EXPECT_TRUE(results.empty()) << "an answer in early is not taken before its due frame";
    t->Frames(1);
    const std::string due = "ok @" + std::to_string(asked + 3);
    EXPECT_EQ(results, (std::vector<std::string>{due, due}));
    EXPECT_EQ(TournamentPlatform::acceptedScore(), 820);
}

}  // namespace
}  // namespace hexpeg::platform
