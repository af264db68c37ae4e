// TournamentBackend: where TournamentPlatform keeps matches and scores and shows its views.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tournament/PendingAnswer.h"
#include "platform/tournament/TournamentMatch.h"

namespace hexpeg::platform {

/// The answer to a score submission.
struct SubmitOutcome {
    bool ok = true;
    /// Why it failed (empty on success); shown to the game as the failure reason.
    std::string reason;
    /// A refusal no later try can change (a server's check refused the replay, or says the
    /// score cannot count); otherwise a failure is passing and the score is tried again.
    bool final = false;
};

/// The tournament a backend plays, as the lobby shows it.
struct TournamentInfo {
    std::string name;
    int64_t secondsLeft = 0;
    int matchSeconds = 0;
    int balls = 0;
    int64_t entrants = 0;
    std::string entrant;  // the name the player entered under
};

/// A match handed out by a backend that answers later (a server): its board's seed and
/// number, or why none was given.
struct MatchGrant {
    bool ok = false;
    std::string reason;
    TournamentMatch match;
    /// No later ask can be given one (a tournament this game cannot play, one that is over).
    bool final = false;
};

/// One stored score, for the lobby and results views.
struct ScoreRecord {
    int64_t matchId = 0;  // the match's id in its run
    uint64_t seed = 0;
    int32_t score = 0;
    int64_t submittedMs = 0;  // Unix time, milliseconds
};

/// Where a score ranks among the stored ones.
struct Standing {
    int rank = 0;      // 1 + the stored scores above it (ties share a rank); 0 when unreadable
    int entrants = 0;  // stored scores
};

/// Where a match's score stands, as the lobby lists it.
enum class ScoreState {
    Playing,    // begun and not scored yet (a server's matches)
    Accepted,   // stored
    Pending,    // not stored yet, still being tried
    Refused,    // its replay did not prove it
    Aborted,    // ended without a score
    Abandoned,  // left playing when the game was killed
};

/// One match for the lobby's list of recent ones.
struct MatchEntry {
    int64_t matchId = 0;  // the match's id in its run
    ScoreState state = ScoreState::Accepted;
    int32_t score = 0;   // the stored, pending or refused score; 0 when there is none
    std::string reason;  // why it is pending or refused
    int64_t timeMs = 0;  // Unix time, milliseconds: when it was scored, or began
};

/// One line of a leaderboard.
struct LeaderboardRow {
    int rank = 0;  // 1 + the scores above it: ties share a rank
    std::string entrant;
    int32_t score = 0;
    int64_t matchId = 0;
    bool you = false;  // the player's own row
};

/// A score an earlier run held while its check ran and never settled: its process died.
struct HeldSubmission {
    int64_t key = 0;  // the backend's own
    TournamentMatch match;
    int32_t score = 0;
    std::string replay;
};

/// Swappable: the local backend by default, the test backend in tests. The platform runs the
/// flow and the notifications; a backend only stores and shows. Called on the main thread;
/// none of these may throw or block for long.
class TournamentBackend {
public:
    virtual ~TournamentBackend() = default;

