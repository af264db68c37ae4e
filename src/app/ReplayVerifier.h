// ReplayVerifier: the platform's check of a submitted score, by re-running its replay.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

/// Re-runs replays in a process of their own (`<executable> --replay /dev/stdin`): one
/// application per process, and a re-run that fails cannot take the game down with it. The
/// executable is opened once, when the verifier is made, and every check starts from that
/// handle: replacing or deleting the file later changes nothing. The replay reaches the check
/// through an anonymous in-memory file, so nothing is left in the temp folder whoever dies.
class ReplayVerifier {
public:
    /// This process's own executable, as the kernel has it (even once its file is gone).
    static constexpr const char* kSelfExecutable = "/proc/self/exe";

    /// `executable`: the hexpeg binary, opened now; `timeoutSeconds`: how long a re-run may
    /// take.
    explicit ReplayVerifier(std::string executable, double timeoutSeconds = 120.0);
    ~ReplayVerifier();
    ReplayVerifier(const ReplayVerifier&) = delete;
    ReplayVerifier& operator=(const ReplayVerifier&) = delete;

    /// Whether `replay` reproduces a submission of `score`: proven, refused for good (the
    /// replay differs, or records another score, build or values), or not checked now (the
    /// re-run could not be started, written or finished); with why, in one line.
    platform::ReplayVerdict Check(const std::string& replay, int32_t score) const;
    /// Check's reason alone: empty when proven.
    std::string Verify(const std::string& replay, int32_t score) const {
        return Check(replay, score).why;
    }

    /// The path of this process's own executable.
    static std::string SelfExecutable();

private:
    std::string executable_;
    int executableFd_ = -1;
    std::string openError_;  // why the executable could not be opened
    double timeoutSeconds_;
};

}  // namespace hexpeg
