// VontraManager: the game's bridge to the tournament platform. Lives across scene loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Singleton.h"
#include "platform/time/Routine.h"

namespace hexpeg {

class VontraManager : public platform::Singleton<VontraManager> {
public:
    static constexpr int defaultMatchTime = 90;
    static constexpr int defaultMatchDifficulty = 0;

    int matchTime = defaultMatchTime;              // nothing reads it
    int matchDifficulty = defaultMatchDifficulty;  // nothing reads it

    /// Marks its entity to survive scene loads.
    void Awake() override;

    /// Sets the lobby music, then launches the platform with a fresh GameController.
    void LaunchVontra();
    void LoadAsyncScene(const std::string& sceneName);
    void UnloadAsyncScene(const std::string& sceneName);
    /// Submits ResultsManager's final score for the platform's latest match; success or
    /// failure comes back on a later frame. The score and its match are kept from this first
    /// try to the last, so a retry submits them after the results screen is gone.
    void TryToSubmitScore();
    /// The platform stored the score of `matchId`: nothing more to try.
    void OnSuccess(int64_t matchId);
    /// A try for `matchId` failed: retried 0.5 s of real time later unless the platform will
    /// never take it; the platform's results view shows only at a score's first failure.
    void OnFailure(int64_t matchId, const std::string& reason);
    /// Logs "ABORT" and asks the platform to end the match without a score.
    void AbortMatch();

    /// A score still being submitted.
    struct Submission {
        int64_t matchId = 0;
        int32_t score = 0;
        bool failed = false;  // a try failed already (the results view was shown)
    };
    /// The scores not yet stored nor finally refused, oldest first.
    const std::vector<Submission>& submissions() const { return submissions_; }

private:
    platform::Routine LoadAsyncSceneRoutine(std::string sceneName);
    platform::Routine UnloadAsyncSceneRoutine(std::string sceneName);
    // Real time: a match ended from the pause screen leaves the time scale at 0.
    platform::Routine RetrySubmit(int64_t matchId);
    void Submit(const Submission& submission);
    Submission* Find(int64_t matchId);

    std::vector<Submission> submissions_;
};

}  // namespace hexpeg
