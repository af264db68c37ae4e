/*
 * Runs the tournament on this device by turning platform calls into reads and writes of a SQLite
 * store, while the screens are reduced to a few recorded fields. Reads and writes of matches go
 * through EnsureOpen, which opens the store on demand and closes off what earlier runs left
 * playing. Calls about a match of this run get there through RowOf, which maps the match id to a
 * store row and remembers it in rows_. Depending on the call, a store failure comes back as a
 * failed outcome, as an empty result or as a log line.
 */
#include "platform/tournament/LocalTournamentBackend.h"

#include "platform/tournament/LobbyView.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace hexpeg::platform {

LocalTournamentBackend::LocalTournamentBackend(std::string storePath)
    : storePath_(std::move(storePath)) {}

std::string LocalTournamentBackend::DefaultStorePath() {
    char* pref = SDL_GetPrefPath("Hexpeg", "Hexpeg");
    if (!pref) return "tournament.db";
    // SDL's path already ends in a separator, so the file name is appended directly. The text is
    // copied before SDL_free, because SDL allocated the buffer and its own free must release it.
    std::string path = std::string(pref) + "tournament.db";
    SDL_free(pref);
    return path;
}

// The result of EnsureOpen is dropped here, so the store handed out may still be closed.
TournamentStore& LocalTournamentBackend::store() {
    EnsureOpen();
    return store_;
}

// Kept in the field as well, since EnsureOpen passes the number on again before each attempt to
// open the store.
void LocalTournamentBackend::SetReplaysKept(int latest) {
    replaysKept_ = latest;
    store_.SetReplaysKept(latest);
}

// True means the store is open, not that it can be written: a read-only store passes here and
// fails later, at the write.
bool LocalTournamentBackend::EnsureOpen() {
    if (!store_.isOpen()) {
        store_.SetReplaysKept(replaysKept_);
        const bool opened = store_.Open(storePath_);
        if (!warned_ && (!opened || store_.readOnly())) {
            warned_ = true;
            Log::Warning("Tournament store " + storePath_ + ": " +
                         (opened ? std::string("is read-only") : store_.lastError()) +
                         "; scores cannot be saved.");
        }
        if (!opened) return false;
    }
    // Tried until it works (a locked store comes back); this run's own matches stay playing.
    if (!settled_ && !store_.readOnly()) {
        // With rows 12 and 15 written by this run, the range ends at 12 and only older rows are
        // abandoned. With no rows yet, INT64_MAX puts no bound on it.
        int64_t firstOfThisRun = INT64_MAX;
        for (const auto& [id, row] : rows_)
            firstOfThisRun = std::min(firstOfThisRun, row);
        settled_ = store_.AbandonPlaying(0, firstOfThisRun);
    }
    return true;
}

// A failed write is not remembered in rows_, so the next call for the same match tries again. That
// is how a match whose start could not be written still gets a row with its score.
std::optional<int64_t> LocalTournamentBackend::RowOf(const TournamentMatch& match) {
    if (auto it = rows_.find(match.id); it != rows_.end()) return it->second;
    if (!EnsureOpen()) return std::nullopt;
    const auto row = store_.CreateMatch(match.id, match.seed);
    if (row) rows_[match.id] = *row;
    return row;
}

void LocalTournamentBackend::ShowLobby() {
    view_ = View::Lobby;
    LobbyView::Ensure();  // the view follows the platform's screen from its own Update
}

void LocalTournamentBackend::Close() {
    view_ = View::Hidden;
}

void LocalTournamentBackend::SetLobbyMusic(const std::string& fileName) {
    lobbyMusic_ = fileName;
}

void LocalTournamentBackend::BeginMatch(const TournamentMatch& match) {
    view_ = View::Hidden;
    // A match whose row cannot be written now is written with its score.
    RowOf(match);
}

SubmitOutcome LocalTournamentBackend::SubmitScore(const TournamentMatch& match, int32_t score) {
    return SubmitScoreWithReplay(match, score, std::string());
}

