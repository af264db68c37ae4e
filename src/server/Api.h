// Api: the service's HTTP routes under /v1, the public standings page, and their limits.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/RequestTimings.h"
#include "server/TournamentService.h"

namespace httplib {
class Server;
}

namespace hexpeg::server {

class ReplayChecks;

class Api {
public:
    struct Options {
        std::string adminToken;  // creating tournaments needs it; never logged
        size_t maxBodyBytes = 8u << 20;
        /// Requests an entrant may make: a burst, then this many a second.
        double entrantBurst = 30;
        double entrantPerSecond = 10;
        /// Requests handled at once.
        int threads = 64;
        /// Connections waiting to be accepted (the system holds it to its own limit).
        int listenBacklog = 1024;
        /// Keep each request's time by route, for TimingsReport().
        bool timings = false;
    };

    Api(TournamentService& service, ReplayChecks* checks, Options options);
    ~Api();

    /// Starts listening on host:port (port 0 picks one) on a thread of its own, and returns
    /// once requests are taken: the port, or -1.
    int Start(const std::string& host, int port);
    /// Stops taking requests and waits for the listener to end.
    void Stop();
    /// The requests' times by route since the last report (see RequestTimings); empty unless
    /// the timings option is on.
    std::string TimingsReport();
    /// Waits until Stop() (from another thread or a signal handler's thread) has run.
    void Wait();

private:
    bool AllowEntrant(int64_t entrant);
    TournamentService& service_;
    ReplayChecks* checks_;
    Options options_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    std::mutex stopMutex_;
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex bucketsMutex_;
    std::map<int64_t, Bucket> buckets_;
    RequestTimings timings_;
};

/// The public standings of a tournament as a page that refreshes itself.
std::string StandingsPage(const nlohmann::json& tournament, const nlohmann::json& leaderboard);

}  // namespace hexpeg::server
