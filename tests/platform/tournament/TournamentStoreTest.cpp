// The SQLite store: what survives a restart, a lock, a second submission and a bad file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

#include "StoreFiles.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/TournamentStore.h"

namespace hexpeg::platform {
namespace {

// The order of the members matters: path is initialised by calling dir.File, so dir has to be
// built first. The directory goes with the fixture, after stores local to the test body have
// closed.
class TournamentStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.File("tournament.db");
};

// SQLite integers are signed and 64 bits wide, so seeds of 2^63 and above do not fit as plain
// positive values. These seeds cover both ends of the range and the top bit alone, and each must
// read back exactly.
TEST_F(TournamentStoreTest, MatchesAndScoresSurviveARestartWithEverySeedBit) {
    const uint64_t seeds[] = {0, 1, uint64_t{1} << 63, std::numeric_limits<uint64_t>::max()};
    int64_t rows[4];
    {
        TournamentStore store;
        ASSERT_TRUE(store.Open(path)) << store.lastError();
        for (int i = 0; i < 4; ++i)
            rows[i] = store.CreateMatch(i + 1, seeds[i]).value();
        ASSERT_TRUE(store.StoreScore(rows[0], 1200));
        // A negative score is a real score: it counts towards the two stored below, and the best
        // remains 1200.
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
    // Opening a store leaves an unfinished match playing. Giving up on such matches is checked
    // further down, through LocalTournamentBackend.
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
    // An in-memory database belongs to its one connection and vanishes with it, so tests that need
    // no restart or second connection use it instead of a file.
    ASSERT_TRUE(store.Open(":memory:"));
    const int64_t scored = store.CreateMatch(1, 9).value();
    EXPECT_TRUE(store.StoreScore(scored, 300));
    // A repeated submission reports success, so a caller whose first answer was lost can stop
    // retrying. The stored value does not move: the 999 is accepted as a call but 300 stays.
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
    // No match has this row. The call must fail rather than leave a score that belongs to nothing.
    EXPECT_FALSE(store.StoreScore(12345, 50));
    EXPECT_EQ(store.ScoreCount(), 1);
}

// A rank is one more than the number of better scores. On an empty store 100 therefore ranks 1
// among 0 entrants, as asking does not add an entry. With 400, 900, 400 and 100 stored, 400 has
// one better score and ranks 2, while 100 has three and ranks 4.
TEST_F(TournamentStoreTest, RecentScoresAndStandings) {
    TournamentStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    EXPECT_FALSE(store.BestScore());
    EXPECT_EQ(store.StandingOf(100).rank, 1);
    EXPECT_EQ(store.StandingOf(100).entrants, 0);
    for (int32_t score : {400, 900, 400, 100})
        store.StoreScore(store.CreateMatch(1, 0).value(), score);
    // The newest come first, so a limit of 3 drops the first 400 that was stored.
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
    // A match can be refused more than once. It is still listed once, with the score and reason of
    // its latest refusal, so 950 replaces 900 below.
    ASSERT_TRUE(store.StoreRefusal(refused, 950, "score refused: the replay differs", ""));
    ASSERT_TRUE(store.AbortMatch(aborted));
    ASSERT_TRUE(store.StoreScore(second, 600));
    const auto recent = store.RecentMatches(10);
    // Five matches were created and four come back, because match 4 has no outcome yet. The
    // aborted one is listed with a score of 0.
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
    // The scores now stored are 600, 600, 1200, 100 and 1200. Equal scores share a rank and the
    // next one skips ahead, which gives 1, 1, 3, 3 for the top four. The refused 950 would have
    // come third, but refused scores are not ranked.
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
        // An exclusive lock shuts out reads here too. The empty result means the score could not
        // be read, although 700 is stored, as the check after the lock shows.
        EXPECT_FALSE(store.BestScore());
    }
    EXPECT_EQ(store.FindMatch(first)->score, 700);
    // The failed write left the match as it was, so the same score can simply be submitted again.
    EXPECT_EQ(store.FindMatch(second)->state, MatchState::Playing);
    EXPECT_TRUE(store.StoreScore(second, 800));
    EXPECT_EQ(store.ScoreCount(), 2);
}

TEST_F(TournamentStoreTest, AReaderHoldingTheFileIsWaitedForABoundedTime) {
    using Clock = std::chrono::steady_clock;
    TournamentStore store;
    ASSERT_TRUE(store.Open(path));
    const int64_t first = store.CreateMatch(1, 5).value();
    {
        // A backup's read ends soon: the score waits for it instead of failing.
        test::ReadLock reader(path);
        ASSERT_TRUE(reader.ok());
        // The pause has to stay shorter than the store's busy timeout, or the write would give up
        // before the reader lets go.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            reader.Release();
        });
        // This is an EXPECT and not an ASSERT because an early return would skip the join, and
        // destroying a thread that is still joinable ends the program. The join must also come
        // before the scope ends, since the thread uses reader by reference.
        EXPECT_TRUE(store.StoreScore(first, 700, "replay")) << store.lastError();
        release.join();
    }
    const int64_t second = store.CreateMatch(2, 5).value();
    {
        // A shell left in a transaction: a bounded wait, then a failure to be retried.
        test::ReadLock reader(path);
        ASSERT_TRUE(reader.ok());
        // A steady clock is used so that a change of the system time cannot distort the wait. The
        // lower bound proves that the store waited its full timeout, and the generous upper bound
        // proves that it does stop waiting.
        const auto start = Clock::now();
        EXPECT_FALSE(store.StoreScore(second, 800, "replay"));
        const auto waited = Clock::now() - start;
        EXPECT_EQ(store.lastError(), "database is locked");
        EXPECT_GE(waited, std::chrono::milliseconds(TournamentStore::kBusyTimeoutMs));
        EXPECT_LT(waited, std::chrono::seconds(5));
        EXPECT_EQ(store.BestScore(), 700) << "reading goes on beside a reader";
    }
    EXPECT_TRUE(store.StoreScore(second, 800, "replay")) << "the retry once it lets go";
    EXPECT_EQ(store.FindMatch(second)->score, 800);
    // The replay belongs to the retry: the attempt that timed out must not have left the match
    // half stored.
    EXPECT_EQ(store.FindReplay(second), "replay");
}

