// The SQLite store: what survives a restart, a lock, a second submission and a bad file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>

#include "StoreFiles.h"
#include "platform/tournament/TournamentStore.h"

namespace hexpeg::platform {
namespace {

class TournamentStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.File("tournament.db");
};

TEST_F(TournamentStoreTest, MatchesAndScoresSurviveARestartWithEverySeedBit) {
    const uint64_t seeds[] = {0, 1, uint64_t{1} << 63, std::numeric_limits<uint64_t>::max()};
    int64_t rows[4];
    {
        TournamentStore store;
        ASSERT_TRUE(store.Open(path)) << store.lastError();
        for (int i = 0; i < 4; ++i)
            rows[i] = store.CreateMatch(i + 1, seeds[i]).value();
        ASSERT_TRUE(store.StoreScore(rows[0], 1200));
        ASSERT_TRUE(store.StoreScore(rows[1], -5));
        ASSERT_TRUE(store.AbortMatch(rows[2]));
    }
    TournamentStore store;
    ASSERT_TRUE(store.Open(path)) << store.lastError();
    for (int i = 0; i < 4; ++i) {
        const auto m = store.FindMatch(rows[i]);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->matchId, i + 1);
        EXPECT_EQ(m->seed, seeds[i]);
    }
    EXPECT_EQ(store.FindMatch(rows[0])->state, MatchState::Submitted);
    EXPECT_EQ(store.FindMatch(rows[0])->score, 1200);
    EXPECT_EQ(store.FindMatch(rows[2])->state, MatchState::Aborted);
    EXPECT_EQ(store.FindMatch(rows[3])->state, MatchState::Playing);
    EXPECT_FALSE(store.FindMatch(rows[3])->score);
    EXPECT_EQ(store.BestScore(), 1200);
    EXPECT_EQ(store.ScoreCount(), 2);

    // Ids repeat across runs (a second run with the same seed); rows do not.
    const auto again = store.CreateMatch(1, seeds[0]);
    ASSERT_TRUE(again);
    EXPECT_NE(*again, rows[0]);
}

TEST_F(TournamentStoreTest, ASecondSubmissionKeepsTheFirstScoreAndAbortKeepsNone) {
    TournamentStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    const int64_t scored = store.CreateMatch(1, 9).value();
    EXPECT_TRUE(store.StoreScore(scored, 300));
    EXPECT_TRUE(store.StoreScore(scored, 300));
    EXPECT_TRUE(store.StoreScore(scored, 999));
    EXPECT_TRUE(store.AbortMatch(scored));  // too late: the score stands
    EXPECT_EQ(store.ScoreCount(), 1);
    EXPECT_EQ(store.FindMatch(scored)->score, 300);
    EXPECT_EQ(store.FindMatch(scored)->state, MatchState::Submitted);

    const int64_t aborted = store.CreateMatch(2, 9).value();
    EXPECT_TRUE(store.AbortMatch(aborted));
    EXPECT_FALSE(store.StoreScore(aborted, 50));
    EXPECT_EQ(store.lastError(), "the match was aborted");
    EXPECT_FALSE(store.StoreScore(12345, 50));
    EXPECT_EQ(store.ScoreCount(), 1);
}

TEST_F(TournamentStoreTest, RecentScoresAndStandings) {
    TournamentStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    EXPECT_FALSE(store.BestScore());
    EXPECT_EQ(store.StandingOf(100).rank, 1);
    EXPECT_EQ(store.StandingOf(100).entrants, 0);
    for (int32_t score : {400, 900, 400, 100})
        store.StoreScore(store.CreateMatch(1, 0).value(), score);
    const auto recent = store.RecentScores(3);
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0].score, 100);
    EXPECT_EQ(recent[1].score, 400);
    EXPECT_EQ(recent[2].score, 900);
    EXPECT_TRUE(store.RecentScores(0).empty());
    EXPECT_EQ(store.StandingOf(900).rank, 1);
    EXPECT_EQ(store.StandingOf(400).rank, 2);  // tied with the other 400
    EXPECT_EQ(store.StandingOf(100).rank, 4);
    EXPECT_EQ(store.StandingOf(100).entrants, 4);
}

