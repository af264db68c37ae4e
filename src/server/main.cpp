// hexpeg-server: the tournament service. HTTP under /v1 over PostgreSQL; replays are checked
// off the request threads before a score is ranked.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/Api.h"
#include "server/Migrations.h"
#include "server/ReplayChecks.h"

using namespace hexpeg::server;

namespace {

// The one thing the signal handler touches. The loop at the end of main looks at it every 100 ms.
std::atomic<bool> gStop{false};

// Only sets the flag, because little else may be done inside a signal handler; stopping the API
// and joining threads is left to main.
void OnSignal(int) {
    gStop = true;
}

constexpr const char* kUsage =
    "usage: hexpeg-server --db CONNINFO [--listen HOST:PORT] [--admin-token-file FILE]\n"
    "                     [--checker EXE] [--check-threads N] [--port-file FILE]\n"
    "                     [--check-build ID] [--store-connections N]\n"
    "                     [--timings-every SECONDS]\n"
    "--check-build: the build the checks run, when not this server's own; a game of another\n"
    "build is refused a match (\"update the game\").\n"
    "The admin token can also come from HEXPEG_ADMIN_TOKEN; the store from HEXPEG_DB.\n";

// Returns 2 for a wrong command line; main returns 1 when the store or the port cannot be used.
int Usage(const std::string& message) {
    std::fprintf(stderr, "hexpeg-server: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Gives the first line without its newline, so a file written by a text editor works. A file that
// cannot be read gives an empty token, which main treats as having none.
std::string ReadSecret(const std::string& path) {
    std::ifstream in(path);
    std::string token;
    std::getline(in, token);
    return token;
}

}  // namespace

int main(int argc, char** argv) {
    // The environment is read first and the options later overwrite it, so --db wins over
    // HEXPEG_DB and --admin-token-file over HEXPEG_ADMIN_TOKEN. getenv returns null for an unset
    // name, hence the test.
    std::string db = std::getenv("HEXPEG_DB") ? std::getenv("HEXPEG_DB") : "";
    std::string listen = "127.0.0.1:8080";
    std::string adminToken =
        std::getenv("HEXPEG_ADMIN_TOKEN") ? std::getenv("HEXPEG_ADMIN_TOKEN") : "";
    std::string portFile;
    std::string checker = (std::filesystem::path(argv[0]).parent_path() / "hexpeg").string();
    int checkThreads = 2;
    TournamentService::Options serviceOptions;
    int timingsEvery = 0;
    int storeConnections = 16;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            // Thrown inside the try below, so a missing value ends in the usage message like a
            // number that cannot be parsed.
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--db")
                db = value();
            else if (arg == "--listen")
                listen = value();
            else if (arg == "--admin-token-file")
                adminToken = ReadSecret(value());
            else if (arg == "--checker")
                checker = value();
            else if (arg == "--check-threads")
                checkThreads = std::stoi(value());
            else if (arg == "--check-build")
                serviceOptions.checkBuild = value();
            else if (arg == "--store-connections")
                storeConnections = std::stoi(value());
            else if (arg == "--timings-every")
                timingsEvery = std::stoi(value());
            else if (arg == "--port-file")
                portFile = value();
            else if (arg == "--help")
                return std::printf("%s", kUsage), 0;
            else
                return Usage("unknown option " + arg);
        } catch (const std::exception& e) {
            return Usage(e.what());
        }
    }
    if (db.empty()) return Usage("no store: give --db or HEXPEG_DB");
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) return Usage("--listen takes HOST:PORT");
    const std::string host = listen.substr(0, colon);
    const int port = std::atoi(listen.c_str() + colon + 1);
    if (checkThreads < 0 || checkThreads > 64) return Usage("--check-threads takes 0 to 64");
    if (storeConnections < 1 || storeConnections > 1000)
        return Usage("--store-connections takes 1 to 1000");
    if (timingsEvery < 0) return Usage("--timings-every takes a number of seconds");

    PgPool pool(db, storeConnections);
    // The schema is brought up to date before anything else uses the store, so no request meets
    // older tables. The connection is held only within this block.
    try {
        auto connection = pool.Acquire();
        const int version = ApplyMigrations(*connection, BuiltInMigrations());
        std::fprintf(stderr, "hexpeg-server: schema at version %d\n", version);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hexpeg-server: the store cannot be prepared: %s\n", e.what());
        return 1;
    }

    // The order of these declarations matters: the API uses the service and the checks, and both
    // use the pool. Destruction runs in reverse, so the pool goes last.
    TournamentService service(pool, serviceOptions);
    ReplayChecks checks(pool, ProcessCheck(checker), checkThreads);
    if (adminToken.empty())
        std::fprintf(stderr, "hexpeg-server: no admin token: tournaments cannot be created\n");
    Api api(service, &checks, {.adminToken = adminToken, .timings = timingsEvery > 0});
    const int bound = api.Start(host, port);
    if (bound < 0) {
        std::fprintf(stderr, "hexpeg-server: cannot listen on %s\n", listen.c_str());
        return 1;
    }
    if (!portFile.empty()) {
        // Written under another name and then renamed, so a script waiting for the file never
        // reads a half-written port. The temporary stream closes at the end of its statement,
        // before the rename. As Start has already succeeded, the file also means that the server
        // is listening.
        const std::string tmp = portFile + ".tmp";
        std::ofstream(tmp) << bound << "\n";
        std::filesystem::rename(tmp, portFile);
    }
    std::fprintf(stderr, "hexpeg-server: listening on http://%s:%d\n", host.c_str(), bound);

    signal(SIGTERM, OnSignal);
    signal(SIGINT, OnSignal);
    // Without this, writing to a connection that the other end has closed would kill the process;
    // ignored, the write just fails with an error.
    signal(SIGPIPE, SIG_IGN);
    std::atomic<bool> running{true};
    // Maintain runs beside the requests on its own thread. An exception is logged and the next
    // round tries again, since one escaping the thread would end the whole server, for example
    // when the store is away for a moment.
    std::thread housekeeping([&] {
        while (running) {
            try {
                service.Maintain();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "hexpeg-server: housekeeping: %s\n", e.what());
            }
            // Five seconds between rounds, slept in 50 steps of 100 ms so that a stop need not
            // wait for the full pause.
            for (int i = 0; i < 50 && running; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Where the requests' time went, by route, every so often.
    for (auto lastTimings = std::chrono::steady_clock::now(); !gStop;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (timingsEvery > 0 &&
            std::chrono::steady_clock::now() - lastTimings >= std::chrono::seconds(timingsEvery)) {
            // Reset even when the report turns out empty, so a quiet server is asked once an
            // interval and not on each pass of 100 ms.
            lastTimings = std::chrono::steady_clock::now();
            const std::string report = api.TimingsReport();
            if (!report.empty()) std::fprintf(stderr, "hexpeg-server: timings\n%s", report.c_str());
        }
    }
    // Requests end first, then housekeeping. The join must come before main returns: the thread
    // uses service, and destroying a thread that is still joinable terminates the process.
    api.Stop();
    running = false;
    housekeeping.join();
    std::fprintf(stderr, "hexpeg-server: stopped\n");
    return 0;
}
