// Autoplay: the bot's run of K matches through the real flow, one summary line per match.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace hexpeg {

namespace platform {
class Application;
}

/// The summary of the match now on screen (keys that exist so far; later work adds keys).
nlohmann::json MatchSummary(uint64_t seed, int64_t matchId, int shots, uint64_t frames);

/// Plays `matches` matches headless with the bot and prints a line each; returns the exit code.
int RunAutoplay(platform::Application& app, uint64_t seed, int matches);

}  // namespace hexpeg
