/*
 * Runs replay checks on worker threads: Start queues a job and returns its pending verdict at
 * once, and a worker completes it later. One mutex guards the queue and the stop flag, while the
 * checks run outside it.
 */
#include "app/BackgroundChecks.h"

#include <algorithm>

namespace hexpeg {

using platform::PendingAnswer;
using platform::ReplayVerdict;

BackgroundChecks::BackgroundChecks(Check check, int threads) : check_(std::move(check)) {
    // With threads at 0 or below, one worker still starts.
    for (int i = 0; i < std::max(1, threads); ++i)
        threads_.emplace_back([this] { Work(); });
}

BackgroundChecks::~BackgroundChecks() {
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(queue_);
    }
    wake_.notify_all();
    // Queued jobs are answered here without being run; a check already running is waited for by
    // the join.
    for (Job& job : left)
        job.verdict->Complete(ReplayVerdict::Unchecked("the game closed before the check ran"));
    for (std::thread& t : threads_)
        t.join();
}

platform::TournamentPlatform::PendingVerdict BackgroundChecks::Start(std::string replay,
                                                                     int32_t score) {
    auto verdict = std::make_shared<PendingAnswer<ReplayVerdict>>();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(replay), score, verdict});
    }
    wake_.notify_one();
    return verdict;
}

void BackgroundChecks::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        ReplayVerdict verdict;
        try {
            verdict = check_(job.replay, job.score);
        } catch (const std::exception& e) {
            // An exception leaving the thread's function would end the whole process.
            verdict = ReplayVerdict::Unchecked(std::string("the check failed: ") + e.what());
        }
        job.verdict->Complete(std::move(verdict));
    }
}

}  // namespace hexpeg
