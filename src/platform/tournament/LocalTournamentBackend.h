// LocalTournamentBackend: the platform run on this device, its matches and scores in SQLite.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/tournament/TournamentBackend.h"
#include "platform/tournament/TournamentStore.h"

namespace hexpeg::platform {

/// The default backend. Opens its store on first use; a store that cannot be opened (corrupt,
/// unreachable) or written (read-only) is logged once as a warning, and from then on
/// submissions fail with the reason while the platform keeps running. Each use retries the
/// open, so a store that was only locked comes back by itself. The first open of a run marks
/// the matches earlier runs left playing as abandoned (their processes died mid-match).
class LocalTournamentBackend final : public TournamentBackend {
public:
    /// What the backend's own screens show (drawn once the UI canvas lands).
    enum class View { Hidden, Lobby, Results };

    /// `storePath`: a file, ":memory:" (nothing kept), or a "file:" URI.
    explicit LocalTournamentBackend(std::string storePath = ":memory:");

    /// The default store file: "tournament.db" under SDL's pref path (the working directory
    /// when there is none).
    static std::string DefaultStorePath();

    /// TournamentBackend's calls; the views only record what they would show, for now.
    void ShowLobby() override;
    void Close() override;
    void SetLobbyMusic(const std::string& fileName) override;
    void BeginMatch(const TournamentMatch& match) override;
    SubmitOutcome SubmitScore(const TournamentMatch& match, int32_t score) override;
    SubmitOutcome SubmitScoreWithReplay(const TournamentMatch& match, int32_t score,
                                        const std::string& replay) override;
    void RecordRefusal(const TournamentMatch& match, int32_t score, const std::string& reason,
                       const std::string& replay) override;
    void HoldScore(const TournamentMatch& match, int32_t score, const std::string& replay) override;
    std::vector<HeldSubmission> HeldScores() override;
    SubmitOutcome SettleHeldScore(const HeldSubmission& held, const std::string& refusal) override;
    /// The store row of a match of this run, if it has one (for the views and tests).
    std::optional<int64_t> rowOf(int64_t matchId) const;
    void AbortMatch(const TournamentMatch& match) override;
    void ShowResults(int32_t score) override;
    std::optional<int32_t> BestScore() override;
    std::vector<ScoreRecord> RecentScores(int count) override;
    Standing StandingOf(int32_t score) override;
    std::vector<MatchEntry> RecentMatches(int count) override;
    std::vector<LeaderboardRow> Leaderboard(int count) override;

    /// Replays kept beside the latest scores (the best score's is kept too).
    void SetReplaysKept(int latest);

    /// The view up now.
    View view() const { return view_; }
    /// The score the results view shows (the last one passed to ShowResults).
    int32_t resultsScore() const { return resultsScore_; }
    /// The lobby's music file (played once the audio layer lands).
    const std::string& lobbyMusic() const { return lobbyMusic_; }
    /// The store, opened if it can be (for the views and tests).
    TournamentStore& store();

private:
    bool EnsureOpen();
    /// The match's store row, written now if it is not yet.
    std::optional<int64_t> RowOf(const TournamentMatch& match);

    std::string storePath_;
    TournamentStore store_;
    bool warned_ = false;   // the store's trouble is logged once
    bool settled_ = false;  // earlier runs' unfinished matches are marked
    int replaysKept_ = TournamentStore::kDefaultReplaysKept;
    View view_ = View::Hidden;
    int32_t resultsScore_ = 0;
    std::string lobbyMusic_;
    // Match id -> store row, once written. Ids repeat across runs; rows do not.
    std::map<int64_t, int64_t> rows_;
};

}  // namespace hexpeg::platform
