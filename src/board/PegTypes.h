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

/// The octo and power-up counts a board of `pegCount` pegs (Metal ones included) is given:
/// when both asked do not fit, the larger gives way to what the smaller leaves (on a tie, the
/// power-up count does). The one rule for the layout and the loader's check.
struct SpecialPegCounts {
    int octo = 0;
    int powerUp = 0;
};
constexpr SpecialPegCounts LowerSpecialCounts(int pegCount, SpecialPegCounts asked) {
    if (pegCount >= asked.octo + asked.powerUp) return asked;
    if (asked.powerUp < asked.octo) return {pegCount - asked.powerUp, asked.powerUp};
    return {asked.octo, pegCount - asked.octo};
}

}  // namespace hexpeg
