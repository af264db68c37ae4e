/*
 * Judges a submitted score in two stages: cheap checks on the replay text in the calling thread,
 * then a re-run by a CheckPool worker for what passes them.
 */
#include "app/ReplayVerifier.h"

#include <filesystem>

#include "app/Replay.h"

namespace hexpeg {

// CheckPool takes the worker count before the timeout, the reverse of the order here; swapped
// numbers would still compile.
ReplayVerifier::ReplayVerifier(std::string executable, double timeoutSeconds, int workers)
    : pool_(std::make_unique<CheckPool>(std::move(executable), workers, timeoutSeconds)) {}

ReplayVerifier::~ReplayVerifier() = default;

// Gives an empty string when the link cannot be read.
std::string ReplayVerifier::SelfExecutable() {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

platform::ReplayVerdict ReplayVerifier::Check(const std::string& text, int32_t score) const {
    using platform::ReplayVerdict;
    // What needs no re-run is answered here, without a worker.
    std::string error;
    const auto replay = ReadReplay(text, error);
    if (!replay) return ReplayVerdict::Refuse("the replay is unreadable: " + error);
    // A replay that recorded 1200, or no submission at all, is refused for a claimed 1500.
    if (!replay->submittedScore || *replay->submittedScore != score)
        return ReplayVerdict::Refuse("the replay does not record a submission of " +
                                     std::to_string(score));
    // The worker gets the original text, not the parsed replay.
    return pool_->Check(text, score);
}

}  // namespace hexpeg
