// ReplayChecks: re-runs submitted replays off the request threads and writes the verdicts.
// Checks are claimed from the store (FOR UPDATE SKIP LOCKED, with a lease), so several
// checkers, here or in other processes, never run one check twice at once, and a checker
// that dies leaves its claim to run out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/Pg.h"

namespace hexpeg::server {

struct CheckVerdict {
    enum class Kind { Accepted, Refused, Retry };
    Kind kind = Kind::Retry;
    std::string reason;  // why refused, or why it could not be judged now
};

/// Judges one replay (its raw bytes) against the score it records.
using CheckFunction = std::function<CheckVerdict(const std::string& replay)>;

/// The check in the game's worker processes (`exe --check-worker`, a CheckPool shared by every
/// caller of the function): the server never runs the game itself, and a replay that crashes
/// or hangs its worker is only retried later.
CheckFunction ProcessCheck(std::string exe, int timeoutSeconds = 120);

class ReplayChecks {
public:
    ReplayChecks(PgPool& pool, CheckFunction check, int threads, int leaseSeconds = 300);
    ~ReplayChecks();

    /// Wakes an idle checker (a score just arrived).
    void Notify();
    /// Claims and runs one pending check on the calling thread; false when none was waiting.
    bool RunOne();

private:
    void Loop();
    CheckVerdict CheckKeepingTheClaim(PgConnection& db, int64_t id, const std::string& replay);
    PgPool& pool_;
    CheckFunction check_;
    int leaseSeconds_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
};

}  // namespace hexpeg::server
