// PegShape and PegMaterial: what a peg looks like and how it reacts to the ball.
#pragma once

#include <cstdint>

namespace hexpeg {

/// Values fixed by the board data.
enum class PegShape : int32_t {
    Round = 0,
    Brick = 1,
    CurvedBrickMedium = 2,
    CurvedBrickSoft = 3,
    CurvedBrickHard = 4,
};

/// Bubble pegs light and score; Metal ones (wood included) only deflect the ball.
enum class PegMaterial : int32_t {
    Bubble = 0,
    Metal = 1,
};

}  // namespace hexpeg
