// NetworkTournamentBackend: the platform's matches and scores kept by hexpeg-server over HTTP.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/tournament/TournamentBackend.h"

namespace httplib {
class Client;
}

namespace hexpeg::platform {

/// Every request runs on the backend's own thread, one at a time and in the order asked; the
/// main thread only reads what the last answers left (the lobby's data) and polls pending
/// answers. The entrant's token lives in the entrant file and in memory only: it is never
/// logged or shown. A score is held in a file beside the entrant file (FILE.held) from before
/// its first send until the server has it or refuses it for good, so a game killed meanwhile
/// sends it on its next start.
class NetworkTournamentBackend final : public TournamentBackend {
public:
    struct Options {
        std::string url;          // http://host:port
        std::string entrantPath;  // keeps the entrant id and token, readable by the user only
        std::optional<int64_t> tournament;  // nothing: the first one open now
        /// The name entered under; empty: the one the entrant file keeps, else "Player".
        std::string entrantName;
        /// The rules this game plays; a tournament with others is refused before a match.
        int matchSeconds = 180;
        int balls = 7;
        double timeoutSeconds = 10;
        /// How long a submitted score's check is waited for before the try counts as passing.
        double checkWaitSeconds = 120;
        /// How often the lobby's data is asked again while the lobby is up.
        double refreshSeconds = 5;
    };

    explicit NetworkTournamentBackend(Options options);
    ~NetworkTournamentBackend() override;

    void ShowLobby() override;
    void Close() override;
    void SetLobbyMusic(const std::string&) override {}
    void BeginMatch(const TournamentMatch&) override {}
    std::shared_ptr<PendingAnswer<MatchGrant>> RequestMatch() override;
    bool ChecksReplays() const override { return true; }
    /// Without a replay the server cannot check the score: refused.
    SubmitOutcome SubmitScore(const TournamentMatch& match, int32_t score) override;
    std::shared_ptr<PendingAnswer<SubmitOutcome>> SubmitLater(const TournamentMatch& match,
                                                              int32_t score,
                                                              const std::string& replay) override;
    void AbortMatch(const TournamentMatch& match) override;
    void ShowResults(int32_t) override {}

    std::optional<int32_t> BestScore() override;
    std::vector<ScoreRecord> RecentScores(int count) override;
    Standing StandingOf(int32_t score) override;
    std::vector<MatchEntry> RecentMatches(int count) override;
    std::vector<LeaderboardRow> Leaderboard(int count) override;
    std::vector<LeaderboardRow> LeaderboardAround(int places) override;
    std::optional<TournamentInfo> Tournament() override;
    std::string status() override;
    uint64_t revision() override;

    /// Blocks until every request asked so far has been answered (tests, and a run's end).
    void Drain();

private:
    struct Reply {
        int status = -1;  // -1: no answer (no connection, a timeout)
        nlohmann::json body;
        std::string error;  // why there was no answer
    };
    /// What the lobby shows, as the last answers left it.
    struct Shown {
        std::optional<TournamentInfo> tournament;
        std::vector<LeaderboardRow> top;
        std::vector<LeaderboardRow> around;
        int64_t entrants = 0;
        std::vector<MatchEntry> matches;
        std::string status = "connecting to the tournament server";
        uint64_t revision = 0;
    };

    // The worker's side: only ever called on the backend's thread.
    void Post(std::function<void()> job);
    void Run();
    Reply Call(const std::string& method, const std::string& path,
               const nlohmann::json& body = nullptr, bool withToken = true);
    Reply CallAs(const std::string& token, const std::string& method, const std::string& path,
                 const nlohmann::json& body);
    /// The entrant's id and token for the tournament, entering it first when the file has
    /// none. Empty with `why` (and `final` when no retry can help) when it cannot be had.
    bool EnsureEntrant(std::string& why, bool& final);
    bool LoadEntrant();
    void SaveEntrant();
    /// The entrant file's entrants, or none when it cannot be read.
    nlohmann::json ReadEntrants();
    // Scores held until the server has them.
    std::string HeldPath() const { return options_.entrantPath + ".held"; }
    nlohmann::json ReadHeld();
    void WriteHeld(const nlohmann::json& scores);
    void Hold(const TournamentMatch& match, int32_t score, const std::string& replay);
    void Release(int64_t attempt);
    /// Sends the scores an earlier run held and never had taken; keeps those still passing.
    void SendHeld();
    /// The tournament's rules and clock; a refusal when its rules are not this game's.
    bool FetchTournament(std::string& why, bool& final);
    void RefreshShown();
    SubmitOutcome Submit(const TournamentMatch& match, int32_t score, const std::string& replay);
    SubmitOutcome AwaitCheck(int64_t attempt, int32_t score);
    void SetStatus(const std::string& status);
    static std::string Describe(const Reply& reply);

    Options options_;
    std::unique_ptr<httplib::Client> client_;
    // Worker-only: the session.
    int64_t tournamentId_ = 0;
    int64_t entrantId_ = 0;
    std::string token_;
    std::string name_;
    // A request's own id, kept across its retries so that a lost answer is not a second
    // entrant or a second attempt; a new one once the request has its answer.
    std::string enterRequest_;
    int64_t enterRequestTournament_ = 0;
    std::string beginRequest_;
    std::set<int64_t> ownAttempts_;  // scored by this run: its retries are the platform's
    bool heldToSend_ = true;

    std::mutex jobsMutex_;
    std::condition_variable jobsChanged_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    bool lobbyShown_ = false;

    std::mutex shownMutex_;
    Shown shown_;

    std::thread thread_;
};

}  // namespace hexpeg::platform
