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

/// One run of the bot, handed in whole.
struct AutoplayRun {
    uint64_t seed = 1;  ///< the run's, which the lines report
    int matches = 1;
    std::optional<uint64_t> botSeed =
        std::nullopt;  ///< the bot aims by it when given, else by `seed`
    /// Told each match's summary line as it is printed (replays keep and compare it).
    std::function<void(const nlohmann::json& line)> summaries = nullptr;
};

/// Plays the run's matches headless with the bot, each from the lobby's Play through the
/// results back to the lobby, and prints a line each; returns the exit code.
int RunAutoplay(platform::Application& app, const AutoplayRun& run);

}  // namespace hexpeg
