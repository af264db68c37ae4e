/*
 * Keeps matches, scores, replays and refusals in an SQLite file, reached through one connection
 * that Open() sets up and Close() drops. A match starts as playing in CreateMatch() and then moves
 * to submitted, pending, aborted or abandoned; a refusal can take a pending one back to playing.
 * Matches are addressed by their table row, not by the match number the platform shows, which is
 * stored beside it. Changes that span several tables run between BEGIN IMMEDIATE and COMMIT, and
 * Fail() both records the reason and rolls back whatever is open, so a caller has only to return.
 * Until Open() has succeeded, calls on the store fail with "the store is not open".
 */
#include "platform/tournament/TournamentStore.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>

namespace hexpeg::platform {

namespace {

// Open() finds the tournament by this name and keeps its id for the queries. With another name an
// existing file would get a second tournament, and the scores under the first would drop out of
// the lists, ranks and best score.
constexpr const char* kTournamentName = "Local";

// The tables; constant text only, every value goes through a bound parameter.
constexpr const char* kMatchesTable =
    " ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  tournament INTEGER NOT NULL REFERENCES tournaments(id),"
    "  number INTEGER NOT NULL,"
    "  seed TEXT NOT NULL,"  // decimal: SQLite's integers are signed, seeds use all 64 bits
    "  state TEXT NOT NULL"
    "    CHECK (state IN ('playing', 'submitted', 'aborted', 'abandoned', 'pending')),"
    "  created INTEGER NOT NULL);";

// UNIQUE on match in scores, replays and pending is what the ON CONFLICT (match) clauses rely on;
// without it those statements do not prepare. Refusals has no such rule, so a match can gather
// several. The replay columns are declared TEXT but hold blobs, which SQLite stores unconverted
// whatever the column's affinity.
constexpr const char* kOtherTables =
    "CREATE TABLE IF NOT EXISTS tournaments ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS scores ("
    "  match INTEGER NOT NULL UNIQUE REFERENCES matches(id),"
    "  score INTEGER NOT NULL,"
    "  submitted INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS replays ("
    "  match INTEGER NOT NULL UNIQUE REFERENCES matches(id),"
    "  replay TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS refusals ("
    "  match INTEGER NOT NULL REFERENCES matches(id),"
    "  score INTEGER NOT NULL,"
    "  reason TEXT NOT NULL,"
    "  replay TEXT NOT NULL,"
    "  refused INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pending ("
    "  match INTEGER NOT NULL UNIQUE REFERENCES matches(id),"
    "  score INTEGER NOT NULL,"
    "  replay TEXT NOT NULL,"
    "  held INTEGER NOT NULL);";

// PRAGMA user_version: 0 before the abandoned and pending states, 1 with them.
constexpr int kSchemaVersion = 1;

// These words are stored in the file and must agree with the CHECK on matches.state and with
// ParseState(). A new state needs its word in all three, and existing files need their matches
// table rebuilt, since the CHECK is part of the table.
const char* StateName(MatchState state) {
    switch (state) {
        case MatchState::Playing:
            return "playing";
        case MatchState::Submitted:
            return "submitted";
        case MatchState::Aborted:
            return "aborted";
        case MatchState::Abandoned:
            return "abandoned";
        case MatchState::Pending:
            return "pending";
    }
    return "playing";
}

// The inverse of StateName(); a word it does not know reads as Playing.
MatchState ParseState(const std::string& text) {
    if (text == "submitted") return MatchState::Submitted;
    if (text == "aborted") return MatchState::Aborted;
    if (text == "abandoned") return MatchState::Abandoned;
    if (text == "pending") return MatchState::Pending;
    return MatchState::Playing;
}

// Covers the full unsigned range: "18446744073709551615" comes back as the largest 64-bit seed.
// Text that does not start with a digit, or a number too large, leaves the seed at 0, because
// from_chars does not touch its output then.
uint64_t ParseSeed(const std::string& text) {
    uint64_t seed = 0;
    std::from_chars(text.data(), text.data() + text.size(), seed);
    return seed;
}

// Wall-clock milliseconds since the Unix epoch, for display. The clock can be set back between two
// calls, so the queries order by row ids and not by these times.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

/// One prepared statement; any failure sticks, so a chain of binds needs one check.
class Statement {
public:
    // A failed prepare leaves stmt_ null and ok_ false: binds and Step() then do nothing, and
    // finalizing null is harmless in SQLite.
    Statement(sqlite3* db, const char* sql) {
        ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes count from 1, while the column indexes of the readers below count from 0.
    Statement& BindInt(int index, int64_t value) {
        if (ok_) ok_ = sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers pass temporaries, such as
    // std::to_string(seed) in CreateMatch(), that are gone before the statement runs.
    Statement& BindText(int index, const std::string& value) {
        if (ok_)
            ok_ = sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                                    SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    /// Bytes kept as they are: a compact replay holds zero bytes and is no text.
    Statement& BindBlob(int index, const std::string& value) {
        if (ok_)
            ok_ = sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()),
                                    SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    /// True with a row to read; false when done or failed (then ok() is false).
    bool Step() {
        if (!ok_) return false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) ok_ = false;
        return false;
    }
    /// Runs a statement that returns no rows.
    bool Run() {
        while (Step()) {
        }
        return ok_;
    }
    bool ok() const { return ok_; }
    bool IsNull(int column) { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
    // The length comes from sqlite3_column_bytes and not from a terminator, so a replay blob with
    // zero bytes inside is returned whole. The text call comes first because it may convert the
    // value, and the byte count has to describe the converted one. NULL reads as an empty string.
    std::string Text(int column) {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

}  // namespace

TournamentStore::~TournamentStore() {
    Close();
}

// Any earlier connection is closed first, so the store can be moved to another path. Each failure
// closes the new connection again, which leaves db_ null and later calls failing cleanly instead
// of using a half-opened file.
bool TournamentStore::Open(const std::string& path) {
    Close();
    path_ = path;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before Close() frees it. SQLite
        // usually hands back a handle even when opening fails; db_ is null only when it could not
        // allocate one.
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return Fail(reason);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Reading the header here is what finds a file that is not a database at all.
    if (sqlite3_exec(db_, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        Fail();
        Close();
        return false;
    }
    {
        // quick_check gives the single row "ok" for a sound file and otherwise a description of
        // the damage, so a successful step is not enough and the text must be compared. This
        // statement is still alive when the branches below call Close(), which copes with that.
        Statement check(db_, "PRAGMA quick_check(1)");
        if (!check.Step()) {
            Fail();
            Close();
            return false;
        }
        const std::string verdict = check.Text(0);
        if (verdict != "ok") {
            Close();
            return Fail(sqlite3_errstr(SQLITE_CORRUPT));  // the details run to many lines
        }
    }
    // SQLite falls back to read-only when a file asked for as read-write is write-protected, so
    // the open above can succeed without write access. Creating the schema would fail there;
    // skipping it still lets an existing store be read.
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    if (!readOnly_ && !CreateSchema()) {
        Close();
        return false;
    }
    Statement find(db_, "SELECT id FROM tournaments WHERE name = ?");
    find.BindText(1, kTournamentName);
    if (!find.Step()) {
        // Read-only and never written to: nothing to read and nowhere to write.
        if (readOnly_)
            Fail("the store is read-only and holds no tournament");
        else
            Fail();
        Close();
        return false;
    }
    tournament_ = find.Int(0);
    Succeed();
    return true;
}

// The write lock is taken before the version is read, so when two processes open a new file
// together, the second waits and then sees the finished schema. The tournament row is added with
// OR IGNORE, which relies on the UNIQUE name and makes each later opening a no-op.
bool TournamentStore::CreateSchema() {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    int version = 0;
    {
        Statement read(db_, "PRAGMA user_version");
        if (!read.Step()) return Fail();
        version = static_cast<int>(read.Int(0));
    }
    if (version < kSchemaVersion && !MigrateSchema(version)) return false;
    Statement add(db_, "INSERT OR IGNORE INTO tournaments (name) VALUES (?)");
    if (!add.BindText(1, kTournamentName).Run()) return Fail();
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    return true;
}

// Runs inside CreateSchema()'s transaction. The new user_version is written there too and rolls
// back with the tables, so an interrupted migration is still at the old version and starts over at
// the next opening. Version 0 alone does not tell a new file from an old one, hence the look for a
// matches table.
bool TournamentStore::MigrateSchema(int version) {
    bool hasMatches = false;
    {
        Statement find(db_,
                       "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'matches'");
        hasMatches = find.Step();
        if (!find.ok()) return Fail();
    }
    std::string sql;
    if (version == 0 && hasMatches) {
        // A CHECK cannot be altered: the matches table is rebuilt with the states it now
        // takes, its rows and ids kept (the other tables refer to them by id).
        sql = std::string("CREATE TABLE matches_new") + kMatchesTable +
              "INSERT INTO matches_new (id, tournament, number, seed, state, created) "
              "  SELECT id, tournament, number, seed, state, created FROM matches;"
              "DROP TABLE matches;"
              "ALTER TABLE matches_new RENAME TO matches;";
    } else {
        sql = std::string("CREATE TABLE IF NOT EXISTS matches") + kMatchesTable;
    }
    // Appended in both cases: IF NOT EXISTS keeps the tables an older file already has and adds
    // those it lacks.
    sql += kOtherTables;
    sql += "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK || Fail();
}

// The _v2 close matters: Open() calls this while its own statements are still alive, and
// sqlite3_close would refuse then. The _v2 form lets the connection linger until the last
// statement is finalized. Calling it on a closed store changes nothing that matters.
void TournamentStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnly_ = false;
    tournament_ = 0;
}

// Takes SQLite's latest message, so it has to run before Close() and before another call on the
// connection replaces the message.
bool TournamentStore::Fail() {
    return Fail(db_ ? sqlite3_errmsg(db_) : "the store is not open");
}

// The reason is stored before the rollback, which would overwrite SQLite's own message. Autocommit
// is off only inside an explicit transaction, so failures outside one skip the ROLLBACK. Returning
// false lets callers write "return Fail()".
bool TournamentStore::Fail(const std::string& reason) {
    lastError_ = reason;
    // A failed statement inside a transaction leaves it open; what was stored before stays.
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// The match number is not unique in the table, as a later run may count from the same number
// again. The returned row id is the key the other methods take, and AUTOINCREMENT keeps it
// growing, so a higher row is a later match.
std::optional<int64_t> TournamentStore::CreateMatch(int64_t matchId, uint64_t seed) {
    if (!db_) {
        Fail();
        return std::nullopt;
    }
    Statement add(db_,
                  "INSERT INTO matches (tournament, number, seed, state, created) "
                  "VALUES (?, ?, ?, ?, ?)");
    add.BindInt(1, tournament_)
        .BindInt(2, matchId)
        .BindText(3, std::to_string(seed))
        .BindText(4, StateName(MatchState::Playing))
        .BindInt(5, NowMs());
    if (!add.Run()) {
        Fail();
        return std::nullopt;
    }
    Succeed();
    return sqlite3_last_insert_rowid(db_);
}

bool TournamentStore::StoreScore(int64_t row, int32_t score) {
    return StoreScore(row, score, std::string());
}

// Meant for use inside a transaction. With no result it has already called Fail(), which rolled
// the transaction back, so the caller must return without running more statements. An absent row
// and a failed read give different reasons.
std::optional<MatchState> TournamentStore::StateOf(int64_t row) {
    bool readable = true;
    {
        Statement find(db_, "SELECT state FROM matches WHERE id = ?");
        if (find.BindInt(1, row).Step()) return ParseState(find.Text(0));
        readable = find.ok();
    }  // finished before the rollback
    if (readable)
        Fail("no such match in the store");
    else
        Fail();
    return std::nullopt;
}

// Submitting again succeeds without changing the score: after 100, a submission of 140 returns
// true and 100 stays. Aborted matches are turned down, while playing, pending and abandoned ones
// can still be scored. The score, its replay, the removal of the held copy and the new state are
// committed together, so a reader never sees a submitted match without its score.
bool TournamentStore::StoreScore(int64_t row, int32_t score, const std::string& replay) {
    if (!db_) return Fail();
    // IMMEDIATE takes the write lock first, so a locked file fails before anything is read.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    const std::optional<MatchState> state = StateOf(row);
    if (!state) return false;
    if (*state == MatchState::Aborted) return Fail("the match was aborted");
    Statement add(db_,
                  "INSERT INTO scores (match, score, submitted) VALUES (?, ?, ?) "
                  "ON CONFLICT (match) DO NOTHING");
    if (!add.BindInt(1, row).BindInt(2, score).BindInt(3, NowMs()).Run()) return Fail();
    if (!replay.empty()) {
        // The first stored score keeps its replay, as it keeps its value.
        Statement keep(db_,
                       "INSERT INTO replays (match, replay) VALUES (?, ?) "
                       "ON CONFLICT (match) DO NOTHING");
        if (!keep.BindInt(1, row).BindBlob(2, replay).Run()) return Fail();
    }
    Statement settle(db_, "DELETE FROM pending WHERE match = ?");
    if (!settle.BindInt(1, row).Run()) return Fail();
    Statement mark(db_, "UPDATE matches SET state = ? WHERE id = ?");
    if (!mark.BindText(1, StateName(MatchState::Submitted)).BindInt(2, row).Run()) return Fail();
    if (!PruneReplays()) return false;
    // A commit can itself fail, for instance while another process is reading the file, and the
    // transaction then stays open. Fail() ends it, so the next BEGIN is not refused.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    Succeed();
    return true;
}

// Runs in StoreScore()'s transaction after the new score is in, so that score counts among the
// latest. With replaysKept_ at 2 and scores 50, 90, 70, 60 stored in that order, the replays of 70
// and 60 stay as the latest, 90 stays as the best, and that of 50 goes. Only replays are deleted,
// never the scores.
bool TournamentStore::PruneReplays() {
    // Kept: the latest scores' replays and the best score's (the first to reach it). A replay
    // waiting for its check lives in pending, apart.
    Statement prune(db_,
                    "DELETE FROM replays WHERE match IN ("
                    "  SELECT id FROM matches WHERE tournament = ?1)"
                    " AND match NOT IN ("
                    "  SELECT s.match FROM scores s JOIN matches m ON m.id = s.match"
                    "  WHERE m.tournament = ?1 ORDER BY s.rowid DESC LIMIT ?2)"
                    " AND match NOT IN ("
                    "  SELECT s.match FROM scores s JOIN matches m ON m.id = s.match"
                    "  WHERE m.tournament = ?1 ORDER BY s.score DESC, s.rowid ASC LIMIT 1)");
    return prune.BindInt(1, tournament_).BindInt(2, replaysKept_).Run() || Fail();
}

// Keeps a score and its replay until a check settles it through StoreScore() or StoreRefusal().
// Holding 120 and then 150 for one match leaves a single row with 150. For a match already
// submitted it returns true and writes nothing, since the stored score stands.
bool TournamentStore::HoldScore(int64_t row, int32_t score, const std::string& replay) {
    if (!db_) return Fail();
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    const std::optional<MatchState> state = StateOf(row);
    if (!state) return false;
    if (*state == MatchState::Aborted) return Fail("the match was aborted");
    if (*state != MatchState::Submitted) {
        // The latest submission is the one held: the platform checks them one at a time.
        Statement hold(db_,
                       "INSERT INTO pending (match, score, replay, held) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (match) DO UPDATE SET score = excluded.score, "
                       "replay = excluded.replay, held = excluded.held");
        if (!hold.BindInt(1, row).BindInt(2, score).BindBlob(3, replay).BindInt(4, NowMs()).Run())
            return Fail();
        Statement mark(db_, "UPDATE matches SET state = ? WHERE id = ?");
        if (!mark.BindText(1, StateName(MatchState::Pending)).BindInt(2, row).Run()) return Fail();
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    Succeed();
    return true;
}

std::vector<HeldScore> TournamentStore::HeldScores() {
    std::vector<HeldScore> out;
    if (!db_) {
        Fail();
        return out;
    }
    Statement held(db_,
                   "SELECT m.id, m.number, m.seed, p.score, p.replay FROM pending p "
                   "JOIN matches m ON m.id = p.match WHERE m.tournament = ? AND m.state = ? "
                   "ORDER BY m.id");
    held.BindInt(1, tournament_).BindText(2, StateName(MatchState::Pending));
    while (held.Step())
        out.push_back({held.Int(0), held.Int(1), ParseSeed(held.Text(2)),
                       static_cast<int32_t>(held.Int(3)), held.Text(4)});
    // A read that breaks off midway gives an empty list and not the rows so far, so a caller does
    // not take a partial list for the whole.
    if (!held.ok()) {
        Fail();
        return {};
    }
    Succeed();
    return out;
}

// Every refusal adds a row, so a match keeps its history; RecentMatches() shows the newest.
bool TournamentStore::StoreRefusal(int64_t row, int32_t score, const std::string& reason,
                                   const std::string& replay) {
    if (!db_) return Fail();
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    Statement add(db_,
                  "INSERT INTO refusals (match, score, reason, replay, refused) "
                  "VALUES (?, ?, ?, ?, ?)");
    if (!add.BindInt(1, row)
             .BindInt(2, score)
             .BindText(3, reason)
             .BindBlob(4, replay)
             .BindInt(5, NowMs())
             .Run())
        return Fail();
    // A refused score held pending is settled: the match is played on, as it was.
    Statement drop(db_, "DELETE FROM pending WHERE match = ? AND score = ?");
    if (!drop.BindInt(1, row).BindInt(2, score).Run()) return Fail();
    // The score in the DELETE above matters here. If 150 is held and 120 is refused, the row for
    // 150 survives and the match stays pending. Only when nothing is held any more does a pending
    // match return to playing; submitted, aborted and abandoned ones keep their state.
    Statement mark(db_,
                   "UPDATE matches SET state = ? WHERE id = ? AND state = ? "
                   "AND NOT EXISTS (SELECT 1 FROM pending WHERE match = ?)");
    mark.BindText(1, StateName(MatchState::Playing))
        .BindInt(2, row)
        .BindText(3, StateName(MatchState::Pending))
        .BindInt(4, row);
    if (!mark.Run()) return Fail();
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    Succeed();
    return true;
}

// The range includes fromRow and leaves out beforeRow: 3 and 6 cover rows 3, 4 and 5. Pending
// matches are passed over because their held scores may still be accepted. Finding nothing to mark
// is a success.
bool TournamentStore::AbandonPlaying(int64_t fromRow, int64_t beforeRow) {
    if (!db_) return Fail();
    Statement mark(db_,
                   "UPDATE matches SET state = ? "
                   "WHERE tournament = ? AND state = ? AND id >= ? AND id < ?");
    mark.BindText(1, StateName(MatchState::Abandoned))
        .BindInt(2, tournament_)
        .BindText(3, StateName(MatchState::Playing))
        .BindInt(4, fromRow)
        .BindInt(5, beforeRow);
    if (!mark.Run()) return Fail();
    Succeed();
    return true;
}

// No replay and a failed read both return nothing, but only the failure records a reason.
std::optional<std::string> TournamentStore::FindReplay(int64_t row) {
    if (!db_) {
        Fail();
        return std::nullopt;
    }
    Statement find(db_, "SELECT replay FROM replays WHERE match = ?");
    if (!find.BindInt(1, row).Step()) {
        if (!find.ok()) Fail();
        return std::nullopt;
    }
    Succeed();
    return find.Text(0);
}

// COUNT yields a row even when nothing matches, so no row means an error. That is reported as -1,
// to tell it from a match with no refusals.
int TournamentStore::RefusalCount(int64_t row) {
    if (!db_) {
        Fail();
        return -1;
    }
    Statement count(db_, "SELECT COUNT(*) FROM refusals WHERE match = ?");
    if (!count.BindInt(1, row).Step()) {
        Fail();
        return -1;
    }
    Succeed();
    return static_cast<int>(count.Int(0));
}

// The state condition protects matches that have moved on: aborting a submitted or pending one
// changes no row and still returns true.
bool TournamentStore::AbortMatch(int64_t row) {
    if (!db_) return Fail();
    Statement mark(db_, "UPDATE matches SET state = ? WHERE id = ? AND state = ?");
    mark.BindText(1, StateName(MatchState::Aborted))
        .BindInt(2, row)
        .BindText(3, StateName(MatchState::Playing));
    if (!mark.Run()) return Fail();
    Succeed();
    return true;
}

// The LEFT JOIN keeps a match that has no score yet. Its score column is then NULL and m.score is
// left unset, which is different from a stored score of 0.
std::optional<StoredMatch> TournamentStore::FindMatch(int64_t row) {
    if (!db_) {
        Fail();
        return std::nullopt;
    }
    Statement find(db_,
                   "SELECT m.number, m.seed, m.state, m.created, s.score FROM matches m "
                   "LEFT JOIN scores s ON s.match = m.id WHERE m.id = ?");
    if (!find.BindInt(1, row).Step()) {
        if (!find.ok()) Fail();
        return std::nullopt;
    }
    StoredMatch m;
    m.row = row;
    m.matchId = find.Int(0);
    m.seed = ParseSeed(find.Text(1));
    m.state = ParseState(find.Text(2));
    m.createdMs = find.Int(3);
    if (!find.IsNull(4)) m.score = static_cast<int32_t>(find.Int(4));
    Succeed();
    return m;
}

std::optional<int32_t> TournamentStore::BestScore() {
    if (!db_) {
        Fail();
        return std::nullopt;
    }
    Statement best(db_,
                   "SELECT MAX(s.score) FROM scores s JOIN matches m ON m.id = s.match "
                   "WHERE m.tournament = ?");
    if (!best.BindInt(1, tournament_).Step()) {
        Fail();
        return std::nullopt;
    }
    Succeed();
    // MAX over no scores is one row holding NULL, so an empty store is a success with no value.
    if (best.IsNull(0)) return std::nullopt;
    return static_cast<int32_t>(best.Int(0));
}

std::vector<ScoreRecord> TournamentStore::RecentScores(int count) {
    std::vector<ScoreRecord> out;
    if (!db_) {
        Fail();
        return out;
    }
    // SQLite reads a negative LIMIT as no limit, so such a count has to stop here or it would
    // return the whole table.
    if (count <= 0) return out;
    Statement recent(db_,
                     "SELECT m.number, m.seed, s.score, s.submitted FROM scores s "
                     "JOIN matches m ON m.id = s.match WHERE m.tournament = ? "
                     "ORDER BY s.rowid DESC LIMIT ?");
    recent.BindInt(1, tournament_).BindInt(2, count);
    while (recent.Step())
        out.push_back({recent.Int(0), ParseSeed(recent.Text(1)),
                       static_cast<int32_t>(recent.Int(2)), recent.Int(3)});
    if (!recent.ok()) {
        Fail();
        return std::vector<ScoreRecord>{};
    }
    Succeed();
    return out;
}

// Counts the scores strictly above this one and adds 1, so equal scores share a rank, as in
// Leaderboard(). With 120, 90, 90 and 50 stored, 90 gives {2, 4}: second place among four scores.
// With none stored SUM is NULL, which COALESCE turns into 0, and the result is {1, 0}.
Standing TournamentStore::StandingOf(int32_t score) {
    if (!db_) {
        Fail();
        return Standing{};
    }
    Statement rank(db_,
                   "SELECT COUNT(*), COALESCE(SUM(s.score > ?), 0) FROM scores s "
                   "JOIN matches m ON m.id = s.match WHERE m.tournament = ?");
    if (!rank.BindInt(1, score).BindInt(2, tournament_).Step()) {
        Fail();
        return Standing{};
    }
    Succeed();
    return {static_cast<int>(rank.Int(1)) + 1, static_cast<int>(rank.Int(0))};
}

int TournamentStore::ScoreCount() {
    if (!db_) {
        Fail();
        return -1;
    }
    Statement count(db_,
                    "SELECT COUNT(*) FROM scores s JOIN matches m ON m.id = s.match "
                    "WHERE m.tournament = ?");
    if (!count.BindInt(1, tournament_).Step()) {
        Fail();
        return -1;
    }
    Succeed();
    return static_cast<int>(count.Int(0));
}

std::vector<MatchEntry> TournamentStore::RecentMatches(int count) {
    std::vector<MatchEntry> out;
    if (!db_) {
        Fail();
        return out;
    }
    if (count <= 0) return out;
    // The subquery joins at most the newest refusal, so a match refused several times still makes
    // one entry. Playing and pending matches are left out unless they have a score or a refusal.
    Statement recent(db_,
                     "SELECT m.number, m.state, m.created, s.score, s.submitted, r.score, "
                     "r.reason, r.refused FROM matches m "
                     "LEFT JOIN scores s ON s.match = m.id "
                     "LEFT JOIN refusals r ON r.rowid = "
                     "(SELECT MAX(rowid) FROM refusals WHERE match = m.id) "
                     "WHERE m.tournament = ? AND (s.score IS NOT NULL OR r.rowid IS NOT NULL "
                     "OR m.state NOT IN ('playing', 'pending')) "
                     "ORDER BY m.id DESC LIMIT ?");
    recent.BindInt(1, tournament_).BindInt(2, count);
    while (recent.Step()) {
        MatchEntry e;
        e.matchId = recent.Int(0);
        const std::string state = recent.Text(1);
        e.timeMs = recent.Int(2);
        // The order of the branches sets what wins: an accepted score hides earlier refusals, and
        // a refusal hides an abort or abandonment. A match refused at 120 and later accepted at
        // 150 shows as accepted with 150. The time follows the branch too; it stays the creation
        // time when there is neither score nor refusal.
        if (!recent.IsNull(3)) {
            e.state = ScoreState::Accepted;
            e.score = static_cast<int32_t>(recent.Int(3));
            e.timeMs = recent.Int(4);
        } else if (!recent.IsNull(5)) {
            e.state = ScoreState::Refused;
            e.score = static_cast<int32_t>(recent.Int(5));
            e.reason = recent.Text(6);
            e.timeMs = recent.Int(7);
        } else {
            e.state = state == "aborted" ? ScoreState::Aborted : ScoreState::Abandoned;
        }
        out.push_back(std::move(e));
    }
    if (!recent.ok()) {
        Fail();
        return std::vector<MatchEntry>{};
    }
    Succeed();
    return out;
}

// The ranks are worked out over all the tournament's scores before LIMIT cuts the list. Scores
// 120, 90, 90 and 50 rank 1, 2, 2 and 4, and of two equal scores the one stored first is listed
// first. The store keeps no player names, so every row carries the given entrant.
std::vector<LeaderboardRow> TournamentStore::Leaderboard(int count, const std::string& entrant) {
    std::vector<LeaderboardRow> out;
    if (!db_) {
        Fail();
        return out;
    }
    if (count <= 0) return out;
    Statement board(db_,
                    "SELECT RANK() OVER (ORDER BY s.score DESC), s.score, m.number FROM scores s "
                    "JOIN matches m ON m.id = s.match WHERE m.tournament = ? "
                    "ORDER BY s.score DESC, s.rowid LIMIT ?");
    board.BindInt(1, tournament_).BindInt(2, count);
    while (board.Step())
        out.push_back({static_cast<int>(board.Int(0)), entrant, static_cast<int32_t>(board.Int(1)),
                       board.Int(2)});
    if (!board.ok()) {
        Fail();
        return std::vector<LeaderboardRow>{};
    }
    Succeed();
    return out;
}

}  // namespace hexpeg::platform
