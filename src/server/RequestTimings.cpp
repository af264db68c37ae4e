/*
 * Collects request timings by route and turns them into percentiles. Each thread gathers its own
 * stage times without a lock; Record copies them into the shared map under the mutex, and Report
 * takes that map away whole and formats it.
 */
#include "server/RequestTimings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hexpeg::server {

namespace {

// Nearest rank, counted from 1: of 10 samples, p50 is ceil(5.0) = 5, index 4, and p99 is ceil(9.9)
// = 10, index 9. The vector is reordered in place.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    const size_t i = std::min(v.size(), std::max<size_t>(rank, 1)) - 1;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

}  // namespace

StageTimes& CurrentStageTimes() {
    thread_local StageTimes times;
    return times;
}

void RequestTimings::Record(const std::string& route, double totalMs, const StageTimes& stages) {
    std::lock_guard lock(mutex_);
    Samples& s = routes_[route];
    s.total.push_back(totalMs);
    s.poolWait.push_back(stages.poolWaitMs);
    s.store.push_back(stages.storeMs);
    s.statements += stages.statements;
}

std::string RequestTimings::Report() {
    std::map<std::string, Samples> routes;
    {
        // Only the swap needs the lock; the percentiles are worked out after it, so a report does
        // not hold up Record.
        std::lock_guard lock(mutex_);
        routes.swap(routes_);
    }
    std::string out;
    for (auto& [route, s] : routes) {
        // At least 1, since only Record creates an entry, so the division below never meets zero.
        const size_t n = s.total.size();
        char line[384];
        std::snprintf(line, sizeof line,
                      "%s n=%zu total p50 %.1f p99 %.1f | pool wait p50 %.1f p99 %.1f | store "
                      "p50 %.1f p99 %.1f (%.1f statements) ms\n",
                      route.c_str(), n, Percentile(s.total, 0.5), Percentile(s.total, 0.99),
                      Percentile(s.poolWait, 0.5), Percentile(s.poolWait, 0.99),
                      Percentile(s.store, 0.5), Percentile(s.store, 0.99),
                      static_cast<double>(s.statements) / static_cast<double>(n));
        out += line;
    }
    return out;
}

}  // namespace hexpeg::server
