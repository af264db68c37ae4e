#include "match/VontraManager.h"

#include <memory>

#include "hud/ResultsManager.h"
#include "match/GameController.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

using namespace platform;

namespace {
int FinalScore() {
    ResultsManager* results = ResultsManager::Instance();
    return results ? results->GetFinalScore() : 0;
}
}  // namespace

void VontraManager::Awake() {
    SceneManager::DontDestroyOnLoad(entity());
}

void VontraManager::LaunchVontra() {
    TournamentPlatform::SetLobbyMusic("bgMusic.ogg");
    TournamentPlatform::Launch(std::make_shared<GameController>());
}

void VontraManager::LoadAsyncScene(const std::string& sceneName) {
    StartRoutine(LoadAsyncSceneRoutine(sceneName));
}

void VontraManager::UnloadAsyncScene(const std::string& sceneName) {
    StartRoutine(UnloadAsyncSceneRoutine(sceneName));
}

Routine VontraManager::LoadAsyncSceneRoutine(std::string sceneName) {
    const auto load = SceneManager::LoadSceneAsync(sceneName);
    Log::Info("Start Scene Load");
    while (!load->isDone())
        co_await NextFrame{};
    Log::Info("Finish Scene Load");
}

Routine VontraManager::UnloadAsyncSceneRoutine(std::string sceneName) {
    SceneManager::UnloadSceneAsync(sceneName);
    co_await NextFrame{};
}

void VontraManager::TryToSubmitScore() {
    Log::Info("SUBMITTING: " + std::to_string(FinalScore()));
    Ref<VontraManager> self(this);
    TournamentPlatform::SubmitScore(
        FinalScore(),
        [self] {
            if (self) self->OnSuccess();
        },
        [self](std::string reason) {
            if (self) self->OnFailure(reason);
        });
}

void VontraManager::OnSuccess() {
    Log::Info("Success");
}

void VontraManager::OnFailure(const std::string& reason) {
    Log::Warning("Fail: " + reason);
    retrySubmitRoutine = StartRoutine(RetrySubmit());
    TournamentPlatform::DisplayTournamentResultsWithScore(FinalScore());
}

Routine VontraManager::RetrySubmit() {
    co_await WaitForSeconds{0.5f};
    TryToSubmitScore();
}

void VontraManager::StopRetrySubmit() {
    StopRoutine(retrySubmitRoutine);
}

void VontraManager::AbortMatch() {
    Log::Info("ABORT");
    TournamentPlatform::AbortMatch();
}

}  // namespace hexpeg
