#include "match/GameController.h"

#include "match/VontraManager.h"
#include "platform/core/SceneManager.h"

namespace hexpeg {

using namespace platform;

void GameController::MatchWillBegin(const TournamentMatch& match) {
    // Looked up and not applied: the match length and ball count come from the match scene.
    [[maybe_unused]] const auto matchTime = match.gameParameters.find("Match Time");
    [[maybe_unused]] const auto difficulty = match.gameParameters.find("Difficulty");
    // An earlier match's score still being retried carries on: it is submitted for its own
    // match, never for this one.
    if (VontraManager* vontra = VontraManager::Instance()) vontra->LoadAsyncScene(GameSceneName);
}

void GameController::PlatformWillExit() {
    SceneManager::LoadScene(StartMenuSceneName);
}

}  // namespace hexpeg
