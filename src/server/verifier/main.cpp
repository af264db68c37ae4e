// hexpeg-verifier: a check worker. It claims pending checks from the service's PostgreSQL
// (FOR UPDATE SKIP LOCKED, with a lease), re-runs each replay and writes the verdict once.
// Run as many as there are cores, on as many machines as there are.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "server/Pg.h"
#include "server/ReplayChecks.h"

using namespace hexpeg::server;

namespace {

std::atomic<bool> gStop{false};
void OnSignal(int) {
    gStop = true;
}

constexpr const char* kUsage =
    "usage: hexpeg-verifier --db CONNINFO [--checker EXE] [--threads N] [--lease SECONDS]\n"
    "The store can also come from HEXPEG_DB; the checker defaults to the hexpeg beside this.\n";

int Usage(const std::string& message) {
    std::fprintf(stderr, "hexpeg-verifier: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string db = std::getenv("HEXPEG_DB") ? std::getenv("HEXPEG_DB") : "";
    std::string checker = (std::filesystem::path(argv[0]).parent_path() / "hexpeg").string();
    int threads = 1, lease = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        try {
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
                return argv[++i];
            };
            if (arg == "--db")
                db = value();
            else if (arg == "--checker")
                checker = value();
            else if (arg == "--threads")
                threads = std::stoi(value());
            else if (arg == "--lease")
                lease = std::stoi(value());
            else if (arg == "--help")
                return std::printf("%s", kUsage), 0;
            else
                return Usage("unknown option " + arg);
        } catch (const std::exception& e) {
            return Usage(e.what());
        }
    }
    if (db.empty()) return Usage("no store: give --db or HEXPEG_DB");
    if (threads < 1 || threads > 64) return Usage("--threads takes 1 to 64");
    if (lease < 1) return Usage("--lease takes a number of seconds");

    signal(SIGTERM, OnSignal);
    signal(SIGINT, OnSignal);
    PgPool pool(db, threads);
    {
        // Runs its threads until stopped; a store that is away is waited for.
        ReplayChecks checks(pool, ProcessCheck(checker), threads, lease);
        std::fprintf(stderr, "hexpeg-verifier: %d checker%s on the store\n", threads,
                     threads == 1 ? "" : "s");
        while (!gStop)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "hexpeg-verifier: stopped\n");
    return 0;
}
