// Replay: one match as its inputs and frame times, enough to re-run it headless.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/Input.h"

namespace hexpeg {

/// One touch of a frame, as the engine saw it.
struct ReplayTouch {
    int finger = 0;
    platform::TouchPhase phase = platform::TouchPhase::Began;
    platform::Vec2 position;
    platform::Vec2 delta;
};

/// One frame: its real delta, its touches, keys and app events, the screen's new size when
/// the window was resized, and its digest (FrameDigest: the engine's state as the frame began,
/// and the frame's own input), which shows where two runs part.
struct ReplayFrame {
    double delta = 0.0;
    uint32_t state = 0;
    std::vector<ReplayTouch> touches;
    std::vector<platform::Key> keys;
    std::vector<platform::AppEvent> appEvents;
    std::optional<platform::ScreenSize> resize;
};

/// The platform's answer to one submission of the match.
struct ReplayAnswer {
    bool ok = true;
    std::string reason;
    /// The frame (index into frames) the game was told it; older replays, whose answers all
    /// came on the frame after their submission, have none.
    std::optional<uint64_t> frame;
};

/// The clock as the match's first frame began: the re-run takes it over, so fixed steps fall
/// on the same frames.
struct ReplayClock {
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedAccumulator = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
};

/// A match from its match-will-begin frame to its summary (or, when checked at submission, to
/// the frame that submitted its score).
struct Replay {
    /// The readable form: a JSON object whose "format" is kFormat.
    static constexpr int kJsonVersion = 1;
    static constexpr const char* kFormat = "hexpeg-replay";
    /// The compact form, as recorded: a short header and the frames packed and compressed,
    /// each frame's digest in 16 bits. Version 2 (32-bit digests) is still read, and written
    /// for a replay whose digests do not fit 16 bits (one read from an older JSON replay).
    static constexpr int kCompactVersion = 3;
    static constexpr int kWideCompactVersion = 2;

    int version = kCompactVersion;  // the form it was read from
    std::string build;              // the version string of the build that recorded it
    std::string values;             // GameValuesHash() when it was recorded
    uint64_t seed = 0;              // the platform's
    int64_t matchId = 0;
    std::map<std::string, std::string> parameters;
    uint64_t randomSeed = 0;  // the engine random's, set as the match began
    int screenWidth = 540;
    int screenHeight = 960;
    std::map<std::string, int> settings;  // RecordedSettings() as the match began
    ReplayClock clock;
    /// Engine-wide physics settings a run keeps from match to match: script mode once set,
    /// and the layer matrix (bit b of layers[a]: layers a and b meet).
    bool physicsScriptMode = false;
    std::vector<uint32_t> layers;
    std::vector<ReplayTouch> lead;  // the touches of the frame before the first
    bool autoplay = false;          // played by the autoplay bot, whose run makes the summary
    std::vector<ReplayFrame> frames;
    /// The platform's answers to the match's submissions, in order: a re-run gets the same.
    std::vector<ReplayAnswer> answers;
    /// The score submitted and the frame (index into frames) that submitted it.
    std::optional<int32_t> submittedScore;
    uint64_t submissionFrame = 0;
    /// The match's summary line and the frame it was made in (null until then).
    nlohmann::json summary;
    uint64_t summaryFrame = 0;
};

/// The replay in its compact form (a few bytes a frame), as games record and submit it.
std::string WriteReplay(const Replay& replay);
/// The replay as readable JSON text, one frame a line; itself a replay ReadReplay reads.
std::string WriteReplayJson(const Replay& replay);
/// Whether `bytes` begin as a compact replay does (JSON replays begin with a brace).
bool IsCompactReplay(const std::string& bytes);
/// Reads a replay in either form; on anything malformed returns nothing with one message
/// naming the field.
std::optional<Replay> ReadReplay(const std::string& text, std::string& error);
/// Reads a replay file (see ReadReplay); the message names the file.
std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error);

/// A digest of the files that shape play (content/values and the board files); replays of
/// other values cannot be judged.
std::string GameValuesHash();
/// The engine's state digest (StateDigest) with the watched replay's tag left out.
uint32_t EngineStateHash();
/// A frame's digest: EngineStateHash as the frame begins, with the frame's real delta, touches,
/// keys, app events and resize (its `state` is not read), folded to 16 bits. A frame whose
/// input or starting state differs shows in its own digest, so the first differing digest
/// names the frame where two runs part (one in 65,536 differing frames folds to the same
/// digest; the next frame's then names it, one late). The score is judged by the re-run itself,
/// never by the digests: they only say where two runs part.
uint32_t FrameDigest(const ReplayFrame& frame);

/// The settings a replay records as its match begins and a re-run restores: every value of
/// the settings store, by key. A setting that can change what a match does (a colour scheme,
/// an aiming mode, vibration) joins by being kept in the store (Settings::SetInt): from then on
/// it is recorded, restored and written in both forms, with no new replay version.
std::map<std::string, int> RecordedSettings();

/// The engine random's seed for a match: fixed by the platform's seed and the match id, so
/// the same match plays the same cosmetics; never 0 (which would draw a fresh one).
uint64_t MatchRandomSeed(uint64_t platformSeed, int64_t matchId);

}  // namespace hexpeg
