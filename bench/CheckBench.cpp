// The check of a submitted score: one recorded match re-run in this process, each time on a
// fresh engine, as the platform's and the service's check workers run it.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "QuietStdout.h"
#include "app/Autoplay.h"
#include "app/Replay.h"
#include "app/ReplayCheck.h"
#include "app/ReplayRecorder.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/TournamentPlatform.h"
#include "scenes/Scenes.h"

namespace {

using namespace hexpeg;
using namespace hexpeg::platform;
using hexpeg::bench::QuietStdout;

// This seed's board takes its balls about 93 s of game time.
constexpr uint64_t kSeed = 30;

/// One autoplay match, recorded, as the replay it submitted.
std::optional<Replay> RecordMatch() {
    ApplicationOptions options;
    options.headless = true;
    options.noRender = true;
    options.settingsPath = ":memory:";
    Application app(options);
    TournamentPlatform::SetRunSeed(kSeed);
    ReplayRecorder recorder(app, "");
    recorder.SetAutoplay(true);
    std::optional<std::string> submitted;
    TournamentPlatform::SetReplayCheck(
        [&](int32_t score) { return submitted = recorder.Submitted(score); },
        [](const std::string&, const TournamentMatch&, int32_t) { return ReplayVerdict{}; });
    RegisterScenes();
    SceneManager::LoadScene("Home");
    int code = 0;
    {
        QuietStdout quiet;
        code = RunAutoplay(app, {.seed = kSeed, .summaries = [&](const nlohmann::json& line) {
                                     recorder.MatchSummarised(line);
                                 }});
    }
    if (code != 0 || !submitted) return std::nullopt;
    return recorder.replay();
}

void BM_VerifyReplay(benchmark::State& state) {
    Log::SetEcho(false);
    const std::optional<Replay> replay = RecordMatch();
    if (!replay || !replay->submittedScore) {
        state.SkipWithError("no match was recorded");
        return;
    }
    const std::string text = WriteReplay(*replay);
    const double gameSeconds = static_cast<double>(replay->frames.size()) / 60.0;
    for (auto _ : state) {
        QuietStdout quiet;
        const ReplayVerdict verdict = CheckReplay(text, *replay->submittedScore);
        if (verdict.kind != ReplayVerdict::Kind::Proven) state.SkipWithError(verdict.why.c_str());
    }
    state.counters["game_seconds"] = gameSeconds;
    state.counters["realtime_ratio"] = benchmark::Counter(
        gameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyReplay)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
