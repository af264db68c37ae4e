// PendingAnswer: an answer worked out elsewhere, which the platform looks for once a frame.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace hexpeg::platform {

/// Whoever works the answer out (a check thread, a network request, a replay's record) calls
/// Complete, from any thread; the platform polls it each frame on the main thread and acts on
/// the first frame it finds it there, so the frame never waits for it. Only the first
/// Complete counts.
template <class T>
class PendingAnswer {
public:
    PendingAnswer() = default;
    explicit PendingAnswer(T value) : value_(std::move(value)) {}

    /// An answer that is there already.
    static std::shared_ptr<PendingAnswer> Ready(T value) {
        return std::make_shared<PendingAnswer>(std::move(value));
    }

    void Complete(T value) {
        {
            std::lock_guard lock(mutex_);
            if (value_) return;
            value_ = std::move(value);
        }
        done_.notify_all();
    }
    bool ready() const {
        std::lock_guard lock(mutex_);
        return value_.has_value();
    }
    /// The answer, once there; nothing before.
    std::optional<T> Peek() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    /// Blocks until the answer is there: for a run on a virtual clock, whose answers are due
    /// on a fixed frame so that the run repeats.
    T Wait() const {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return value_.has_value(); });
        return *value_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable done_;
    std::optional<T> value_;
};

}  // namespace hexpeg::platform
