// RequestTimings: where the service's request time goes, per route: the whole handler, the
// wait for a store connection, and the time spent in statements (the rest is our own CPU).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace hexpeg::server {

/// What the calling thread's current request has spent in the store so far.
struct StageTimes {
    double poolWaitMs = 0;  // waiting for a free connection of the pool
    double storeMs = 0;     // in statements, round trips included
    int statements = 0;
};

/// The calling thread's counters; the pool and the connections add to them.
StageTimes& CurrentStageTimes();

class RequestTimings {
public:
    /// Adds one finished request of `route`.
    void Record(const std::string& route, double totalMs, const StageTimes& stages);
    /// One line per route of the requests recorded since the last report: count, then p50 and
    /// p99 of the whole, of the pool wait and of the statements, in ms. Empty when none came.
    std::string Report();

private:
    struct Samples {
        std::vector<double> total, poolWait, store;
        long statements = 0;
    };
    std::mutex mutex_;
    std::map<std::string, Samples> routes_;
};

}  // namespace hexpeg::server
