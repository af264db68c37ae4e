#include "hud/BallsManager.h"

#include "hud/ScoreManager.h"

namespace hexpeg {

using namespace platform;

void BallsManager::RemoveBall() {
    --currentBallAmount;
}

void BallsManager::AddBall() {
    ++currentBallAmount;
}

Routine BallsManager::CountRemainingBallsRoutine() {
    co_await WaitForSeconds{2.0f};
    // The icons shrinking away and the bubble sound come with the ball display (later).
    for (int i = 0; i < currentBallAmount; ++i) {
        if (ScoreManager* score = ScoreManager::Instance()) score->AddScore(500, ScoreType::Bonus);
        co_await WaitForSeconds{0.3f};
    }
    // A copy: the notification may assign a new one while it runs.
    if (Callback finish = FinishCountingRemaniningBalls) finish();
}

}  // namespace hexpeg