TEST_F(TournamentStoreTest, OnlyTheBestAndTheLatestScoresKeepTheirReplays) {
    TournamentStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    store.SetReplaysKept(3);
    const int32_t scores[] = {500, 100, 900, 200, 300, 400, 50};
    // Rows are looked up by score, so the scores in the list above have to differ from one
    // another.
    std::map<int32_t, int64_t> rows;
    for (int32_t score : scores) {
        rows[score] = store.CreateMatch(1, 0).value();
        ASSERT_TRUE(store.StoreScore(rows[score], score, "replay of " + std::to_string(score)));
    }
    for (int32_t score : scores) {
        // With three replays kept, the latest scores 300, 400 and 50 hold theirs, and 900 holds
        // its own as the best. The 500 was the best at first but lost that place to 900, and then
        // dropped out of the latest three.
        const bool kept = score == 900 || score == 300 || score == 400 || score == 50;
        EXPECT_EQ(store.FindReplay(rows[score]).has_value(), kept) << score;
        EXPECT_EQ(store.FindMatch(rows[score])->score, score) << "every score stays";
    }
    EXPECT_EQ(store.FindReplay(rows[900]), "replay of 900");

    // The file stops growing once the kept replays are there: pruned pages are reused.
    TournamentStore file;
    ASSERT_TRUE(file.Open(path));
    file.SetReplaysKept(5);
    const std::string replay(64 * 1024, 'r');
    // The formula gives 100 different scores, because 37 and 101 share no factor. The highest,
    // 100, comes at i = 30, since 1110 % 101 is 100, so from i = 35 on its replay is kept for
    // being the best and not for being recent.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(file.StoreScore(file.CreateMatch(i, 0).value(), (i * 37) % 101, replay));
    EXPECT_EQ(file.ScoreCount(), 100);
    // Five recent replays and the best one make six of 64 KiB. The limit of twelve leaves room for
    // SQLite's own pages, yet is far below the hundred that would pile up without pruning.
    EXPECT_LT(std::filesystem::file_size(path), 12 * replay.size());
}

