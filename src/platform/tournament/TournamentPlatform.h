// TournamentPlatform: the tournament platform as the game sees it, over a swappable backend.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tournament/MatchDelegate.h"
#include "platform/tournament/PendingAnswer.h"
#include "platform/tournament/TournamentBackend.h"
#include "platform/tournament/TournamentMatch.h"

namespace hexpeg::platform {

/// The answer of a replay check.
struct ReplayVerdict {
    enum class Kind {
        Proven,     // the replay reproduces the score
        Refused,    // final: the replay differs, records another score, build or values
        Unchecked,  // passing: the check could not be made now (not started, not finished)
    };
    Kind kind = Kind::Proven;
    std::string why;  // empty when proven

    static ReplayVerdict Refuse(std::string why) { return {Kind::Refused, std::move(why)}; }
    static ReplayVerdict Unchecked(std::string why) { return {Kind::Unchecked, std::move(why)}; }
};

/// A score the platform has not stored yet and may still store: its last failure was passing.
struct PendingScore {
    int64_t matchId = 0;
    int32_t score = 0;
    std::string reason;  // why the last try failed
};

/// Static entry points on the running engine's platform (state lives and dies with the engine;
/// with no engine every call does nothing). Main thread only. Every notification (match will
/// begin, platform will exit, submission success or failure) is queued and delivered by Pump()
/// on a later frame, never during the call that caused it, and never once the engine is gone.
class TournamentPlatform {
public:
    /// Whose screen is up.
    enum class Screen {
        Closed,   // the game's own screens; the platform is not launched
        Lobby,    // the platform's lobby
        Match,    // the game plays a match
        Results,  // the platform's results view
    };

    // The game's calls.

    /// The audio file the lobby plays while the platform's screens are up.
    static void SetLobbyMusic(const std::string& fileName);
    /// Shows the lobby; later notifications go to `delegate` (replacing any earlier one).
    static void Launch(std::shared_ptr<MatchDelegate> delegate);
    /// An integer in [min, max) from the current match's generator; `min`, drawing nothing,
    /// when max <= min. Any 32-bit bounds. Before the first match the generator is the run
    /// seed's (0 without one) with match id 0.
    static int32_t Random(int32_t min, int32_t max);
    /// Stores the score of the latest match (still accepted after ReturnToPlatform, until the
    /// next Play); onSuccess or onFailure(reason) follows on a later frame. A second submission
    /// for a match already scored succeeds and stores nothing. Fails with no match, or an
    /// aborted one.
    static void SubmitScore(int32_t score, std::function<void()> onSuccess,
                            std::function<void(std::string reason)> onFailure);
    /// SubmitScore for the match of this run whose `attempt` is given, which may be an earlier
    /// one than the latest: a score whose tries keep failing is taken whenever one works,
    /// whatever was played meanwhile. Fails with one this run has not played (or has settled
    /// and let go). A backend that answers later (a server) has the answer delivered on the
    /// frame Pump finds it in; a refusal it calls final is kept as one.
    static void SubmitScoreFor(int64_t attempt, int32_t score, std::function<void()> onSuccess,
                               std::function<void(std::string reason)> onFailure);
    /// Whether every later submission of `score` for match `matchId` can only fail: the match
    /// is unknown or aborted, or this score's replay was refused. Passing failures (a store
    /// that is locked, a check that did not finish) leave it false.
    static bool WillRefuse(int64_t matchId, int32_t score);
    /// Brings up the platform's results view for this score, after a match; from the lobby or
    /// with the platform closed (the game's Home) it takes no screen, so neither is covered.
    static void DisplayTournamentResultsWithScore(int32_t score);
    /// Ends the latest match without a score (a submitted match keeps its score).
    static void AbortMatch();
    /// The lobby takes the screen again.
    static void ReturnToPlatform();

    // The lobby's own controls.

    /// The lobby's Play button: creates the next match and tells the delegate it will begin.
    /// A backend that hands matches out (a server) is asked for one instead, and the lobby
    /// stays up until its answer: the match begins on the frame Pump finds it, or status()
    /// says why none was given. False (and nothing happens) unless the lobby is up with no
    /// match asked for, so a second tap makes no second match.
    static bool Play();
    /// The lobby's way back: closes the platform and tells the delegate it will exit. False
    /// unless the lobby is up.
    static bool Exit();

    // Set-up, before Launch.

    /// With a run seed N the k-th match of the run has seed N and id k; without one (nullopt)
    /// each match draws a fresh seed from the system.
    static void SetRunSeed(std::optional<uint64_t> seed);
    /// Uses the local backend with its store at `path` (a file, ":memory:", or a "file:" URI).
    /// Until called, the store is ":memory:" and nothing outlives the engine.
    static void SetStorePath(const std::string& path);
    /// Swaps the backend; nullptr brings back the local one.
    static void SetBackend(std::shared_ptr<TournamentBackend> backend);
    /// The game parameters given to every later match.
    static void SetGameParameters(std::map<std::string, std::string> parameters);
    /// The id the next Play gives its match (later ones count on from it); a replay re-runs
    /// a match under its own id.
    static void SetNextMatchId(int64_t id);

