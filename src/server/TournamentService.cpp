/*
 * Runs tournaments from creation to fixed standings, keeping their state in the database. An
 * attempt begun by BeginMatch is 'playing' until Submit makes it 'pending' or 'refused', or Abort
 * or Maintain makes it 'abandoned'; the replay checker settles the pending ones. The shape of a
 * body is checked before a connection is taken. A refusal is thrown as ApiError, which also rolls
 * back an open transaction, and row locks put rival requests in order. Maintain has to be called
 * repeatedly, since it closes forgotten matches, fixes standings and adds the next rounds.
 */
#include "server/TournamentService.h"

#include <algorithm>
#include <set>

#include "app/Compression.h"
#include "app/Replay.h"
#include "platform/tournament/EntrantName.h"
#include "server/ApiError.h"
#include "server/Codec.h"
#include "server/Tokens.h"

namespace hexpeg::server {

using nlohmann::json;

namespace {

/// Refuses a body that is not an object or names a field outside `allowed`.
void CheckFields(const json& body, std::initializer_list<const char*> allowed) {
    if (!body.is_object()) throw ApiError(400, "bad_request", "the body must be a JSON object");
    const std::set<std::string> names(allowed.begin(), allowed.end());
    for (const auto& [key, value] : body.items())
        if (!names.count(key))
            throw ApiError(400, "unknown_field", "unknown field \"" + key + "\"");
}

// Reads an optional integer. A missing field gives fallback without the range check, so fallback
// may lie outside low to high; null or 1.0 is refused as not an integer.
int64_t IntField(const json& body, const char* name, int64_t fallback, int64_t low, int64_t high) {
    if (!body.contains(name)) return fallback;
    const json& v = body[name];
    if (!v.is_number_integer())
        throw ApiError(400, "bad_field", std::string("\"") + name + "\" must be an integer");
    // A value above INT64_MAX would turn negative when read as int64_t. It is held at INT64_MAX
    // instead, so 2^63 still fails against any lower high.
    const int64_t n =
        v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX ? INT64_MAX : v.get<int64_t>();
    if (n < low || n > high)
        throw ApiError(400, "bad_field",
                       std::string("\"") + name + "\" must be between " + std::to_string(low) +
                           " and " + std::to_string(high));
    return n;
}

// Reads a required string. The length is counted in bytes, so a letter that UTF-8 writes in two
// bytes uses two of maxLength.
std::string StringField(const json& body, const char* name, size_t maxLength) {
    if (!body.contains(name) || !body[name].is_string())
        throw ApiError(400, "bad_field", std::string("\"") + name + "\" must be a string");
    const std::string s = body[name].get<std::string>();
    if (s.empty() || s.size() > maxLength)
        throw ApiError(400, "bad_field",
                       std::string("\"") + name + "\" must have 1 to " + std::to_string(maxLength) +
                           " characters");
    // unsigned char matters: as signed values, UTF-8 bytes from 0x80 up would be negative and be
    // refused as control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f)
            throw ApiError(400, "bad_field",
                           std::string("\"") + name + "\" has control characters");
    return s;
}

// Depends on the given seed alone, so two servers adding the same round work out the same board.
// Sums and products wrap at 2^64, as unsigned arithmetic allows.
uint64_t NextSeed(uint64_t seed) {
    // splitmix64: a new round's board, fixed by the last one's.
    uint64_t z = seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

/// A timestamp the store refused to read is the caller's fault.
template <typename F>
auto WithBadValuesAs400(F&& f) {
    try {
        return f();
    } catch (const StoreError& e) {
        // Class 22 holds PostgreSQL's data errors, such as an unreadable timestamp, and 23514 is a
        // failed CHECK. Other store errors pass on unchanged.
        if (e.sqlState.starts_with("22") || e.sqlState == "23514")
            throw ApiError(400, "bad_field", std::string("a value is out of range: ") + e.what());
        throw;
    }
}

// TournamentJson reads these by position, 0 to 15, so a column added, dropped or moved here must
// be matched there. The seed is sent as text because it can exceed the signed 64-bit range that
// PgResult::Int reads.
constexpr const char* kTournamentColumns =
    "id, name, seed::text, match_number, match_seconds, balls, "
    "to_char(starts_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), "
    "to_char(ends_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), "
    "repeat_seconds, max_entrants, max_attempts, counts, "
    "entrant_count, "
    "GREATEST(0, EXTRACT(EPOCH FROM ends_at - now()))::bigint, starts_at <= now(), "
    "standings_fixed_at IS NOT NULL";

/// The optional "request" field: a client's own id for this request, so that a retry after a
/// lost answer is the same request. Hashed, since a repeat of it hands out the entrant's token.
PgParam RequestHash(const json& body) {
    if (!body.contains("request")) return PgParam();
    const std::string request = StringField(body, "request", 64);
    if (request.size() < 16)
        throw ApiError(400, "bad_field", "\"request\" must have 16 to 64 characters");
    return PgParam::Binary(HashToken(request));
}

}  // namespace

// Builds the ranking query for the tournament in $1, giving entrant_id, name, score, attempts,
// rank and place. DISTINCT ON keeps the first row of each entrant; the CASE for the rule not in
// force is NULL in each row and so decides nothing. With 50, 70 and 70 submitted in that order,
// 'best' takes the first 70 and 'latest' the second. Scores 90, 70, 70, 50 get ranks 1, 2, 2, 4
// but places 1 to 4. attempts counts each state except 'playing'.
std::string RankedScoresSql() {
    // One counted attempt an entrant: the best (earliest among equals) or the latest.
    return R"(
WITH counted AS (
    SELECT DISTINCT ON (a.entrant_id) a.entrant_id, a.score, a.submitted_at
    FROM attempts a JOIN tournaments t ON t.id = a.tournament_id
    WHERE a.tournament_id = $1 AND a.state = 'accepted'
    ORDER BY a.entrant_id,
             CASE WHEN t.counts = 'best' THEN a.score END DESC NULLS LAST,
             CASE WHEN t.counts = 'latest' THEN a.submitted_at END DESC NULLS LAST,
             a.submitted_at, a.id
), tries AS (
    SELECT entrant_id, count(*) AS n FROM attempts
    WHERE tournament_id = $1 AND state <> 'playing' GROUP BY entrant_id
)
SELECT c.entrant_id, e.name, c.score, COALESCE(tries.n, 0)::int AS attempts,
       RANK() OVER (ORDER BY c.score DESC)::int AS rank,
       ROW_NUMBER() OVER (ORDER BY c.score DESC, c.submitted_at, c.entrant_id) AS place
FROM counted c JOIN entrants e ON e.id = c.entrant_id
LEFT JOIN tries ON tries.entrant_id = c.entrant_id)";
}

TournamentService::TournamentService(PgPool& pool, Options options)
    : pool_(pool), options_(options) {}

// Reads row i of a kTournamentColumns query. The seed needs stoull, as it runs up to 2^64-1.
// PostgreSQL sends booleans as "t" or "f", and open needs a start already reached and at least one
// second left.
json TournamentService::TournamentJson(const PgResult& r, int i) {
    json t = {{"id", r.Int(i, 0)},
              {"name", r.Text(i, 1)},
              {"seed", std::stoull(r.Text(i, 2))},
              {"match", r.Int(i, 3)},
              {"match_seconds", r.Int(i, 4)},
              {"balls", r.Int(i, 5)},
              {"starts_at", r.Text(i, 6)},
              {"ends_at", r.Text(i, 7)},
              {"repeat_seconds", r.IsNull(i, 8) ? json(nullptr) : json(r.Int(i, 8))},
              {"max_entrants", r.Int(i, 9)},
              {"max_attempts", r.Int(i, 10)},
              {"counts", r.Text(i, 11)},
              {"entrants", r.Int(i, 12)},
              {"seconds_left", r.Int(i, 13)},
              {"open", r.Text(i, 14) == "t" && r.Int(i, 13) > 0},
              {"final", r.Text(i, 15) == "t"}};
    return t;
}

// Checks the fields, then inserts the row and reads it back in one transaction, so the answer has
// the same shape as GetTournament's.
json TournamentService::CreateTournament(const json& body) {
    CheckFields(
        body, {"name", "seed", "match_seconds", "balls", "starts_at", "ends_at", "duration_seconds",
               "repeat_seconds", "max_entrants", "max_attempts", "counts"});
    const std::string name = StringField(body, "name", 80);
    std::string seed;
    if (body.contains("seed")) {
        // A non-negative number may be held as signed or unsigned, so both are tested; a negative
        // one or a fraction fails both.
        if (!body["seed"].is_number_unsigned() &&
            !(body["seed"].is_number_integer() && body["seed"].get<int64_t>() >= 0))
            throw ApiError(400, "bad_field", "\"seed\" must be an integer from 0 to 2^64-1");
        seed = std::to_string(body["seed"].get<uint64_t>());
    } else {
        // Sixteen hex digits are 64 random bits, the whole range of a seed.
        seed = std::to_string(std::stoull(NewToken().substr(0, 16), nullptr, 16));
    }
    const int64_t matchSeconds = IntField(body, "match_seconds", 180, 10, 3600);
    const int64_t balls = IntField(body, "balls", 7, 1, 100);
    const int64_t maxEntrants = IntField(body, "max_entrants", 100000, 1, 10000000);
    const int64_t maxAttempts = IntField(body, "max_attempts", 3, 1, 1000);
    const std::string counts = body.contains("counts") ? StringField(body, "counts", 6) : "best";
    if (counts != "best" && counts != "latest")
        throw ApiError(400, "bad_field", "\"counts\" must be \"best\" or \"latest\"");
    // Equal means both or neither was given: neither leaves no end, and both could contradict each
    // other.
    if (body.contains("ends_at") == body.contains("duration_seconds"))
        throw ApiError(400, "bad_field",
                       "give exactly one of \"ends_at\" and \"duration_seconds\"");
    // Timestamps stay text for PostgreSQL to parse; one it cannot read comes back as a 400 through
    // WithBadValuesAs400.
    const PgParam startsAt =
        body.contains("starts_at") ? PgParam(StringField(body, "starts_at", 40)) : PgParam();
    const PgParam endsAt =
        body.contains("ends_at") ? PgParam(StringField(body, "ends_at", 40)) : PgParam();
    const PgParam duration = body.contains("duration_seconds")
                                 ? PgParam(IntField(body, "duration_seconds", 0, 60, 366 * 86400))
                                 : PgParam();
    const PgParam repeat = body.contains("repeat_seconds")
                               ? PgParam(IntField(body, "repeat_seconds", 0, 60, 366 * 86400))
                               : PgParam();

    return WithBadValuesAs400([&] {
        auto db = pool_.Acquire();
        PgTransaction tx(*db);
        // The start is worked out once, as s, so that the end can build on it: with no starts_at
        // and a duration of 3600, s is now() and the end is one hour later. A given ends_at wins
        // the COALESCE.
        auto r = tx.Exec(
            "INSERT INTO tournaments (name, seed, match_seconds, balls, starts_at, ends_at, "
            "repeat_seconds, max_entrants, max_attempts, counts) "
            "SELECT $1, $2::numeric, $3, $4, s, COALESCE($6::timestamptz, s + make_interval(secs "
            "=> $7::int)), $8::int, $9, $10, $11 FROM COALESCE($5::timestamptz, now()) AS s "
            "RETURNING id",
            {name, seed, matchSeconds, balls, startsAt, endsAt, duration, repeat, maxEntrants,
             maxAttempts, counts});
        const int64_t id = r.Int(0, 0);
        auto t = tx.Exec(
            std::string("SELECT ") + kTournamentColumns + " FROM tournaments WHERE id = $1", {id});
        tx.Commit();
        return TournamentJson(t, 0);
    });
}

// Lists tournaments that are running or start within a day, earliest start first, so when more
// than 200 match, those with the latest starts are left out.
json TournamentService::ListTournaments() {
    auto db = pool_.Acquire();
    auto r = db->Exec(std::string("SELECT ") + kTournamentColumns +
                      " FROM tournaments WHERE ends_at > now() AND starts_at < now() + interval "
                      "'1 day' ORDER BY starts_at, id LIMIT 200");
    json list = json::array();
    for (int i = 0; i < r.rows(); ++i)
        list.push_back(TournamentJson(r, i));
    return {{"tournaments", list}};
}

json TournamentService::GetTournament(int64_t id) {
    auto db = pool_.Acquire();
    auto r = db->Exec(
        std::string("SELECT ") + kTournamentColumns + " FROM tournaments WHERE id = $1", {id});
    if (r.rows() == 0) throw ApiError(404, "no_such_tournament", "there is no such tournament");
    return TournamentJson(r, 0);
}

// Enters a player and hands out the token, of which the store gets only the hash. The token is
// made once, so both tries below use the same one.
json TournamentService::Enter(int64_t tournamentId, const json& body) {
    CheckFields(body, {"name", "request"});
    if (!body.contains("name") || !body["name"].is_string())
        throw ApiError(400, "bad_field", "\"name\" must be a string");
    const std::string name = body["name"].get<std::string>();
    if (const std::string problem = platform::EntrantNameProblem(name); !problem.empty())
        throw ApiError(400, "bad_field", "\"name\" is refused: " + problem);
    const PgParam request = RequestHash(body);
    const std::string token = NewToken();
    auto db = pool_.Acquire();
    try {
        return EnterOnce(*db, tournamentId, name, request, token);
    } catch (const StoreError& e) {
        // The same request sent twice at once: the one committed first made the entrant, and
        // the other's insert met it. Run again, it finds that entrant.
        if (e.sqlState != "23505" || !request.value) throw;
        // Reached only for a unique violation (23505) with a request id; without an id there is no
        // earlier entrant to look up. The first transaction has already been rolled back here, and
        // a second failure goes to the caller.
        return EnterOnce(*db, tournamentId, name, request, token);
    }
}

// One try at entering, in one transaction. A throw before Commit undoes the insert as well, so a
// full tournament leaves no entrant behind.
json TournamentService::EnterOnce(PgConnection& db, int64_t tournamentId, const std::string& name,
                                  const PgParam& request, const std::string& token) {
    PgTransaction tx(db);
    auto t = tx.Exec("SELECT ends_at <= now() FROM tournaments WHERE id = $1", {tournamentId});
    if (t.rows() == 0) throw ApiError(404, "no_such_tournament", "there is no such tournament");
    if (t.Text(0, 0) == "t") throw ApiError(409, "tournament_over", "the tournament has ended");
    if (request.value) {
        // The same request again: its answer never arrived, so the token it held is replaced.
        auto again = tx.Exec(
            "UPDATE entrants SET token_hash = $3 WHERE tournament_id = $1 AND request_hash = $2 "
            "RETURNING id, name",
            {tournamentId, request, PgParam::Binary(HashToken(token))});
        // A repeat takes no new seat, so it succeeds even in a full tournament. The name comes
        // from the stored row, whatever this body says.
        if (again.rows() > 0) {
            tx.Commit();
            return {{"entrant", again.Int(0, 0)},
                    {"tournament", tournamentId},
                    {"name", again.Text(0, 1)},
                    {"token", token}};
        }
    }
    auto e = tx.Exec(
        "INSERT INTO entrants (tournament_id, name, token_hash, request_hash) VALUES ($1, $2, $3, "
        "$4) RETURNING id",
        {tournamentId, name, PgParam::Binary(HashToken(token)), request});
    // The seat is taken last: the tournament's row is the queue, first come first served, and
    // is held only from here to the commit. (An update that keeps the key leaves the matches'
    // references to the row free.)
    auto seat = tx.Exec(
        "UPDATE tournaments SET entrant_count = entrant_count + 1 WHERE id = $1 AND "
        "entrant_count < max_entrants AND ends_at > now() RETURNING 1",
        {tournamentId});
    // Test and increment are one statement on a locked row. With 99 of 100 seats taken, two
    // entrants arriving together queue at it: the first makes it 100, and at PostgreSQL's default
    // isolation the second then finds 100 < 100 false and gets no row. Since no row can mean full
    // or over, the end time is read again to choose the error.
    if (seat.rows() == 0) {
        auto why =
            tx.Exec("SELECT ends_at <= now() FROM tournaments WHERE id = $1", {tournamentId});
        if (why.Text(0, 0) == "t")
            throw ApiError(409, "tournament_over", "the tournament has ended");
        throw ApiError(409, "tournament_full", "the tournament takes no more entrants");
    }
    tx.Commit();
    return {
        {"entrant", e.Int(0, 0)}, {"tournament", tournamentId}, {"name", name}, {"token", token}};
}

// Finds the entrant by the token's hash, so the token itself is not sent to the store. An empty
// one is refused before a connection is taken.
Entrant TournamentService::Authenticate(const std::string& token) {
    if (token.empty()) throw ApiError(401, "no_token", "this request needs an entrant's token");
    auto db = pool_.Acquire();
    auto r = db->Exec("SELECT id, tournament_id, name FROM entrants WHERE token_hash = $1",
                      {PgParam::Binary(HashToken(token))});
    if (r.rows() == 0) throw ApiError(401, "bad_token", "the token names no entrant");
    return {r.Int(0, 0), r.Int(0, 1), r.Text(0, 2)};
}

// Begins an attempt and answers with the board's settings. A repeated request has to be recognised
// before the dates and the attempt limit are checked.
json TournamentService::BeginMatch(const Entrant& entrant, int64_t tournamentId, const json& body) {
    // Earlier clients sent any body here, so only "request" and "build" are read; one that
    // names no build is taken as before.
    const PgParam request = body.is_object() ? RequestHash(body) : PgParam();
    if (body.is_object() && body.contains("build") && !options_.checkBuild.empty()) {
        const std::string build = StringField(body, "build", 100);
        if (build != options_.checkBuild)
            throw ApiError(409, "other_build",
                           "update the game: it is build " + build +
                               ", and this tournament's scores are checked by build " +
                               options_.checkBuild);
    }
    if (entrant.tournamentId != tournamentId)
        throw ApiError(403, "not_entered", "the entrant has not entered this tournament");
    auto db = pool_.Acquire();
    PgTransaction tx(*db);
    // Locks the entrant so that their begins run one at a time. Without it, two requests at 2 used
    // of 3 could both count 2 and both insert, making 4.
    tx.Exec("SELECT 1 FROM entrants WHERE id = $1 FOR UPDATE", {entrant.id});
    // The same request again is the match it began, not another of the entrant's attempts.
    std::optional<int64_t> again;
    if (request.value) {
        auto a = tx.Exec("SELECT id FROM attempts WHERE entrant_id = $1 AND request_hash = $2",
                         {entrant.id, request});
        if (a.rows() > 0) again = a.Int(0, 0);
    }
    auto t = tx.Exec(
        "SELECT seed::text, match_number, match_seconds, balls, starts_at > now(), "
        "ends_at <= now(), max_attempts FROM tournaments WHERE id = $1",
        {tournamentId});
    if (t.rows() == 0) throw ApiError(404, "no_such_tournament", "there is no such tournament");
    auto answer = [&](int64_t attempt) {
        return json{{"attempt", attempt},
                    {"tournament", tournamentId},
                    {"seed", std::stoull(t.Text(0, 0))},
                    {"match", t.Int(0, 1)},
                    {"match_seconds", t.Int(0, 2)},
                    {"balls", t.Int(0, 3)}};
    };
    // A repeat gets its match back even if that attempt was the last one allowed or the tournament
    // has since ended. Nothing was written, so leaving without Commit loses nothing.
    if (again) return answer(*again);
    if (t.Text(0, 4) == "t")
        throw ApiError(409, "not_started", "the tournament has not started yet");
    if (t.Text(0, 5) == "t") throw ApiError(409, "tournament_over", "the tournament has ended");
    // Counts attempts in every state, so an aborted match still uses one up. With max_attempts 3,
    // the fourth begin finds 3 >= 3 and is refused.
    auto used = tx.Exec("SELECT count(*) FROM attempts WHERE entrant_id = $1", {entrant.id});
    if (used.Int(0, 0) >= t.Int(0, 6))
        throw ApiError(409, "no_attempts_left",
                       "the entrant has played all " + t.Text(0, 6) + " attempts");
    auto a = tx.Exec(
        "INSERT INTO attempts (entrant_id, tournament_id, request_hash) VALUES ($1, $2, $3) "
        "RETURNING id",
        {entrant.id, tournamentId, request});
    tx.Commit();
    return answer(a.Int(0, 0));
}

// Takes the score and replay of a begun match. With the attempt's row locked, it checks owner,
// state, deadline and board, then stores the score and the replay together for the checker.
json TournamentService::Submit(const Entrant& entrant, int64_t attemptId, const json& body) {
    CheckFields(body, {"score", "replay"});
    const int64_t score = IntField(body, "score", 0, INT32_MIN, INT32_MAX);
    // IntField's fallback of 0 is also a possible score, so a missing one has to be tested for
    // separately.
    if (!body.contains("score")) throw ApiError(400, "bad_field", "\"score\" is missing");
    if (!body.contains("replay") || !body["replay"].is_string())
        throw ApiError(400, "bad_field", "\"replay\" must be a base64 string");
    const std::string& encoded = body["replay"].get_ref<const std::string&>();
    // Four base64 characters carry three bytes, so 4000 characters stand for 3000, and the size is
    // judged before anything is decoded. Padding counts as data, which can put the figure up to 2
    // bytes above the true size.
    if (encoded.size() / 4 * 3 > options_.maxReplayBytes)
        throw ApiError(
            413, "replay_too_large",
            "the replay is larger than " + std::to_string(options_.maxReplayBytes) + " bytes");
    const auto replayBytes = DecodeBase64(encoded);
    if (!replayBytes) throw ApiError(400, "bad_replay", "\"replay\" is not base64");
    const std::string replayHash = HashToken(*replayBytes);

    auto db = pool_.Acquire();
    PgTransaction tx(*db);
    // FOR UPDATE OF a locks the attempt but not the tournament: two submissions of one match take
    // turns, while those of other matches do not wait.
    auto a = tx.Exec(
        "SELECT a.entrant_id, a.state, a.score, a.replay_hash, t.seed::text, t.match_number, "
        "now() > t.ends_at + make_interval(secs => $2::int), a.reason "
        "FROM attempts a JOIN tournaments t ON t.id = a.tournament_id WHERE a.id = $1 "
        "FOR UPDATE OF a",
        {attemptId, options_.submitGraceSeconds});
    if (a.rows() == 0) throw ApiError(404, "no_such_match", "no match with this id was begun");
    if (a.Int(0, 0) != entrant.id)
        throw ApiError(403, "not_your_match", "the match was begun by another entrant");
    const std::string state = a.Text(0, 1);
    if (state != "playing") {
        // The same submission again is the same entry; anything else is a second score.
        if (state != "abandoned" && !a.IsNull(0, 2) && a.Int(0, 2) == score &&
            a.Bytes(0, 3) == replayHash) {
            // Gives the state as it is now, so a retry may already see 'accepted', or 'refused'
            // with its reason.
            json answer = {{"attempt", attemptId}, {"state", state}, {"score", score}};
            if (!a.IsNull(0, 7)) answer["reason"] = a.Text(0, 7);
            return answer;
        }
        if (state == "abandoned")
            throw ApiError(409, "match_abandoned", "the match was aborted or abandoned");
        throw ApiError(409, "already_scored", "the match already has a score");
    }
    // Tested after the repeat above, so a submission stored in time still gets its answer when
    // resent after the deadline. Maintain waits the same grace before it fixes the standings.
    if (a.Text(0, 6) == "t")
        throw ApiError(409, "too_late", "the tournament ended before this score arrived");

    std::string error;
    const auto replay = ReadReplay(*replayBytes, error);
    if (!replay) throw ApiError(400, "bad_replay", "the replay cannot be read: " + error);
    // Throwing here leaves the attempt 'playing', so the right replay can still be sent.
    if (replay->seed != std::stoull(a.Text(0, 4)) || replay->matchId != a.Int(0, 5))
        throw ApiError(400, "wrong_board", "the replay is of another tournament's board");

    // A score the replay does not record is refused here; the re-run judges the rest.
    std::string newState = "pending";
    PgParam reason;
    // Unlike the errors above, a mismatch is stored: the attempt is spent, and the same submission
    // sent again gets the same refusal.
    if (!replay->submittedScore || *replay->submittedScore != score) {
        newState = "refused";
        reason = PgParam("the submitted score " + std::to_string(score) +
                         " is not the one the replay records (" +
                         (replay->submittedScore ? std::to_string(*replay->submittedScore)
                                                 : std::string("none")) +
                         ")");
    }
    // A refused score gets its checked_at now, because the checker claims only 'pending' rows and
    // would not set it.
    tx.Exec(
        "UPDATE attempts SET state = $2, score = $3, replay_hash = $4, reason = $5, "
        "submitted_at = now(), checked_at = CASE WHEN $2 = 'refused' THEN now() END "
        "WHERE id = $1",
        {attemptId, newState, score, PgParam::Binary(replayHash), reason});
    // Same transaction as the state change: a checker that found a 'pending' attempt without its
    // replay would refuse it as missing. Refused scores keep their replay too.
    tx.Exec("INSERT INTO replays (attempt_id, data, raw_size) VALUES ($1, $2, $3)",
            {attemptId, PgParam::Binary(ZstdCompress(*replayBytes, 9)),
             static_cast<int64_t>(replayBytes->size())});
    tx.Commit();
    json answer = {{"attempt", attemptId}, {"state", newState}, {"score", score}};
    if (reason.value) answer["reason"] = *reason.value;
    return answer;
}

// Gives up a begun match. A second abort gets the same answer as the first, and a scored match
// keeps its score. The row lock keeps an abort and a submission of one match from both succeeding.
json TournamentService::Abort(const Entrant& entrant, int64_t attemptId) {
    auto db = pool_.Acquire();
    PgTransaction tx(*db);
    auto a =
        tx.Exec("SELECT entrant_id, state FROM attempts WHERE id = $1 FOR UPDATE", {attemptId});
    if (a.rows() == 0) throw ApiError(404, "no_such_match", "no match with this id was begun");
    if (a.Int(0, 0) != entrant.id)
        throw ApiError(403, "not_your_match", "the match was begun by another entrant");
    if (a.Text(0, 1) != "playing") {
        if (a.Text(0, 1) == "abandoned") return {{"attempt", attemptId}, {"state", "abandoned"}};
        throw ApiError(409, "already_scored", "the match already has a score");
    }
    tx.Exec("UPDATE attempts SET state = 'abandoned', reason = 'aborted' WHERE id = $1",
            {attemptId});
    tx.Commit();
    return {{"attempt", attemptId}, {"state", "abandoned"}};
}

json TournamentService::EntrantMatches(const Entrant& entrant) {
    auto db = pool_.Acquire();
    auto r = db->Exec(
        "SELECT id, state, score, reason, "
        "to_char(begun_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), "
        "to_char(submitted_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), "
        "to_char(checked_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') "
        "FROM attempts WHERE entrant_id = $1 ORDER BY id DESC LIMIT 100",
        {entrant.id});
    json list = json::array();
    for (int i = 0; i < r.rows(); ++i) {
        std::string state = r.Text(i, 1);
        // Reads "pending check" here, while Submit answers plain "pending". Score, reason and the
        // later times are left out while NULL, not sent as null.
        json m = {{"attempt", r.Int(i, 0)},
                  {"state", state == "pending" ? "pending check" : state},
                  {"begun_at", r.Text(i, 4)}};
        if (!r.IsNull(i, 2)) m["score"] = r.Int(i, 2);
        if (!r.IsNull(i, 3)) m["reason"] = r.Text(i, 3);
        // To the millisecond: how long a check kept the player waiting.
        if (!r.IsNull(i, 5)) m["submitted_at"] = r.Text(i, 5);
        if (!r.IsNull(i, 6)) m["checked_at"] = r.Text(i, 6);
        list.push_back(m);
    }
    return {{"entrant", entrant.id}, {"tournament", entrant.tournamentId}, {"matches", list}};
}

// Returns a page of the ranking or, with around, the rows near one entrant, where offset is
// ignored. Fixed and open standings must give the same columns in the same order, as the rows are
// read by position.
json TournamentService::Leaderboard(int64_t tournamentId, int offset, int limit,
                                    std::optional<int64_t> around) {
    // A limit of 0 becomes 1 and 500 becomes 200; PostgreSQL would refuse a negative offset, so it
    // becomes 0.
    limit = std::clamp(limit, 1, 200);
    offset = std::max(offset, 0);
    auto db = pool_.Acquire();
    auto t = db->Exec("SELECT standings_fixed_at IS NOT NULL FROM tournaments WHERE id = $1",
                      {tournamentId});
    if (t.rows() == 0) throw ApiError(404, "no_such_tournament", "there is no such tournament");
    const bool fixed = t.Text(0, 0) == "t";
    // Fixed standings are read as they were kept; open ones are ranked now.
    const std::string ranked =
        fixed ? "SELECT s.entrant_id, e.name, s.score, s.attempts, s.rank, "
                "ROW_NUMBER() OVER (ORDER BY s.rank, s.entrant_id) AS place FROM standings s "
                "JOIN entrants e ON e.id = s.entrant_id WHERE s.tournament_id = $1"
              : RankedScoresSql();
    // A lambda, because PgResult has no default constructor and cannot be assigned to afterwards.
    PgResult rows = [&] {
        // Ordered by place, which is unique where rank is not, so tied entrants keep a definite
        // order from page to page.
        if (!around)
            return db->Exec("SELECT * FROM (" + ranked + ") r ORDER BY place OFFSET $2 LIMIT $3",
                            {tournamentId, offset, limit});
        // Here limit counts rows on each side: 10 gives up to 21 rows, and the cap of 100 gives up
        // to 201. An entrant with no counted score has no place, so the list comes back empty.
        return db->Exec("WITH r AS (" + ranked +
                            ") SELECT r.* FROM r, (SELECT place FROM r WHERE entrant_id = $2) me "
                            "WHERE r.place BETWEEN me.place - $3 AND me.place + $3 ORDER BY place",
                        {tournamentId, *around, std::min(limit, 100)});
    }();
    // Counts the whole ranking, not the page; entrants without an accepted score are not in it.
    auto total = db->Exec("SELECT count(*) FROM (" + ranked + ") r", {tournamentId});
    json list = json::array();
    for (int i = 0; i < rows.rows(); ++i)
        list.push_back({{"rank", rows.Int(i, 4)},
                        {"entrant", rows.Int(i, 0)},
                        {"name", rows.Text(i, 1)},
                        {"score", rows.Int(i, 2)},
                        {"attempts", rows.Int(i, 3)}});
    return {{"tournament", tournamentId},
            {"final", fixed},
            {"entrants", total.Int(0, 0)},
            {"rows", list}};
}

// Abandoning stale matches comes first, because a tournament with a 'playing' attempt cannot have
// its standings fixed. Each step picks its work from what the store holds, so a later call carries
// on where a failed one stopped.
void TournamentService::Maintain() {
    auto db = pool_.Acquire();
    // Matches nobody will submit any more.
    db->Exec(
        "UPDATE attempts a SET state = 'abandoned', reason = 'never submitted' FROM tournaments t "
        "WHERE t.id = a.tournament_id AND a.state = 'playing' AND (a.begun_at < now() - "
        "make_interval(secs => $1::int) OR now() > t.ends_at + make_interval(secs => $2::int))",
        {options_.abandonAfterSeconds, options_.submitGraceSeconds});

    // Standings are fixed once nothing can still arrive or is still waiting for its check.
    auto ended = db->Exec(
        "SELECT id FROM tournaments t WHERE standings_fixed_at IS NULL AND now() > t.ends_at + "
        "make_interval(secs => $1::int) AND NOT EXISTS (SELECT 1 FROM attempts a WHERE "
        "a.tournament_id = t.id AND a.state IN ('playing', 'pending'))",
        {options_.submitGraceSeconds});
    for (int i = 0; i < ended.rows(); ++i) {
        const int64_t id = ended.Int(i, 0);
        PgTransaction tx(*db);
        // The list above was read without locks, so another server may have fixed this tournament
        // since. The lock makes the second server wait; it then finds standings_fixed_at set and
        // skips, where it would otherwise insert the standings again.
        auto still = tx.Exec(
            "SELECT 1 FROM tournaments WHERE id = $1 AND standings_fixed_at IS NULL FOR UPDATE",
            {id});
        if (still.rows() == 0) continue;
        // $1 serves both as the inserted tournament id and inside the ranking query.
        tx.Exec(
            "INSERT INTO standings (tournament_id, rank, entrant_id, score, attempts) "
            "SELECT $1, rank, entrant_id, score, attempts FROM (" +
                RankedScoresSql() + ") r",
            {id});
        tx.Exec("UPDATE tournaments SET standings_fixed_at = now() WHERE id = $1", {id});
        tx.Commit();
    }

    // The next round of a repeating tournament, a day ahead, with a new board.
    auto rounds = db->Exec(
        "SELECT id, COALESCE(series_id, id), seed::text FROM tournaments t "
        "WHERE repeat_seconds IS NOT NULL AND t.starts_at + make_interval(secs => "
        "t.repeat_seconds) < now() + interval '1 day' AND NOT EXISTS (SELECT 1 FROM "
        "tournaments n WHERE n.series_id = COALESCE(t.series_id, t.id) AND n.starts_at >= "
        "t.starts_at + make_interval(secs => t.repeat_seconds))");
    // A tournament starting Monday 12:00 with repeat_seconds 86400 gets its Tuesday round once
    // Monday 12:00 has passed. The new row carries the first tournament's id as series_id, by
    // which the query above sees that the round exists. If two servers get here together, both
    // compute the same seed, and ON CONFLICT DO NOTHING drops a row that meets an existing unique
    // key.
    for (int i = 0; i < rounds.rows(); ++i)
        db->Exec(
            "INSERT INTO tournaments (name, seed, match_number, match_seconds, balls, starts_at, "
            "ends_at, repeat_seconds, series_id, max_entrants, max_attempts, counts) "
            "SELECT name, $3::numeric, match_number, match_seconds, balls, starts_at + "
            "make_interval(secs => repeat_seconds), ends_at + make_interval(secs => "
            "repeat_seconds), repeat_seconds, $2, max_entrants, max_attempts, counts "
            "FROM tournaments WHERE id = $1 ON CONFLICT DO NOTHING",
            {rounds.Int(i, 0), rounds.Int(i, 1),
             std::to_string(NextSeed(std::stoull(rounds.Text(i, 2))))});
}

}  // namespace hexpeg::server
