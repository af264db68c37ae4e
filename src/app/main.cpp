// hexpeg: the game's executable. Parses the command line and runs the window or headless loop.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/BackgroundChecks.h"
#include "app/CommandLine.h"
#include "app/Replay.h"
#include "app/ReplayCheck.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayVerifier.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/NetworkTournamentBackend.h"
#include "platform/tournament/Pcg32.h"
#include "platform/tournament/TournamentPlatform.h"
#include "scenes/LobbyContent.h"
#include "scenes/Scenes.h"

using namespace hexpeg;
using namespace hexpeg::platform;

namespace {

// --replay: 0 reproduced, 3 differs, 2 cannot be judged. The last line on stderr is the
// verdict, which the platform's check reads.
int ReplayFile(const CommandLine& cl) {
    std::string error;
    const auto replay = ReadReplayFile(cl.replayPath, error);
    if (!replay) {
        std::fprintf(stderr, "replay: cannot be judged: %s\n", error.c_str());
        return 2;
    }
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (cl.watch && !display)
        std::fprintf(stderr, "hexpeg: no display for --watch; checking the replay headless\n");
    const ReplayOutcome outcome = ReplayPlayer::Run(*replay, {cl.watch && display});
    switch (outcome.verdict) {
        case ReplayOutcome::Verdict::Reproduced:
            std::fprintf(stderr, "replay: reproduced\n");
            return 0;
        case ReplayOutcome::Verdict::Differs:
            std::fprintf(stderr, "replay: %s\n", outcome.message.c_str());
            return 3;
        case ReplayOutcome::Verdict::Refused:
            break;
    }
    std::fprintf(stderr, "replay: %s\n", outcome.message.c_str());
    return 2;
}

// --replay-json: any replay as readable JSON on stdout; 2 when it cannot be read.
int PrintReplayJson(const CommandLine& cl) {
    std::string error;
    const auto replay = ReadReplayFile(cl.replayJsonPath, error);
    if (!replay) {
        std::fprintf(stderr, "replay: cannot be read: %s\n", error.c_str());
        return 2;
    }
    const std::string text = WriteReplayJson(*replay);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto cl = ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "hexpeg: %s\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (cl->checkWorker) return ServeChecks();
    if (!CheckFilesApart(*cl, error)) {
        std::fprintf(stderr, "hexpeg: %s\n", error.c_str());
        return 2;
    }
    if (!cl->replayJsonPath.empty()) return PrintReplayJson(*cl);
    // Without a display the window cannot open: say so rather than run unseen.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!cl->headless && cl->replayPath.empty() && !display) {
        std::fprintf(stderr,
                     "hexpeg: no display (DISPLAY and WAYLAND_DISPLAY are unset) for the window; "
                     "run with --headless (see --help)\n");
        return 2;
    }

    if (!cl->replayPath.empty()) return ReplayFile(*cl);

    ApplicationOptions options;
    options.headless = cl->headless;
    options.width = cl->windowWidth;
    options.height = cl->windowHeight;
    options.settingsPath = cl->settingsPath;
    options.screenshotDir = cl->screenshotDir;
    options.screenshotEvery = cl->screenshotEvery;
    // A plain headless run plays a few seconds of game time and stops; autoplay plays on.
    options.maxFrames = cl->frames ? cl->frames : (cl->headless && !cl->autoplay ? 300 : 0);
    Application app(options);
    if (!cl->headless && app.headless()) {
        std::fprintf(stderr, "hexpeg: the window could not be opened; run with --headless\n");
        return 2;
    }
    TournamentPlatform::RunConfig run;
    if (cl->serverUrl.empty()) {
        run.seed = cl->seed;
        run.storePath =
            cl->dbPath.empty() ? LocalTournamentBackend::DefaultStorePath() : cl->dbPath;
    } else {
        // The server hands out every board; --seed is the bot's alone.
        NetworkTournamentBackend::Options server;
        server.url = cl->serverUrl;
        server.entrantPath = cl->entrantPath;
        server.tournament = cl->tournament;
        server.entrantName = cl->entrantName;
        LobbyStyle rules;
        ReadMatchRules(rules);
        server.matchSeconds = rules.matchSeconds;
        server.balls = rules.balls;
        run.backend = std::make_shared<NetworkTournamentBackend>(server);
    }
    // Every match is recorded; the platform re-runs its replay before it takes the score.
    ReplayRecorder recorder(app, cl->recordPath);
    recorder.SetAutoplay(cl->autoplay);
    const ReplayVerifier verifier(ReplayVerifier::kSelfExecutable);
    // Off the main thread: the window keeps drawing while a score is checked.
    BackgroundChecks checks([&verifier](const std::string& replay,
                                        int32_t score) { return verifier.Check(replay, score); },
                            2);
    run.replaySource = [&recorder](int32_t score) { return recorder.Submitted(score); };
    run.replayVerifier = [&checks](const std::string& replay, const TournamentMatch&,
                                   int32_t score) { return checks.Start(replay, score); };
    // On the virtual clock a later answer (a check's, a server's) is taken on the next frame,
    // waited for there, so the run (and its replay) repeats whatever the answer's timing.
    if (app.headless()) run.answerDueAfter = 1;
    TournamentPlatform::Configure(std::move(run));
    if (cl->variableFrames) {
        // The window's uneven frames, drawn from the run's seed so a soak run repeats.
        auto frames = std::make_shared<Pcg32>(cl->seed.value_or(1), 0xF7A3E5ull);
        app.SetFrameDeltaSource([frames](uint64_t) {
            return 1.0 / 120.0 + (1.0 / 20.0 - 1.0 / 120.0) * frames->Bounded(1u << 24) / (1 << 24);
        });
    }
    RegisterScenes();
    const std::string first = cl->scene.empty() ? "Home" : cl->scene;
    if (!SceneManager::LoadScene(first)) return 2;
    if (cl->autoplay) {
        app.SetWindowTouchesJoin(true);  // the watcher of a bot's match may pause it
        // The bot's own generator follows the run's seed unless it has its own; the boards
        // follow the platform's.
        const uint64_t seed = cl->seed.value_or(1);
        return RunAutoplay(app, {.seed = seed,
                                 .matches = cl->matches,
                                 .botSeed = cl->botSeed,
                                 .summaries = [&recorder](const nlohmann::json& line) {
                                     recorder.MatchSummarised(line);
                                 }});
    }
    const int code = app.Run();
    if (app.headless())
        std::printf("hexpeg: headless run of %llu frames (%.2f s of game time) finished\n",
                    static_cast<unsigned long long>(app.engine().clock().frameCount),
                    app.engine().clock().unscaledTime);
    return code;
}
