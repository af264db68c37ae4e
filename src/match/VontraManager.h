// VontraManager: the game's bridge to the tournament platform. Lives across scene loads.
#pragma once

#include <string>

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
    /// Submits ResultsManager's final score; success or failure comes back on a later frame.
    void TryToSubmitScore();
    void OnSuccess();
    void OnFailure(const std::string& reason);
    /// Logs "ABORT" and asks the platform to end the match without a score.
    void AbortMatch();
    /// Stops a pending retry: a new match has begun, and the old score must not land in it.
    void StopRetrySubmit();

private:
    platform::Routine LoadAsyncSceneRoutine(std::string sceneName);
    platform::Routine UnloadAsyncSceneRoutine(std::string sceneName);
    platform::Routine RetrySubmit();

    platform::RoutineHandle retrySubmitRoutine;
};

}  // namespace hexpeg
