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
inline constexpr int kPegShapeCount = 5;

/// A shape's name in the board files and its generated-art suffix ("peg_" + art).
struct PegShapeName {
    const char* name;
    const char* art;
    PegShape shape;
};
inline constexpr PegShapeName kPegShapeNames[kPegShapeCount] = {
    {"Round", "round", PegShape::Round},
    {"Brick", "brick", PegShape::Brick},
    {"CurvedBrickMedium", "curve_medium", PegShape::CurvedBrickMedium},
    {"CurvedBrickSoft", "curve_soft", PegShape::CurvedBrickSoft},
    {"CurvedBrickHard", "curve_hard", PegShape::CurvedBrickHard},
};
constexpr const char* PegShapeArt(PegShape shape) {
    return kPegShapeNames[static_cast<int>(shape)].art;
}

/// Bubble pegs light and score; Metal ones (wood included) only deflect the ball.
enum class PegMaterial : int32_t {
    Bubble = 0,
    Metal = 1,
};

}  // namespace hexpeg
