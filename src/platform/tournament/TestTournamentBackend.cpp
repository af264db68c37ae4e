/*
 * Keeps tournament scores in memory and logs the calls that drive a match. A submission meets the
 * armed failures first, then goes into a map by match id, which the best score and standing read,
 * and a list in submission order, which recent scores read. The score queries add no line to the
 * log.
 */
#include "platform/tournament/TestTournamentBackend.h"

#include <algorithm>

namespace hexpeg::platform {

void TestTournamentBackend::FailNextSubmissions(int count, std::string reason) {
    // Replaces failures still left rather than adding to them; a negative count arms none.
    failuresLeft_ = std::max(count, 0);
    failureReason_ = std::move(reason);
}

int TestTournamentBackend::CountCalls(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const auto& c) {
        // Plain text prefix: "SubmitScore 1" also counts "SubmitScore 12 420".
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

void TestTournamentBackend::ShowLobby() {
    calls_.push_back("ShowLobby");
}

void TestTournamentBackend::Close() {
    calls_.push_back("Close");
}

void TestTournamentBackend::SetLobbyMusic(const std::string& fileName) {
    calls_.push_back("SetLobbyMusic " + fileName);
    lobbyMusic_ = fileName;
}

void TestTournamentBackend::BeginMatch(const TournamentMatch& match) {
    calls_.push_back("BeginMatch " + std::to_string(match.id));
    matches_.push_back(match);
}

SubmitOutcome TestTournamentBackend::SubmitScore(const TournamentMatch& match, int32_t score) {
    calls_.push_back("SubmitScore " + std::to_string(match.id) + " " + std::to_string(score));
    // The failed try is already logged but leaves the match unscored, so a retry can still store
    // it.
    if (failuresLeft_ > 0) {
        --failuresLeft_;
        return {false, failureReason_};
    }
    // The first score stays: match 1 sent 420, then 500, keeps 420 and still reports success.
    if (scores_.emplace(match.id, score).second)
        stored_.push_back({match.id, match.seed, score, 0});
    return {};
}

void TestTournamentBackend::AbortMatch(const TournamentMatch& match) {
    calls_.push_back("AbortMatch " + std::to_string(match.id));
}

void TestTournamentBackend::ShowResults(int32_t score) {
    calls_.push_back("ShowResults " + std::to_string(score));
}

std::optional<int32_t> TestTournamentBackend::BestScore() {
    if (scores_.empty()) return std::nullopt;
    return std::max_element(scores_.begin(), scores_.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->second;
}

std::vector<ScoreRecord> TestTournamentBackend::RecentScores(int count) {
    std::vector<ScoreRecord> out;
    for (auto it = stored_.rbegin(); it != stored_.rend() && static_cast<int>(out.size()) < count;
         ++it)
        out.push_back(*it);
    return out;
}

Standing TestTournamentBackend::StandingOf(int32_t score) {
    // Strictly above, so ties share a rank: with 500, 420 and 420 stored, 420 ranks 2 of 3.
    const auto above = std::count_if(scores_.begin(), scores_.end(),
                                     [&](const auto& s) { return s.second > score; });
    return {static_cast<int>(above) + 1, static_cast<int>(scores_.size())};
}

}  // namespace hexpeg::platform
