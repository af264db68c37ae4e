// ReplayVerifier: the platform's check of a submitted score, by re-running its replay.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

/// Re-runs replays in a process of their own (`<executable> --replay FILE`): one application
/// per process, and a re-run that fails cannot take the game down with it.
class ReplayVerifier {
public:
    /// `executable`: the hexpeg binary; `timeoutSeconds`: how long a re-run may take.
    explicit ReplayVerifier(std::string executable, double timeoutSeconds = 120.0);

    /// Whether `replay` reproduces a submission of `score`: proven, refused for good (the
    /// replay differs, or records another score, build or values), or not checked now (the
    /// re-run could not be started, written or finished); with why, in one line.
    platform::ReplayVerdict Check(const std::string& replay, int32_t score) const;
    /// Check's reason alone: empty when proven.
    std::string Verify(const std::string& replay, int32_t score) const {
        return Check(replay, score).why;
    }

    /// This process's own executable.
    static std::string SelfExecutable();

private:
    std::string executable_;
    double timeoutSeconds_;
};

}  // namespace hexpeg
