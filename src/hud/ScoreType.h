// ScoreType: the four categories the final score is the sum of.
#pragma once

#include <cstdint>

namespace hexpeg {

enum class ScoreType : int32_t {
    Hex = 0,
    Peg = 1,
    Clear = 2,
    Bonus = 3,
};

}  // namespace hexpeg
