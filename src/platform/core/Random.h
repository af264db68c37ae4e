// The engine's random source for cosmetic draws (colour schemes, decorations, pitches).
#pragma once

#include <cstdint>

namespace hexpeg::platform {

/// Unseeded by default; SetSeed makes it repeatable for tests and replays. Never used for
/// the board, which draws from the tournament platform's seeded source.
class Random {
public:
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float value();
    static void SetSeed(uint64_t seed);
    /// The seed in force (drawn from the system's entropy when none was set).
    static uint64_t seed();

    struct State {
        uint64_t seed = 0;
        uint64_t state = 0;
        uint64_t inc = 0;
    };

private:
    static uint32_t Next();
};

}  // namespace hexpeg::platform
