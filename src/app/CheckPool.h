// CheckPool: long-lived worker processes that check replays, so a crash or a hang in a
// re-run never takes the asking process down.
#pragma once

#include <sys/types.h>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

/// Up to `workers` processes of `executable --check-worker`, each checking many replays in
/// turn on a fresh engine (the art and sounds it measures are made once per worker, not per
/// check). Started on first need; one that crashes or runs past the time limit is killed and
/// a new one takes its place. Check is safe from any thread and waits for a free worker.
class CheckPool {
public:
    /// The exchange with a worker: a request is "check <bytes> <score|->\n" then the replay's
    /// bytes; the answer "<proven|refused|unchecked> <bytes>\n" then why.
    static constexpr const char* kWorkerOption = "--check-worker";

    /// `executable`: the hexpeg binary, opened now (replacing or deleting the file later
    /// changes nothing); `timeoutSeconds`: how long one check may take; `arguments`: what a
    /// worker is started with.
    CheckPool(std::string executable, int workers, double timeoutSeconds = 120.0,
              std::vector<std::string> arguments = {kWorkerOption});
    ~CheckPool();
    CheckPool(const CheckPool&) = delete;
    CheckPool& operator=(const CheckPool&) = delete;

    /// CheckReplay in a worker. A check that could not be made (no worker started, it died or
    /// ran out of time) is Unchecked, with why.
    platform::ReplayVerdict Check(const std::string& replay, std::optional<int32_t> score);

private:
    struct Worker {
        pid_t pid = 0;
        int fd = -1;  // our end of its socket
        bool busy = false;
    };
    bool Start(Worker& worker, std::string& why);
    void Stop(Worker& worker);

    std::string executable_;
    std::vector<std::string> arguments_;
    int executableFd_ = -1;
    std::string openError_;
    double timeoutSeconds_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<Worker> workers_;
};

}  // namespace hexpeg