SubmitOutcome LocalTournamentBackend::SubmitScoreWithReplay(const TournamentMatch& match,
                                                            int32_t score,
                                                            const std::string& replay) {
    const auto row = RowOf(match);
    // The row is tested first, so StoreScore never sees an empty optional, and both failures
    // report through lastError.
    if (!row || !store_.StoreScore(*row, score, replay))
        return {false, "could not save the score: " + store_.lastError()};
    return {};
}

void LocalTournamentBackend::RecordRefusal(const TournamentMatch& match, int32_t score,
                                           const std::string& reason, const std::string& replay) {
    const auto row = RowOf(match);
    if (!row || !store_.StoreRefusal(*row, score, reason, replay))
        Log::Warning("Tournament store: the refused score of match " + std::to_string(match.id) +
                     " could not be kept: " + store_.lastError());
}

void LocalTournamentBackend::HoldScore(const TournamentMatch& match, int32_t score,
                                       const std::string& replay) {
    // Not logged when it fails: the platform holds the score too while this process lives.
    if (const auto row = RowOf(match)) store_.HoldScore(*row, score, replay);
}

std::vector<HeldSubmission> LocalTournamentBackend::HeldScores() {
    std::vector<HeldSubmission> out;
    if (!EnsureOpen()) return out;
    for (HeldScore& held : store_.HeldScores()) {
        TournamentMatch match;
        match.id = held.matchId;
        match.seed = held.seed;
        // The row travels as the key, which SettleHeldScore needs to find the score again.
        out.push_back({held.row, match, held.score, std::move(held.replay)});
    }
    return out;
}

// Works on held.key and not through RowOf: match ids repeat across runs, so looking up the id
// could hit a match of this run or create a new row.
SubmitOutcome LocalTournamentBackend::SettleHeldScore(const HeldSubmission& held,
                                                      const std::string& refusal) {
    if (!EnsureOpen()) return {false, "could not open the store: " + store_.lastError()};
    if (refusal.empty()) {
        if (!store_.StoreScore(held.key, held.score, held.replay))
            return {false, "could not save the score: " + store_.lastError()};
        return {};
    }
    // Refused, it leaves a match nobody plays any more.
    if (!store_.StoreRefusal(held.key, held.score, refusal, held.replay) ||
        !store_.AbandonPlaying(held.key, held.key + 1))
        return {false, "could not keep the refusal: " + store_.lastError()};
    return {};
}

// Unlike RowOf, which differs only in case, this neither opens the store nor creates a row.
std::optional<int64_t> LocalTournamentBackend::rowOf(int64_t matchId) const {
    const auto it = rows_.find(matchId);
    if (it == rows_.end()) return std::nullopt;
    return it->second;
}

void LocalTournamentBackend::AbortMatch(const TournamentMatch& match) {
    const auto row = RowOf(match);
    if (!row || !store_.AbortMatch(*row))
        Log::Warning("Tournament store: match " + std::to_string(match.id) +
                     " could not be marked aborted: " + store_.lastError());
}

void LocalTournamentBackend::ShowResults(int32_t score) {
    view_ = View::Results;
    resultsScore_ = score;
    LobbyView::Ensure();
}

std::optional<int32_t> LocalTournamentBackend::BestScore() {
    if (!EnsureOpen()) return std::nullopt;
    return store_.BestScore();
}

std::vector<ScoreRecord> LocalTournamentBackend::RecentScores(int count) {
    if (!EnsureOpen()) return {};
    return store_.RecentScores(count);
}

Standing LocalTournamentBackend::StandingOf(int32_t score) {
    if (!EnsureOpen()) return {};
    return store_.StandingOf(score);
}

std::vector<MatchEntry> LocalTournamentBackend::RecentMatches(int count) {
    if (!EnsureOpen()) return {};
    return store_.RecentMatches(count);
}

std::vector<LeaderboardRow> LocalTournamentBackend::Leaderboard(int count) {
    if (!EnsureOpen()) return {};
    // Every score of the local store was played on this device.
    return store_.Leaderboard(count, "You");
}

}  // namespace hexpeg::platform
