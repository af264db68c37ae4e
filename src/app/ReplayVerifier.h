// ReplayVerifier: the platform's check of a submitted score, by re-running its replay.
#pragma once

#include <cstdint>
#include <string>

namespace hexpeg {

/// Re-runs replays in a process of their own (`<executable> --replay FILE`): one application
/// per process, and a re-run that fails cannot take the game down with it.
class ReplayVerifier {
public:
    /// `executable`: the hexpeg binary; `timeoutSeconds`: how long a re-run may take.
    explicit ReplayVerifier(std::string executable, double timeoutSeconds = 120.0);

    /// Empty when `replay` reproduces a submission of `score`; otherwise why not, in one line.
    std::string Verify(const std::string& replay, int32_t score) const;

    /// This process's own executable.
    static std::string SelfExecutable();

private:
    std::string executable_;
    double timeoutSeconds_;
};

}  // namespace hexpeg