TEST_F(TournamentStoreTest, TheNextStartAbandonsMatchesLeftPlayingAndKeepsHeldScores) {
    // The tables as they were before matches could be abandoned or held.
    constexpr const char* kEarlierSchema =
        "CREATE TABLE tournaments (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
        "CREATE TABLE matches (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        "  tournament INTEGER NOT NULL REFERENCES tournaments(id), number INTEGER NOT NULL,"
        "  seed TEXT NOT NULL,"
        "  state TEXT NOT NULL CHECK (state IN ('playing', 'submitted', 'aborted')),"
        "  created INTEGER NOT NULL);"
        "CREATE TABLE scores (match INTEGER NOT NULL UNIQUE REFERENCES matches(id),"
        "  score INTEGER NOT NULL, submitted INTEGER NOT NULL);"
        "CREATE TABLE replays (match INTEGER NOT NULL UNIQUE REFERENCES matches(id),"
        "  replay TEXT NOT NULL);"
        "CREATE TABLE refusals (match INTEGER NOT NULL REFERENCES matches(id),"
        "  score INTEGER NOT NULL, reason TEXT NOT NULL, replay TEXT NOT NULL,"
        "  refused INTEGER NOT NULL);"
        "INSERT INTO tournaments (name) VALUES ('Local');"
        "INSERT INTO matches VALUES (1, 1, 1, '5', 'submitted', 0), (2, 1, 2, '5', 'playing', 0);"
        "INSERT INTO scores VALUES (1, 300, 0);"
        "INSERT INTO replays VALUES (1, 'replay of 300');";
    // Both passes leave the same rows: 1 scored, 2 still playing and 3 held. That is why the
    // checks below can use the literal rows 1 and 2 in either case. The file is removed first, as
    // the passes share one path.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "a store from before" : "a current store");
        std::filesystem::remove(path);
        int64_t held = 0;
        {
            if (earlier) {
                sqlite3* db = nullptr;
                sqlite3_open(path.c_str(), &db);
                ASSERT_EQ(sqlite3_exec(db, kEarlierSchema, nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(db);
            }
            TournamentStore store;
            // The CHECK in the earlier table allows three states, so opening such a file has to
            // make room for the newer ones while keeping its rows. HoldScore would otherwise have
            // no valid state to write.
            ASSERT_TRUE(store.Open(path)) << store.lastError();
            if (!earlier) {
                // Scored; then killed mid-match (playing), and killed while its score was
                // being checked (held).
                store.StoreScore(store.CreateMatch(1, 5).value(), 300, "replay of 300");
                store.CreateMatch(2, 5);
            }
            held = store.CreateMatch(3, 5).value();
            ASSERT_TRUE(store.HoldScore(held, 640, "replay of 640")) << store.lastError();
        }
        LocalTournamentBackend next(path);
        TournamentMatch match;
        // Match ids start over with each run, so this id is the same as that of row 1 from the run
        // before. rowOf turns the id of this run into its own row, which must not be confused with
        // the old one.
        match.id = 1;
        next.BeginMatch(match);
        const int64_t mine = next.rowOf(1).value();
        TournamentStore& store = next.store();
        EXPECT_EQ(store.FindMatch(1)->state, MatchState::Submitted);
        EXPECT_EQ(store.FindMatch(1)->score, 300);
        EXPECT_EQ(store.FindReplay(1), "replay of 300");
        EXPECT_EQ(store.FindMatch(2)->state, MatchState::Abandoned);
        EXPECT_EQ(store.FindMatch(held)->state, MatchState::Pending);
        EXPECT_EQ(store.FindMatch(mine)->state, MatchState::Playing) << "this run's own match";
        const auto pending = store.HeldScores();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].row, held);
        EXPECT_EQ(pending[0].matchId, 3);
        EXPECT_EQ(pending[0].score, 640);
        EXPECT_EQ(pending[0].replay, "replay of 640");
        EXPECT_EQ(next.BestScore(), 300) << "a held score is not stored yet";

        // Settled: accepted, it is stored with its replay; a match thought dead was not.
        EXPECT_TRUE(store.StoreScore(held, 640, "replay of 640"));
        EXPECT_TRUE(store.HeldScores().empty());
        // An abandoned match still takes a score, unlike an aborted one. The best then becomes
        // 640, out of 300, 640 and 120.
        EXPECT_TRUE(store.StoreScore(2, 120));
        EXPECT_EQ(store.FindMatch(2)->state, MatchState::Submitted);
        EXPECT_EQ(next.BestScore(), 640);
    }
}

