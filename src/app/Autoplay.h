// Autoplay: the bot's run of K matches through the real flow, one summary line per match.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace hexpeg {

namespace platform {
class Application;
}

/// What the run saw of a match while it was played (the rest is read from the scene).
struct MatchRecord {
    int shots = 0;
    int ballsLeft = 0;    // balls in the supply when the last shot ended or the time ran out
    bool timeUp = false;  // the countdown reached zero
    uint64_t frames = 0;  // from the match's first frame to the return to the platform
};

/// The summary of the match now on screen: the board, the four categories and the final
/// score, how it ended, and whether the platform took the score.
nlohmann::json MatchSummary(uint64_t seed, int64_t matchId, const MatchRecord& record);

/// Told each match's summary line as it is printed (replays keep and compare it); empty: none.
void SetSummaryObserver(std::function<void(const nlohmann::json& line)> observer);

/// Plays `matches` matches headless with the bot, each from the lobby's Play through the
/// results back to the lobby, and prints a line each; returns the exit code. The bot aims by
/// `botSeed` when given, else by the run's `seed` (which the lines report).
int RunAutoplay(platform::Application& app, uint64_t seed, int matches,
                std::optional<uint64_t> botSeed = std::nullopt);

}  // namespace hexpeg