TEST_F(TournamentStoreTest, RecentMatchesWithTheirStatesAndARankedLeaderboard) {
    TournamentStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    const int64_t scored = store.CreateMatch(1, 0).value();
    const int64_t refused = store.CreateMatch(2, 0).value();
    const int64_t aborted = store.CreateMatch(3, 0).value();
    store.CreateMatch(4, 0);  // still playing: the platform tells of it
    const int64_t second = store.CreateMatch(5, 0).value();
    ASSERT_TRUE(store.StoreScore(scored, 600));
    ASSERT_TRUE(store.StoreRefusal(refused, 900, "score refused: first", ""));
    ASSERT_TRUE(store.StoreRefusal(refused, 950, "score refused: the replay differs", ""));
    ASSERT_TRUE(store.AbortMatch(aborted));
    ASSERT_TRUE(store.StoreScore(second, 600));
    const auto recent = store.RecentMatches(10);
    ASSERT_EQ(recent.size(), 4u);
    const struct {
        int64_t matchId;
        ScoreState state;
        int32_t score;
        std::string reason;
    } expected[] = {{5, ScoreState::Accepted, 600, ""},
                    {3, ScoreState::Aborted, 0, ""},
                    {2, ScoreState::Refused, 950, "score refused: the replay differs"},
                    {1, ScoreState::Accepted, 600, ""}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recent[i].matchId, expected[i].matchId) << i;
        EXPECT_EQ(recent[i].state, expected[i].state) << i;
        EXPECT_EQ(recent[i].score, expected[i].score) << i;
        EXPECT_EQ(recent[i].reason, expected[i].reason) << i;
    }
    EXPECT_EQ(store.RecentMatches(2).size(), 2u);

    for (int32_t score : {1200, 100, 1200})
        store.StoreScore(store.CreateMatch(9, 0).value(), score);
    const auto board = store.Leaderboard(4, "You");
    ASSERT_EQ(board.size(), 4u);
    const int ranks[] = {1, 1, 3, 3};
    const int32_t scores[] = {1200, 1200, 600, 600};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(board[i].rank, ranks[i]) << i;
        EXPECT_EQ(board[i].score, scores[i]) << i;
        EXPECT_EQ(board[i].entrant, "You");
    }
    EXPECT_EQ(board[2].matchId, 1) << "ties in the order they were stored";
    EXPECT_EQ(store.Leaderboard(100, "You").size(), 5u);
}

TEST_F(TournamentStoreTest, ALockedFileFailsWithTheReasonAndLosesNothing) {
    TournamentStore store;
    ASSERT_TRUE(store.Open(path));
    const int64_t first = store.CreateMatch(1, 5).value();
    ASSERT_TRUE(store.StoreScore(first, 700));
    const int64_t second = store.CreateMatch(2, 5).value();
    {
        test::ExclusiveLock lock(path);
        ASSERT_TRUE(lock.ok());
        EXPECT_FALSE(store.StoreScore(second, 800));
        EXPECT_EQ(store.lastError(), "database is locked");
        EXPECT_FALSE(store.CreateMatch(3, 5));
        EXPECT_FALSE(store.BestScore());
    }
    EXPECT_EQ(store.FindMatch(first)->score, 700);
    EXPECT_EQ(store.FindMatch(second)->state, MatchState::Playing);
    EXPECT_TRUE(store.StoreScore(second, 800));
    EXPECT_EQ(store.ScoreCount(), 2);
}

TEST_F(TournamentStoreTest, FilesThatCannotBeUsedFailToOpenWithAClearReason) {
    const std::string garbage = dir.File("garbage.db");
    std::ofstream(garbage, std::ios::binary) << std::string(4096, '\x5a');
    const std::string notADir = dir.File("plain-file");
    std::ofstream(notADir) << "x";
    const std::string empty = dir.File("empty.db");
    std::ofstream{empty};
    const std::string damaged = dir.File("damaged.db");
    {
        TournamentStore store;
        ASSERT_TRUE(store.Open(damaged));
        for (int i = 0; i < 5; ++i)
            store.StoreScore(store.CreateMatch(i, ~uint64_t{0}).value(), i);
    }
    {
        // Scribble over the pages after the first, where the tables' rows live.
        std::fstream f(damaged, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(4096 + 100);
        f << std::string(8192, '\x7f');
    }

    struct Case {
        const char* what;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"not a database", garbage, "file is not a database"},
        {"damaged pages", damaged, "database disk image is malformed"},
        {"under a regular file", notADir + "/tournament.db", "unable to open database file"},
        {"read-only, missing", "file:" + dir.File("none.db") + "?mode=ro",
         "unable to open database file"},
        {"read-only, empty", "file:" + empty + "?mode=ro",
         "the store is read-only and holds no tournament"},
    };
    for (const Case& c : cases) {
        TournamentStore store;
        EXPECT_FALSE(store.Open(c.path)) << c.what;
        EXPECT_EQ(store.lastError(), c.reason) << c.what;
        EXPECT_FALSE(store.isOpen()) << c.what;
        // Every call on a store that did not open fails cleanly.
        EXPECT_FALSE(store.CreateMatch(1, 1)) << c.what;
        EXPECT_FALSE(store.StoreScore(1, 1)) << c.what;
        EXPECT_FALSE(store.BestScore()) << c.what;
        EXPECT_EQ(store.ScoreCount(), -1) << c.what;
    }
    std::ifstream check(garbage, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(check), {}), std::string(4096, '\x5a'))
        << "a file that is not ours is left as it was";
}

TEST_F(TournamentStoreTest, AReadOnlyStoreReadsButRefusesWrites) {
    {
        TournamentStore store;
        ASSERT_TRUE(store.Open(path));
        store.StoreScore(store.CreateMatch(1, 3).value(), 450);
    }
    TournamentStore store;
    ASSERT_TRUE(store.Open("file:" + path + "?mode=ro")) << store.lastError();
    EXPECT_TRUE(store.readOnly());
    EXPECT_EQ(store.BestScore(), 450);
    EXPECT_FALSE(store.CreateMatch(2, 3));
    EXPECT_EQ(store.lastError(), "attempt to write a readonly database");
}

}  // namespace
}  // namespace hexpeg::platform
