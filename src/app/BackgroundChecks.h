// BackgroundChecks: replay checks run on threads of their own, so no frame waits for one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

/// A queue of checks and the threads that work it. Start hands back the verdict to come,
/// which the platform polls each frame. Going, it finishes the checks already running and
/// answers the queued ones "not checked" (the platform keeps their scores held in its store,
/// and the next start checks them again).
class BackgroundChecks {
public:
    /// Judges one replay of a submission of `score`; called on a check thread, so it must
    /// not touch the engine.
    using Check = std::function<platform::ReplayVerdict(const std::string& replay, int32_t score)>;

    BackgroundChecks(Check check, int threads);
    ~BackgroundChecks();
    BackgroundChecks(const BackgroundChecks&) = delete;
    BackgroundChecks& operator=(const BackgroundChecks&) = delete;

    platform::TournamentPlatform::PendingVerdict Start(std::string replay, int32_t score);

private:
    struct Job {
        std::string replay;
        int32_t score;
        platform::TournamentPlatform::PendingVerdict verdict;
    };
    void Work();

    Check check_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace hexpeg
