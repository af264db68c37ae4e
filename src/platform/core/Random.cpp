/*
 * Draws random numbers from one PCG32 state held by the engine. Each draw advances that state, so
 * the same non-zero seed and the same order of calls repeat the same results.
 */
#include "platform/core/Random.h"

#include <random>

#include "platform/core/Engine.h"

namespace hexpeg::platform {

namespace {
Random::State& S() {
    return Engine::Get().random();
}
}  // namespace

void Random::SetSeed(uint64_t seed) {
    // Zero asks for a seed from the system; the one chosen is stored, so seed() can be used to
    // replay the run.
    if (seed == 0) {
        std::random_device rd;
        seed = (static_cast<uint64_t>(rd()) << 32) ^ rd();
        if (seed == 0) seed = 0x9E3779B97F4A7C15ull;
    }
    State& s = S();
    s.seed = seed;
    // PCG32 seeding: a generator of its own, independent of the platform's board source.
    s.state = 0;
    // The increment must be odd for the generator to reach its full period.
    s.inc = (0xDA3E39CB94B95BDBull << 1u) | 1u;
    Next();
    s.state += seed;
    Next();
}

uint64_t Random::seed() {
    return S().seed;
}

uint32_t Random::Next() {
    State& s = S();
    const uint64_t old = s.state;
    s.state = old * 6364136223846793005ull + s.inc;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by rot; the mask turns a shift of 32 into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first so the subtraction cannot overflow. For Range(10, 14) the span is 4, and a
    // draw of 0x80000000 gives 2, hence 12.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift: unbiased enough for cosmetics and cheap.
    const uint64_t r = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Random::value() {
    // 24 bits fit a float exactly, and the divisor makes 1.0 reachable.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace hexpeg::platform
