// GameState: where the match is in its shot cycle.
#pragma once

#include <cstdint>

namespace hexpeg {

enum class GameState : int32_t {
    BallInMovement = 0,  ///< in flight, being evaluated, or setting up
    AbleToShoot = 1,     ///< aim line shown, countdown running; the cannon only acts here
    Evaluating = 2,      ///< the final evaluation is over; results follow
    TimeUp = 3,
    Ended = 4,  ///< the results have counted the hexes; no award changes the score
    Paused = 5,
};

}  // namespace hexpeg
