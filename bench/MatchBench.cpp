// The whole game: a headless autoplay match from the lobby's Play to the return after the
// results, and one software-drawn frame of a live match with the ball in flight.
#include <benchmark/benchmark.h>

#include "QuietStdout.h"
#include "ShotInFlight.h"
#include "app/Autoplay.h"
#include "app/AutoplayBot.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Renderer.h"
#include "platform/tournament/TournamentPlatform.h"
#include "scenes/Scenes.h"

namespace {

using namespace hexpeg;
using namespace hexpeg::platform;

ApplicationOptions Headless(int width) {
    ApplicationOptions options;
    options.headless = true;  // draws only the frames something asks for, as the game does
    options.width = width;
    options.height = width * 16 / 9;
    options.settingsPath = ":memory:";
    return options;
}

void BM_HeadlessMatch(benchmark::State& state) {
    Log::SetEcho(false);
    // A long run makes its art and sounds once; the first match here pays for that, untimed.
    const auto play = [](uint64_t seed) {
        auto app = std::make_unique<Application>(Headless(540));
        TournamentPlatform::SetRunSeed(seed);
        RegisterScenes();
        SceneManager::LoadScene("Home");
        bench::QuietStdout quiet;
        RunAutoplay(*app, {.seed = seed});
    };
    play(1000);
    double gameSeconds = 0.0;
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<Application>(Headless(540));
        TournamentPlatform::SetRunSeed(seed);
        RegisterScenes();
        SceneManager::LoadScene("Home");
        state.ResumeTiming();
        {
            bench::QuietStdout quiet;
            if (RunAutoplay(*app, {.seed = seed}) != 0)
                state.SkipWithError("the match did not finish");
        }
        state.PauseTiming();
        gameSeconds +=
            static_cast<double>(app->engine().clock().frameCount) * Application::kHeadlessDelta;
        app.reset();
        ++seed;  // a different board each time, so no one board's luck sets the figure
        state.ResumeTiming();
    }
    state.counters["realtime_ratio"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
// Each match is a different board, so a run takes enough of them to even out their lengths.
BENCHMARK(BM_HeadlessMatch)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_RenderMatchFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Application app(Headless(static_cast<int>(state.range(0))));
    TournamentPlatform::SetRunSeed(1);
    RegisterScenes();
    SceneManager::LoadScene("Home");
    AutoplayBot bot(1);
    app.SetInputDriver(&bot);
    const bool inFlight = bench::PlayUntilShotInFlight(app, 4);
    app.SetInputDriver(nullptr);
    if (!inFlight) {
        state.SkipWithError("no shot in flight");
        return;
    }
    Renderer& renderer = *app.renderer();
    renderer.RenderFrame();  // the first frames make the cached images
    renderer.RenderFrame();
    for (auto _ : state)
        renderer.RenderFrame();
    const DrawStats& stats = renderer.lastFrameStats();
    state.counters["sprites"] = stats.sprites;
    state.counters["bakes"] = stats.bakes;
}
BENCHMARK(BM_RenderMatchFrame)->Arg(540)->Unit(benchmark::kMillisecond);

}  // namespace
