/*
 * Turns the engine's per-frame input into a replay that can be run again. The input filter puts
 * each frame into current_ before the frame runs; while a match is recorded it is also appended to
 * the replay, otherwise lead_ keeps the touches of the frame before. A match-begin notification
 * then starts a new replay from lead_ and current_. The replay is serialized on submission and
 * closed by the summary line or, in hand play, by the return of the lobby.
 */
#include "app/ReplayRecorder.h"

#include <filesystem>
#include <fstream>

#include "platform/app/Application.h"
#include "platform/app/System.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

using namespace platform;

std::vector<ReplayTouch> TouchesOf(const Input::State& input,
                                   const std::vector<RawPointer>& pointers) {
    // Works on a copy, so the engine's own BeginFrame later this frame still starts from the
    // untouched state.
    Input::State next = input;
    next.BeginFrame(pointers, {});
    std::vector<ReplayTouch> out;
    out.reserve(next.touches.size());
    for (const Touch& t : next.touches)
        out.push_back({t.fingerId, t.phase, t.position, t.deltaPosition});
    return out;
}

std::vector<RawPointer> PointersOf(const std::vector<ReplayTouch>& touches) {
    std::vector<RawPointer> out;
    out.reserve(touches.size());
    for (const ReplayTouch& t : touches) {
        // Only lifting and cancelling need marking: the other phases all become a pressed pointer,
        // and BeginFrame works out phase and movement again from the state before.
        const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        out.push_back({t.finger, !lifted, t.position, t.phase == TouchPhase::Canceled});
    }
    return out;
}

ReplayRecorder::ReplayRecorder(Application& app, std::string path)
    : app_(app), path_(std::move(path)) {
    app_.SetInputFilter(
        [this](uint64_t, double realDelta, FrameInput& input) { OnFrame(realDelta, input); });
    TournamentPlatform::SetMatchBeginObserver(
        [this](const TournamentMatch& match) { OnMatchBegin(match); });
    TournamentPlatform::SetSubmissionObserver([this](int32_t, const SubmitOutcome& outcome) {
        // The frame matters: a check's answer may come frames after its submission.
        if (recording_)
            replay_.answers.push_back({outcome.ok, outcome.reason, replay_.frames.size() - 1});
    });
}

ReplayRecorder::~ReplayRecorder() {
    // The three callbacks capture this, so they must be gone before the recorder is; app_ has to
    // outlive it for the same reason.
    app_.SetInputFilter(nullptr);
    TournamentPlatform::SetMatchBeginObserver(nullptr);
    TournamentPlatform::SetSubmissionObserver(nullptr);
}

void ReplayRecorder::OnFrame(double realDelta, const FrameInput& input) {
    current_.delta = realDelta;
    // Input::S() still holds the previous frame here, which is the state TouchesOf needs to derive
    // this frame's phases.
    current_.touches = TouchesOf(Input::S(), input.pointers);
    current_.keys = input.keys;
    current_.appEvents = input.appEvents;
    current_.resize = input.resize;
    current_.state = FrameDigest(current_);
    // Played by hand, a match ends when the platform's lobby is back.
    if (recording_ && !autoplay_ &&
        TournamentPlatform::screen() == TournamentPlatform::Screen::Lobby)
        recording_ = false;
    if (recording_) {
        replay_.frames.push_back(current_);
        return;
    }
    // Kept for the frame a match may begin in: what the engine saw the frame before.
    lead_.clear();
    for (const Touch& t : Input::S().touches)
        lead_.push_back({t.fingerId, t.phase, t.position, t.deltaPosition});
}

void ReplayRecorder::OnMatchBegin(const TournamentMatch& match) {
    Replay r;
    r.build = System::VersionString();
    r.values = GameValuesHash();
    r.seed = match.seed;
    r.matchId = match.id;
    r.parameters = match.gameParameters;
    // The seed is stored as well as applied, so a re-run can start the engine random from the same
    // value.
    r.randomSeed = MatchRandomSeed(match.seed, match.id);
    Random::SetSeed(r.randomSeed);
    r.screenWidth = System::screenWidth();
    r.screenHeight = System::screenHeight();
    r.settings = RecordedSettings();
    const Clock& clock = app_.engine().clock();
    r.clock = {clock.time, clock.unscaledTime, clock.fixedAccumulator, clock.timeScale,
               clock.fixedDeltaTime};
    r.physicsScriptMode = !Physics2D::autoSimulation();
    for (int layer = 0; layer < 32; ++layer)
        r.layers.push_back(Physics2D::GetLayerCollisionMask(layer));
    r.lead = lead_;
    r.autoplay = autoplay_;
    // The filter has already run for this frame, before recording_ was set, so the frame is added
    // by hand as index 0. Hence frames is never empty while recording, and size() - 1 is the frame
    // now running: with three frames kept, index 2.
    r.frames.push_back(current_);
    // Replaces the last match's replay whole, so its answers, submission and summary cannot leak
    // into this one.
    replay_ = std::move(r);
    ++begun_;
    recording_ = true;
}

// For k = 3, "out/run.rep" becomes "out/run-3.rep"; k of 1 or less gives the path unchanged.
std::string ReplayRecorder::PathFor(int64_t k) const {
    if (k <= 1) return path_;
    const std::filesystem::path p(path_);
    return (p.parent_path() /
            (p.stem().string() + "-" + std::to_string(k) + p.extension().string()))
        .string();
}

bool ReplayRecorder::MatchSummarised(const nlohmann::json& summary) {
    if (!recording_) return true;
    recording_ = false;
    replay_.summary = summary;
    replay_.summaryFrame = replay_.frames.size() - 1;
    return Save();
}

// Writes a temporary file beside the target and renames it, so a failed write leaves an earlier
// file at the path as it was. An empty path counts as success.
bool ReplayRecorder::Save() const {
    if (path_.empty()) return true;
    // Named by the run's count: a server's matches all share one board number.
    const std::string path = PathFor(begun_);
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << WriteReplay(replay_);
        // Flushing first brings buffered write errors into the test below; the enclosing block
        // closes the file before the rename.
        out.flush();
        if (!out) {
            Log::Error("Replay not written to " + path + ": the file cannot be written.");
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        Log::Error("Replay not written to " + path + ": " + ec.message() + ".");
        return false;
    }
    return true;
}

// Recording goes on afterwards, so later frames and the check's answer still join the replay, but
// the returned text ends at this frame. A failed write is only logged and does not hold back the
// submission.
std::optional<std::string> ReplayRecorder::Submitted(int32_t score) {
    if (!recording_) return std::nullopt;
    replay_.submittedScore = score;
    replay_.submissionFrame = replay_.frames.size() - 1;
    // A match played without a summary line (the window) is kept as of its submission.
    if (!replay_.autoplay) Save();
    return WriteReplay(replay_);
}

}  // namespace hexpeg