    /// The verdict on a replay of a submission of `score`.
    using ReplayVerifier = std::function<ReplayVerdict(
        const std::string& replay, const TournamentMatch& match, int32_t score)>;
    /// The current match's replay up to now, for a submission of `score`; nothing when none
    /// was recorded.
    using ReplaySource = std::function<std::optional<std::string>(int32_t score)>;
    /// From now on every score is checked before it is stored: `source` gives the match's
    /// replay (asked once per score of the latest match; a retry checks the replay taken then),
    /// `verifier` re-runs it. A score it refuses fails with "score refused: <why>" and is kept
    /// as a refusal, final for the rest of its match; an accepted one is stored with its
    /// replay, and its retries are not checked again. A check that could not be made fails
    /// with "score not checked yet: <why>", and the next try checks again. Empty functions
    /// switch the check off.
    static void SetReplayCheck(ReplaySource source, ReplayVerifier verifier);
    /// A verdict the check works out off the main thread.
    using PendingVerdict = std::shared_ptr<PendingAnswer<ReplayVerdict>>;
    using PendingReplayVerifier = std::function<PendingVerdict(
        const std::string& replay, const TournamentMatch& match, int32_t score)>;
    /// SetReplayCheck for a check that answers later: the submission waits for it without
    /// holding up the frame (its score shows as pending, "checking its replay"), and its
    /// success or failure is delivered on the frame Pump takes the verdict, as a backend's
    /// later answer is. Another submission of the same score meanwhile waits for the same
    /// verdict. An answer that is there when the check starts is taken at once, as
    /// SetReplayCheck's, unless answers are due on a fixed frame.
    static void SetPendingReplayCheck(ReplaySource source, PendingReplayVerifier verifier);
    /// On a virtual clock (headless) a run must repeat: every later answer (a backend's, a
    /// replay check's) is then taken on the `frames`-th frame after it was asked for, neither
    /// earlier nor later (waited for there if it is not in yet). Nothing (the default, a
    /// window): on the first frame it is in.
    static void SetAnswerDueAfter(std::optional<uint64_t> frames);
    /// How a run uses the platform, handed in whole before Launch: the setters above, at once.
    struct RunConfig {
        std::optional<uint64_t> seed;                // SetRunSeed
        std::string storePath = ":memory:";          // SetStorePath, unless a backend is given
        std::shared_ptr<TournamentBackend> backend;  // SetBackend
        ReplaySource replaySource;                   // with replayVerifier: SetPendingReplayCheck
        PendingReplayVerifier replayVerifier;
        std::optional<uint64_t> answerDueAfter;  // SetAnswerDueAfter
    };
    static void Configure(RunConfig config);
    /// Told of each match as its match-will-begin notification is delivered, just before the
    /// delegate (replays start and seed here).
    static void SetMatchBeginObserver(std::function<void(const TournamentMatch&)> observer);
    /// Told the answer to each submission for the latest match, as it is decided (replays keep
    /// the platform's answers and give them again).
    static void SetSubmissionObserver(
        std::function<void(int32_t score, const SubmitOutcome& outcome)> observer);

    /// Frame step 3, after input: delivers the notifications queued on earlier frames, in the
    /// order they were queued (those queued meanwhile wait for the next frame), then takes the
    /// later answers that are in (or due).
    static void Pump();

    // Queries, for the views and tests.

    /// Whose screen is up now.
    static Screen screen();
    /// The latest match (kept after it ends), or nothing before the first.
    static std::optional<TournamentMatch> currentMatch();
    /// The latest match's state, or nothing before the first.
    static std::optional<MatchState> matchState();
    /// The lobby music last set.
    static std::string lobbyMusic();
    /// The score stored for the latest match, once one was accepted.
    static std::optional<int32_t> acceptedScore();
    /// The score the results view was last shown with, since the latest match began.
    static std::optional<int32_t> resultsScore();
    /// The best stored score (from the backend).
    static std::optional<int32_t> BestScore();
    /// Up to `count` stored scores, the latest first.
    static std::vector<ScoreRecord> RecentScores(int count);
    /// Up to `count` matches for the lobby, the latest first: this run's scores still
    /// pending (with why), then the backend's settled matches.
    static std::vector<MatchEntry> RecentMatches(int count);
    /// Where the latest match's score stands: accepted, pending or refused (with why), or
    /// aborted; nothing before a first try.
    static std::optional<MatchEntry> LatestScore();
    /// The backend's `count` best scores with their ranks.
    static std::vector<LeaderboardRow> Leaderboard(int count);
    /// The tournament played, when the backend knows it (a server's).
    static std::optional<TournamentInfo> Tournament();
    /// The player's own leaderboard row with up to `places` rows either side (a server's).
    static std::vector<LeaderboardRow> LeaderboardAround(int places);
    /// One line on what the platform is doing or why it cannot ("Starting a match...", why
    /// the last match asked for was not given, a server out of reach); empty when all is well.
    static std::string status();
    /// Why the last match asked for was refused for good (a tournament this game cannot
    /// play, one that is over); nothing while a later Play may still be given one.
    static std::optional<std::string> PlayRefusal();
    /// Where the latest match's stored score ranks; {0, 0} before it has one.
    static Standing CurrentStanding();
    /// Scores of this run still waiting to be stored, the oldest match first.
    static std::vector<PendingScore> PendingScores();
    /// Counts every change the views show (matches, scores, pending ones, screens), so a view
    /// redraws only when it moved.
    static uint64_t revision();
    /// Where `score` would rank among the stored scores.
    static Standing StandingOf(int32_t score);
    /// Notifications waiting for a later frame.
    static int pendingNotifications();

private:
    struct State;
    static State* S();
};

}  // namespace hexpeg::platform
