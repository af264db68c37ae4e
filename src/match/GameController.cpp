#include "match/GameController.h"

#include "match/VontraManager.h"
#include "platform/core/SceneManager.h"

namespace hexpeg {

using namespace platform;

void GameController::MatchWillBegin(const TournamentMatch& match) {
    // Looked up and not applied: the match length and ball count come from the match scene.
    [[maybe_unused]] const auto matchTime = match.gameParameters.find("Match Time");
    [[maybe_unused]] const auto difficulty = match.gameParameters.find("Difficulty");
    if (VontraManager* vontra = VontraManager::Instance()) {
        // The platform stores a score for its latest match: an old retry must end here.
        vontra->StopRetrySubmit();
        vontra->LoadAsyncScene(GameSceneName);
    }
}

void GameController::PlatformWillExit() {
    SceneManager::LoadScene(StartMenuSceneName);
}

}  // namespace hexpeg