TEST_F(TournamentStoreTest, AHeldScoreIsSettledByItsVerdict) {
    TournamentStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    const int64_t row = store.CreateMatch(1, 9).value();
    ASSERT_TRUE(store.HoldScore(row, 900, "inflated"));
    // A refusal releases the held score and puts the match back to playing, so a new score can be
    // held for it. The refusal itself remains on record and is counted.
    ASSERT_TRUE(store.StoreRefusal(row, 900, "score refused: it differs", "inflated"));
    EXPECT_TRUE(store.HeldScores().empty());
    EXPECT_EQ(store.FindMatch(row)->state, MatchState::Playing) << "played on, as it was";
    EXPECT_EQ(store.RefusalCount(row), 1);

    ASSERT_TRUE(store.HoldScore(row, 700, "true"));
    // Holding the same score again succeeds, and the one StoreScore call that follows clears it,
    // so the repeat leaves nothing behind.
    ASSERT_TRUE(store.HoldScore(row, 700, "true"));
    ASSERT_TRUE(store.StoreScore(row, 700, "true"));
    EXPECT_TRUE(store.HeldScores().empty());
    // True here means that there is nothing left to do, not that 800 is now held: the list stays
    // empty.
    EXPECT_TRUE(store.HoldScore(row, 800, "later")) << "a scored match keeps its score";
    EXPECT_TRUE(store.HeldScores().empty());
    EXPECT_EQ(store.FindMatch(row)->state, MatchState::Submitted);

    const int64_t aborted = store.CreateMatch(2, 9).value();
    store.AbortMatch(aborted);
    EXPECT_FALSE(store.HoldScore(aborted, 50, "x"));
    EXPECT_EQ(store.lastError(), "the match was aborted");
}

TEST_F(TournamentStoreTest, FilesThatCannotBeUsedFailToOpenWithAClearReason) {
    const std::string garbage = dir.File("garbage.db");
    std::ofstream(garbage, std::ios::binary) << std::string(4096, '\x5a');
    const std::string notADir = dir.File("plain-file");
    std::ofstream(notADir) << "x";
    const std::string empty = dir.File("empty.db");
    // The braces matter. With parentheses this line would declare a stream variable named empty
    // instead of creating the file.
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
        // Opening for both reading and writing keeps the existing content, where writing alone
        // would truncate it. The first 4096 bytes stay intact, so SQLite still recognises the file
        // and reports damage instead of "file is not a database".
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
    // The last two cases differ although both are read-only. A missing file cannot be created in
    // that mode, so SQLite fails to open it. A file of zero length counts as a valid empty
    // database, so the store itself has to notice that there is no tournament and that it cannot
    // add one.
    for (const Case& c : cases) {
        TournamentStore store;
        EXPECT_FALSE(store.Open(c.path)) << c.what;
        // The reason is read before the other calls are made, since those fail as well and could
        // replace it.
        EXPECT_EQ(store.lastError(), c.reason) << c.what;
        EXPECT_FALSE(store.isOpen()) << c.what;
        // Every call on a store that did not open fails cleanly.
        EXPECT_FALSE(store.CreateMatch(1, 1)) << c.what;
        EXPECT_FALSE(store.StoreScore(1, 1)) << c.what;
        EXPECT_FALSE(store.BestScore()) << c.what;
        // A count of -1 marks a failure, which keeps it apart from an open store that holds 0
        // scores.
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
    // Opening must succeed without writing anything, which works because the tables and the
    // tournament already exist from the scope above.
    ASSERT_TRUE(store.Open("file:" + path + "?mode=ro")) << store.lastError();
    EXPECT_TRUE(store.readOnly());
    EXPECT_EQ(store.BestScore(), 450);
    EXPECT_FALSE(store.CreateMatch(2, 3));
    EXPECT_EQ(store.lastError(), "attempt to write a readonly database");
}

}  // namespace
}  // namespace hexpeg::platform
