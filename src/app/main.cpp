// hexpeg: the game's executable. Parses the command line and runs the window or headless loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "content/Scenes.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"

using namespace hexpeg;
using namespace hexpeg::platform;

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
    TournamentPlatform::SetRunSeed(cl->seed);
    TournamentPlatform::SetStorePath(cl->dbPath.empty() ? LocalTournamentBackend::DefaultStorePath()
                                                        : cl->dbPath);
    RegisterScenes();
    const std::string first = cl->scene.empty() ? "Home" : cl->scene;
    if (!SceneManager::LoadScene(first)) return 2;
    if (cl->autoplay) {
        // The bot's own generator follows the run's seed; the boards follow the platform's.
        const uint64_t seed = cl->seed.value_or(1);
        return RunAutoplay(app, seed, cl->matches);
    }
    const int code = app.Run();
    if (app.headless())
        std::printf("hexpeg: headless run of %llu frames (%.2f s of game time) finished\n",
                    static_cast<unsigned long long>(app.engine().clock().frameCount),
                    app.engine().clock().unscaledTime);
    return code;
}
