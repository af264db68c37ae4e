// TournamentService: what the API does, over the store. Every change is one transaction;
// every refusal is an ApiError naming the problem, with nothing stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/System.h"
#include "server/Pg.h"

namespace hexpeg::server {

/// An entrant a request's token named.
struct Entrant {
    int64_t id = 0;
    int64_t tournamentId = 0;
    std::string name;
};

class TournamentService {
public:
    struct Options {
        size_t maxReplayBytes = 4u << 20;  // decoded
        /// The build whose replays the checks judge: a match begun by a game of another
        /// build could never count, so it is refused before it is played. Empty: any build.
        std::string checkBuild = platform::System::VersionString();
        /// How long after the end a match begun in time may still be submitted.
        int submitGraceSeconds = 600;
        /// A match not submitted this long after it began is abandoned.
        int abandonAfterSeconds = 3600;
    };

    TournamentService(PgPool& pool, Options options);

    nlohmann::json CreateTournament(const nlohmann::json& body);
    /// Tournaments open now or starting within a day.
    nlohmann::json ListTournaments();
    nlohmann::json GetTournament(int64_t id);
    /// A new entrant; the token is in the answer only. With the body's "request" (the client's
    /// own id), the same request again is the same entrant, with a new token.
    nlohmann::json Enter(int64_t tournamentId, const nlohmann::json& body);
    Entrant Authenticate(const std::string& token);
    /// With the body's "request", the same request again is the same match. A "build" other
    /// than the checks' is refused.
    nlohmann::json BeginMatch(const Entrant& entrant, int64_t tournamentId,
                              const nlohmann::json& body = nlohmann::json::object());
    /// Idempotent by attempt: the same score and replay again is the same entry.
    nlohmann::json Submit(const Entrant& entrant, int64_t attemptId, const nlohmann::json& body);
    nlohmann::json Abort(const Entrant& entrant, int64_t attemptId);
    nlohmann::json EntrantMatches(const Entrant& entrant);
    /// Accepted scores only, one row an entrant (best or latest, as the tournament counts).
    /// With `around`, that entrant's row and `limit` rows either side of it instead of a page.
    nlohmann::json Leaderboard(int64_t tournamentId, int offset, int limit,
                               std::optional<int64_t> around = std::nullopt);

    /// Housekeeping, run now and then: abandons matches left playing, fixes the standings of
    /// tournaments that ended, starts the next round of repeating ones.
    void Maintain();

private:
    nlohmann::json TournamentJson(const PgResult& rows, int row);
    nlohmann::json EnterOnce(PgConnection& db, int64_t tournamentId, const std::string& name,
                             const PgParam& request, const std::string& token);
    PgPool& pool_;
    Options options_;
};

/// The leaderboard's rows as SQL over (tournament id $1): entrant, name, score, attempts, rank.
std::string RankedScoresSql();

}  // namespace hexpeg::server
