// Replays: the size of a recorded match in each form, the time to pack and read it, and the
// per-frame state digest with its kept shares against every transform hashed afresh.
#include <benchmark/benchmark.h>

#include <memory>

#include "QuietStdout.h"
#include "ShotInFlight.h"
#include "app/Autoplay.h"
#include "app/AutoplayBot.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/StateDigest.h"
#include "platform/tournament/Pcg32.h"
#include "platform/tournament/TournamentPlatform.h"
#include "scenes/Scenes.h"

namespace {

using namespace hexpeg;
using namespace hexpeg::platform;

ApplicationOptions Headless() {
    ApplicationOptions options;
    options.headless = true;
    options.noRender = true;
    options.settingsPath = ":memory:";
    return options;
}

// One autoplay match recorded as the game records it: frame times of 1/60 s (headless), or a
// window's (its clock's whole microseconds: 60 Hz with up to half a millisecond either way).
const Replay& Recorded(bool windowTimes) {
    static std::unique_ptr<Replay> cache[2];
    std::unique_ptr<Replay>& kept = cache[windowTimes];
    if (kept) return *kept;
    Log::SetEcho(false);
    Application app(Headless());
    if (windowTimes) {
        auto jitter = std::make_shared<Pcg32>(5, 77);
        app.SetFrameDeltaSource([jitter](uint64_t) {
            return static_cast<double>(16'667 - 500 + jitter->Bounded(1'001)) / 1e6;
        });
    }
    ReplayRecorder recorder(app, "");
    recorder.SetAutoplay(true);
    TournamentPlatform::SetRunSeed(5);
    RegisterScenes();
    SceneManager::LoadScene("Home");
    {
        bench::QuietStdout quiet;
        RunAutoplay(app, {.seed = 5, .summaries = [&](const nlohmann::json& line) {
                              recorder.MatchSummarised(line);
                          }});
    }
    kept = std::make_unique<Replay>(recorder.replay());
    return *kept;
}

void SizeCounters(benchmark::State& state, const Replay& replay) {
    double seconds = 0;
    for (const ReplayFrame& f : replay.frames)
        seconds += f.delta;
    const double compact = static_cast<double>(WriteReplay(replay).size());
    const double json = static_cast<double>(WriteReplayJson(replay).size());
    state.counters["frames"] = static_cast<double>(replay.frames.size());
    state.counters["game_s"] = seconds;
    state.counters["compact_B"] = compact;
    state.counters["json_B"] = json;
    state.counters["compact_B_per_90s"] = compact * 90.0 / seconds;
    state.counters["json_B_per_90s"] = json * 90.0 / seconds;
}

// Arg: 0 headless frame times, 1 a window's.
void BM_WriteCompactReplay(benchmark::State& state) {
    const Replay& replay = Recorded(state.range(0) == 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteReplay(replay));
    SizeCounters(state, replay);
}
BENCHMARK(BM_WriteCompactReplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg: 0 the JSON form, 1 the compact form (a window's frame times).
void BM_ReadReplay(benchmark::State& state) {
    const Replay& replay = Recorded(true);
    const std::string bytes = state.range(0) == 1 ? WriteReplay(replay) : WriteReplayJson(replay);
    std::string error;
    for (auto _ : state)
        if (!ReadReplay(bytes, error)) state.SkipWithError(error.c_str());
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadReplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The digest of one frame of a live match (the ball in flight, lit pegs and hexes, labels).
// Arg: 0 every transform hashed afresh (as the digest was), 1 the kept shares of those that
// did not change. The match goes on one frame between digests, untimed.
void BM_StateDigest(benchmark::State& state) {
    Log::SetEcho(false);
    Application app(Headless());
    TournamentPlatform::SetRunSeed(1);
    RegisterScenes();
    SceneManager::LoadScene("Home");
    AutoplayBot bot(1);
    app.SetInputDriver(&bot);
    if (!bench::PlayUntilShotInFlight(app, 2)) {
        state.SkipWithError("no shot in flight");
        return;
    }
    StateDigest& digest = StateDigest::Get();
    const bool kept = state.range(0) == 1;
    std::size_t entities = 0;
    for (Scene* scene : SceneManager::LoadedScenes())
        scene->ForEachEntity([&](Entity&) { ++entities; });
    {
        bench::QuietStdout quiet;
        for (auto _ : state) {
            state.PauseTiming();
            app.RunFrames(1);
            state.ResumeTiming();
            benchmark::DoNotOptimize(kept ? digest.Take() : digest.TakeUncached());
        }
    }
    app.SetInputDriver(nullptr);
    state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(BM_StateDigest)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
