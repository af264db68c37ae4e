// ReplayVerifier: the platform's check of a submitted score, by re-running its replay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/CheckPool.h"

#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

/// Re-runs replays in worker processes of their own (CheckPool): one engine per process, and a
/// re-run that fails cannot take the game down with it. The executable is opened once, when
/// the verifier is made, and every worker starts from that handle: replacing or deleting the
/// file later changes nothing. Safe to call from several threads at once.
class ReplayVerifier {
public:
    /// This process's own executable, as the kernel has it (even once its file is gone).
    static constexpr const char* kSelfExecutable = "/proc/self/exe";

    /// `executable`: the hexpeg binary, opened now; `timeoutSeconds`: how long a re-run may
    /// take; `workers`: how many re-runs may go at once.
    explicit ReplayVerifier(std::string executable, double timeoutSeconds = 120.0, int workers = 2);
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
    std::unique_ptr<CheckPool> pool_;
};

}  // namespace hexpeg
