// ShotInFlight: plays a match with the bot until one of its shots is in flight, the state a
// live-frame benchmark measures (lit pegs and hexes, points labels, the trail behind the ball).
#pragma once

#include "match/GameManager.h"
#include "platform/app/Application.h"

namespace hexpeg::bench {

/// Runs `app`, its input already the bot's, until the `shot`-th shot of the match has flown for
/// half a second (30 frames); false when none has within ten minutes of game time.
inline bool PlayUntilShotInFlight(platform::Application& app, int shot) {
    int launches = 0, inFlight = 0;
    GameState last = GameState::BallInMovement;
    for (int frame = 0; frame < 60 * 600 && inFlight < 30; ++frame) {
        app.RunFrames(1);
        const GameManager* game = GameManager::Instance();
        if (!game) continue;
        const GameState now = game->currentGameState;
        if (last == GameState::AbleToShoot && now == GameState::BallInMovement) ++launches;
        last = now;
        if (launches >= shot && now == GameState::BallInMovement) ++inFlight;
    }
    return inFlight >= 30;
}

}  // namespace hexpeg::bench
