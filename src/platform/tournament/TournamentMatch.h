// TournamentMatch: what the platform tells the game about the match it is starting.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace hexpeg::platform {

/// Where a match stands: played until it is scored or aborted. A store also keeps a score
/// whose check has not finished (Pending), and settles a match whose process died mid-match
/// (Abandoned).
enum class MatchState { Playing, Submitted, Aborted, Abandoned, Pending };

/// One match: its board comes from Pcg32(seed, id), so every entrant meets the same one.
struct TournamentMatch {
    /// The k-th match of this run is id k (1, 2, ...).
    int64_t id = 0;
    /// The platform's own key for this try: the k-th of the run (as `id`) locally, the
    /// server's attempt id for a server's match, whose `id` every try of a tournament shares.
    int64_t attempt = 0;
    /// Any 64-bit value; the run seed when one is set, otherwise fresh system entropy.
    uint64_t seed = 0;
    /// Text parameters set by the platform for its matches; empty unless set.
    std::map<std::string, std::string> gameParameters;
};

/// The match parameter a server's match carries ("server"): its score is proved there, and
/// its answers come when the server gives them. A replay re-runs them so.
constexpr const char* kProvedByParameter = "Proved By";

}  // namespace hexpeg::platform
