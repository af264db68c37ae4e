// ReplayRecorder: keeps every match's frame times and input, from the engine's boundary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Replay.h"
#include "platform/input/Input.h"

namespace hexpeg {

namespace platform {
class Application;
struct TournamentMatch;
}  // namespace platform

/// Watches the application's input (window, bot or script alike) and the platform's match
/// begins. At each match begin it seeds the engine random for the match and starts a replay;
/// from then on it keeps every frame until the match is summarised. The platform takes the
/// replay so far with each score submission.
class ReplayRecorder {
public:
    /// Installs itself on `app` and on the running platform; `path`, when set, is where each
    /// summarised match is written (match k > 1 of a run as "<stem>-k<ext>").
    ReplayRecorder(platform::Application& app, std::string path);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Ends the current match's replay with its summary line and writes it when a path is
    /// set; false when it could not be written (logged).
    bool MatchSummarised(const nlohmann::json& summary);
    /// Notes that this frame submits `score` and gives the replay up to it (written too when
    /// a path is set and no summary line will come); nothing when no match is being recorded.
    std::optional<std::string> Submitted(int32_t score);
    /// The run's matches are played by the autoplay bot, whose summary lines end them.
    void SetAutoplay(bool autoplay) { autoplay_ = autoplay; }

    /// Whether a match is being recorded.
    bool recording() const { return recording_; }
    /// The replay being (or last) recorded.
    const Replay& replay() const { return replay_; }
    /// Where the k-th match of the run is written.
    std::string PathFor(int64_t k) const;

private:
    void OnFrame(double realDelta, const platform::FrameInput& input);
    void OnMatchBegin(const platform::TournamentMatch& match);
    bool Save() const;

    platform::Application& app_;
    std::string path_;
    Replay replay_;
    bool recording_ = false;
    bool autoplay_ = false;
    int64_t begun_ = 0;  // matches begun in this run
    // The frame now running, kept until the match-will-begin notification of this frame
    // shows whether it is a replay's first.
    ReplayFrame current_;
    std::vector<ReplayTouch> lead_;
};

/// The touches the engine will make of one frame's raw input, given the state it is in.
std::vector<ReplayTouch> TouchesOf(const platform::Input::State& input,
                                   const std::vector<platform::RawPointer>& pointers);
/// The raw input that makes the engine see `touches` (their inverse).
std::vector<platform::RawPointer> PointersOf(const std::vector<ReplayTouch>& touches);

}  // namespace hexpeg
