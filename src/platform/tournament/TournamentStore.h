// TournamentStore: the local platform's matches and scores, in one SQLite file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/tournament/TournamentBackend.h"

struct sqlite3;

namespace hexpeg::platform {

/// One match row as stored.
struct StoredMatch {
    int64_t row = 0;      // the store's key (unique across runs)
    int64_t matchId = 0;  // the match's id in its run
    uint64_t seed = 0;
    MatchState state = MatchState::Playing;
    int64_t createdMs = 0;         // Unix time, milliseconds
    std::optional<int32_t> score;  // once submitted
};

/// Rollback journal with synchronous=FULL: each change is one transaction, so a kill mid-write
/// leaves the old data or the new. Every failure returns false or nothing and leaves the reason
/// (SQLite's message) in lastError(); nothing here throws or logs. Main thread only.
class TournamentStore {
public:
    TournamentStore() = default;
    ~TournamentStore();
    TournamentStore(const TournamentStore&) = delete;
    TournamentStore& operator=(const TournamentStore&) = delete;

    /// Opens the store, creating the file and its tables when missing. ":memory:" keeps it in
    /// memory; a "file:" URI is taken as one ("file:x.db?mode=ro"). False when the file cannot
    /// be used (not a database, corrupt, unreachable): see lastError().
    bool Open(const std::string& path);
    /// Closes the file; later calls fail until Open.
    void Close();
    /// Opened and usable (it may still be read-only).
    bool isOpen() const { return db_ != nullptr; }
    /// Open, but the file cannot be written: reads work, every write fails.
    bool readOnly() const { return readOnly_; }
    /// The path given to the last Open.
    const std::string& path() const { return path_; }
    /// Why the last operation failed; empty after a success.
    const std::string& lastError() const { return lastError_; }

    /// Adds a match in state playing; its row, or nothing on failure.
    std::optional<int64_t> CreateMatch(int64_t matchId, uint64_t seed);
    /// Stores the match's score and marks it submitted, in one transaction. A match that
    /// already has its score keeps it and this succeeds; an aborted or unknown match fails.
    bool StoreScore(int64_t row, int32_t score);
    /// StoreScore with the match's replay kept beside the score, in the same transaction.
    bool StoreScore(int64_t row, int32_t score, const std::string& replay);
    /// Keeps a refused submission (score, why, its replay); false on failure.
    bool StoreRefusal(int64_t row, int32_t score, const std::string& reason,
                      const std::string& replay);
    /// The replay kept with the match's score, or nothing.
    std::optional<std::string> FindReplay(int64_t row);
    /// Refused submissions kept for the match, or -1 when unreadable.
    int RefusalCount(int64_t row);
    /// Marks a playing match aborted (a submitted one keeps its score); false on failure.
    bool AbortMatch(int64_t row);

    /// The match at that row, or nothing (missing or unreadable).
    std::optional<StoredMatch> FindMatch(int64_t row);
    /// The best stored score; nothing when none is stored or the store cannot be read.
    std::optional<int32_t> BestScore();
    /// Up to `count` scores, the latest first (empty when unreadable).
    std::vector<ScoreRecord> RecentScores(int count);
    /// Where `score` ranks among the stored scores ({0, 0} when unreadable).
    Standing StandingOf(int32_t score);
    /// Stored scores, or -1 when unreadable.
    int ScoreCount();
    /// Up to `count` settled matches, the latest first: scored, refused (the last refusal's
    /// score and why), aborted or abandoned. Playing ones are left out (empty when unreadable).
    std::vector<MatchEntry> RecentMatches(int count);
    /// The `count` best scores with their ranks (ties share one), the best first; `entrant`
    /// names whoever played them (empty when unreadable).
    std::vector<LeaderboardRow> Leaderboard(int count, const std::string& entrant);

private:
    bool CreateSchema();
    bool Fail();
    bool Fail(const std::string& reason);
    void Succeed() { lastError_.clear(); }

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string lastError_;
    int64_t tournament_ = 0;  // the one local tournament's row
    bool readOnly_ = false;
};

}  // namespace hexpeg::platform