    /// The platform's lobby takes the screen (launch, return to platform).
    virtual void ShowLobby() = 0;
    /// The platform's screens close (the lobby's Exit).
    virtual void Close() = 0;
    /// The audio file the lobby plays (a name under the game's sounds).
    virtual void SetLobbyMusic(const std::string& fileName) = 0;
    /// A match begins and the game takes the screen. A failure to record it is not fatal:
    /// SubmitScore records the match too.
    virtual void BeginMatch(const TournamentMatch& match) = 0;
    /// Stores the match's score. A second submission for a match already scored succeeds and
    /// stores nothing.
    virtual SubmitOutcome SubmitScore(const TournamentMatch& match, int32_t score) = 0;
    /// Stores the score as SubmitScore does, with the replay it was checked against kept
    /// beside it. Backends that keep no replays store the score alone.
    virtual SubmitOutcome SubmitScoreWithReplay(const TournamentMatch& match, int32_t score,
                                                const std::string& replay) {
        (void)replay;
        return SubmitScore(match, score);
    }
    /// Keeps a score the replay check refused, with why and the replay, for a look later.
    virtual void RecordRefusal(const TournamentMatch& match, int32_t score,
                               const std::string& reason, const std::string& replay) {
        (void)match, (void)score, (void)reason, (void)replay;
    }
    /// Keeps a score and its replay while its check runs, so a process that dies before the
    /// verdict loses neither: SubmitScoreWithReplay or RecordRefusal settles it, or the next
    /// run does (HeldScores). Backends that keep nothing ignore it.
    virtual void HoldScore(const TournamentMatch& match, int32_t score, const std::string& replay) {
        (void)match, (void)score, (void)replay;
    }
    /// The scores earlier runs held and never settled, the oldest first.
    virtual std::vector<HeldSubmission> HeldScores() { return {}; }
    /// Settles a held score by its verdict: stored with its replay when `refusal` is empty,
    /// otherwise kept as refused with why.
    virtual SubmitOutcome SettleHeldScore(const HeldSubmission& held, const std::string& refusal) {
        (void)held, (void)refusal;
        return {};
    }
    /// A backend whose matches are handed out elsewhere (a server) asks for one and answers
    /// later; nullptr: the platform makes the match itself and calls BeginMatch.
    virtual std::shared_ptr<PendingAnswer<MatchGrant>> RequestMatch() { return nullptr; }
    /// Whether the backend proves scores itself (a server re-runs every replay): the platform
    /// then sends the replay with the score and runs no check of its own.
    virtual bool ChecksReplays() const { return false; }
    /// A submission answered later (a server's); nullptr: SubmitScoreWithReplay answers now.
    virtual std::shared_ptr<PendingAnswer<SubmitOutcome>> SubmitLater(const TournamentMatch& match,
                                                                      int32_t score,
                                                                      const std::string& replay) {
        (void)match, (void)score, (void)replay;
        return nullptr;
    }
    /// Ends the match without a score.
    virtual void AbortMatch(const TournamentMatch& match) = 0;
    /// The results view takes the screen, showing this score.
    virtual void ShowResults(int32_t score) = 0;

    /// The best stored score, if any (nothing when the store cannot be read).
    virtual std::optional<int32_t> BestScore() = 0;
    /// Up to `count` stored scores, the latest first.
    virtual std::vector<ScoreRecord> RecentScores(int count) = 0;
    /// Where `score` ranks among the stored scores.
    virtual Standing StandingOf(int32_t score) = 0;
    /// Up to `count` settled matches (scored, refused, aborted, abandoned), the latest first.
    /// Matches still playing are the platform's to tell. By default the stored scores.
    virtual std::vector<MatchEntry> RecentMatches(int count) {
        std::vector<MatchEntry> out;
        for (const ScoreRecord& r : RecentScores(count))
            out.push_back({r.matchId, ScoreState::Accepted, r.score, {}, r.submittedMs});
        return out;
    }
    /// The tournament played, when the backend knows more of it than the game's own rules.
    virtual std::optional<TournamentInfo> Tournament() { return std::nullopt; }
    /// The player's own leaderboard row with up to `places` rows either side; empty when the
    /// player is not ranked or the backend has only the one player.
    virtual std::vector<LeaderboardRow> LeaderboardAround(int places) {
        (void)places;
        return {};
    }
    /// One line on how the backend stands ("connecting", "offline: ..."); empty when well.
    virtual std::string status() { return {}; }
    /// Counts the changes to what the backend shows that arrived on their own (a server's
    /// answers), so the views redraw.
    virtual uint64_t revision() { return 0; }
    /// The `count` best stored scores with their ranks, the best first.
    virtual std::vector<LeaderboardRow> Leaderboard(int count) {
        std::vector<ScoreRecord> all = RecentScores(1 << 20);
        std::stable_sort(all.begin(), all.end(), [](const ScoreRecord& a, const ScoreRecord& b) {
            return a.score > b.score;
        });
        std::vector<LeaderboardRow> out;
        for (std::size_t i = 0; i < all.size() && static_cast<int>(i) < count; ++i) {
            const int rank = i > 0 && all[i].score == all[i - 1].score ? out.back().rank
                                                                       : static_cast<int>(i) + 1;
            out.push_back({rank, "You", all[i].score, all[i].matchId});
        }
        return out;
    }
};

}  // namespace hexpeg::platform
