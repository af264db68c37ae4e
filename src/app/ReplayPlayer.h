// ReplayPlayer: re-runs a recorded match in a fresh application and judges the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Replay.h"

namespace hexpeg {

/// What a re-run found.
struct ReplayOutcome {
    enum class Verdict {
        Reproduced,  // the summary (and the submitted score) came out as recorded
        Differs,     // they did not: `message` names the first differing key and frame
        Refused,     // not judged: another build or values, or stopped by the viewer: `message`
    };
    Verdict verdict = Verdict::Refused;
    std::string message;
    nlohmann::json summary;              // the re-run's summary line, when it made one
    std::optional<int32_t> submitted;    // the score the re-run submitted
    std::optional<uint64_t> divergedAt;  // the first frame whose digest differed
};

/// Runs one replay. Only one application may exist, so this is for a process of its own
/// (`hexpeg --replay`), never inside a running game.
class ReplayPlayer {
public:
    struct Options {
        /// Open a window and play at the recorded speed, as the player saw it.
        bool watch = false;
        /// Digests compared on every `digestEvery`-th frame, and on every frame with input
        /// and the last. A re-run that differs is run again comparing every frame, so the
        /// first differing frame is still named exactly; one that reproduces costs a
        /// fraction of the digests.
        uint64_t digestEvery = 16;
    };

    /// Re-runs `replay` from a fresh application: the bot walks from Home through the lobby
    /// to the match, whose frames then come from the replay. Ends at the recorded summary
    /// (or, for a replay taken at submission, at the submitting frame).
    static ReplayOutcome Run(const Replay& replay, Options options);
    /// Why this build cannot judge `replay` (another build or other game values), or empty.
    static std::string RefusalOf(const Replay& replay);
    /// The first key whose values differ between two summaries, in key order, or empty.
    static std::string FirstDifference(const nlohmann::json& recorded,
                                       const nlohmann::json& replayed);

private:
    static ReplayOutcome RunOnce(const Replay& replay, const Options& options);
};

}  // namespace hexpeg
