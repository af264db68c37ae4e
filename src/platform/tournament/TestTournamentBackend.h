// TestTournamentBackend: a backend for tests that keeps scores in memory and fails on request.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/tournament/TournamentBackend.h"

namespace hexpeg::platform {

/// Records every call, in order, as one line each ("SubmitScore 1 420", "ShowResults 420").
class TestTournamentBackend final : public TournamentBackend {
public:
    /// The next `count` submissions fail with `reason` and store nothing.
    void FailNextSubmissions(int count, std::string reason);

    /// TournamentBackend's calls, each recorded; scores are kept in memory.
    void ShowLobby() override;
    void Close() override;
    void SetLobbyMusic(const std::string& fileName) override;
    void BeginMatch(const TournamentMatch& match) override;
    SubmitOutcome SubmitScore(const TournamentMatch& match, int32_t score) override;
    void AbortMatch(const TournamentMatch& match) override;
    void ShowResults(int32_t score) override;
    std::optional<int32_t> BestScore() override;
    std::vector<ScoreRecord> RecentScores(int count) override;
    Standing StandingOf(int32_t score) override;

    /// Every call so far, oldest first.
    const std::vector<std::string>& calls() const { return calls_; }
    /// How many recorded calls start with `prefix` ("SubmitScore", "ShowResults").
    int CountCalls(const std::string& prefix) const;
    /// Stored scores by match id (one per match).
    const std::map<int64_t, int32_t>& scores() const { return scores_; }
    /// Matches begun so far.
    const std::vector<TournamentMatch>& matches() const { return matches_; }
    /// The last lobby music set.
    const std::string& lobbyMusic() const { return lobbyMusic_; }

private:
    std::vector<std::string> calls_;
    std::map<int64_t, int32_t> scores_;
    std::vector<ScoreRecord> stored_;  // in submission order; no times kept
    std::vector<TournamentMatch> matches_;
    std::string lobbyMusic_;
    int failuresLeft_ = 0;
    std::string failureReason_;
};

}  // namespace hexpeg::platform
