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

/// A score kept while its check runs; a process that died before the verdict left it here.
struct HeldScore {
    int64_t row = 0;
    int64_t matchId = 0;
    uint64_t seed = 0;
    int32_t score = 0;
    std::string replay;
};

/// Rollback journal with synchronous=FULL: each change is one transaction, so a kill mid-write
/// leaves the old data or the new. Every failure returns false or nothing and leaves the reason
/// (SQLite's message) in lastError(); nothing here throws or logs. Main thread only.
/// A file another connection has locked (a backup, a second instance, a shell) is waited for
/// up to kBusyTimeoutMs per call, then the call fails with "database is locked" and may be
/// tried again.
class TournamentStore {
public:
    /// How long one call waits for another connection's lock. Calls run on the main thread, so
    /// this stays short: a retry comes back for a lock held longer.
    static constexpr int kBusyTimeoutMs = 250;
    /// Replays kept beside the latest scores, by default; the best score's is kept too.
    static constexpr int kDefaultReplaysKept = 20;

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
    /// Keeps the replays of the latest `latest` scores (at least 1) and of the best one; older
    /// ones go in the transaction that stores the next score.
    void SetReplaysKept(int latest) { replaysKept_ = latest < 1 ? 1 : latest; }
    /// The path given to the last Open.
    const std::string& path() const { return path_; }
    /// Why the last operation failed; empty after a success.
    const std::string& lastError() const { return lastError_; }

    /// Adds a match in state playing; its row, or nothing on failure.
    std::optional<int64_t> CreateMatch(int64_t matchId, uint64_t seed);
    /// Stores the match's score and marks it submitted, in one transaction. A match that
    /// already has its score keeps it and this succeeds; an aborted or unknown match fails. An
    /// abandoned match takes its score: its process was alive after all.
    bool StoreScore(int64_t row, int32_t score);
    /// StoreScore with the match's replay kept beside the score, in the same transaction, which
    /// also drops the replays no longer kept (see SetReplaysKept).
    bool StoreScore(int64_t row, int32_t score, const std::string& replay);
    /// Keeps a score and its replay as pending while its check runs, so a process that dies
    /// before the verdict loses neither; StoreScore or StoreRefusal settles it. A match
    /// already scored keeps its score and this succeeds; an aborted or unknown match fails.
    bool HoldScore(int64_t row, int32_t score, const std::string& replay);
    /// The scores held pending, the oldest match first (empty when unreadable).
    std::vector<HeldScore> HeldScores();
    /// Keeps a refused submission (score, why, its replay) and drops that score if it was
    /// held; false on failure.
    bool StoreRefusal(int64_t row, int32_t score, const std::string& reason,
                      const std::string& replay);
    /// Marks abandoned every match still playing in rows [fromRow, beforeRow) (all of them by
    /// default): their processes died mid-match. Held scores stay pending. False on failure.
    bool AbandonPlaying(int64_t fromRow = 0, int64_t beforeRow = INT64_MAX);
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
    /// score and why), aborted or abandoned. Playing ones and held scores are left out, the
    /// platform's to tell (empty when unreadable).
    std::vector<MatchEntry> RecentMatches(int count);
    /// The `count` best scores with their ranks (ties share one), the best first; `entrant`
    /// names whoever played them (empty when unreadable).
    std::vector<LeaderboardRow> Leaderboard(int count, const std::string& entrant);

private:
    bool CreateSchema();
    bool MigrateSchema(int version);
    bool PruneReplays();
    /// The match's state inside the caller's transaction; nothing when missing (lastError()
    /// set).
    std::optional<MatchState> StateOf(int64_t row);
    bool Fail();
    bool Fail(const std::string& reason);
    void Succeed() { lastError_.clear(); }

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string lastError_;
    int64_t tournament_ = 0;  // the one local tournament's row
    bool readOnly_ = false;
    int replaysKept_ = kDefaultReplaysKept;
};

}  // namespace hexpeg::platform
