// Seeded, platform-independent noise and random numbers for the art (grain, clouds, scatter).
#pragma once

#include <cstdint>

namespace hexpeg {

/// Value noise and a small generator; the same seed gives the same bits on every machine.
class ArtNoise {
public:
    /// A hash of an integer lattice point to [0, 1).
    static float Hash(int x, int y, uint32_t seed);
    /// Smooth value noise in [0, 1). With a period > 0 the noise repeats every `period` units
    /// along that axis (for tileable textures).
    static float Value(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);
    /// Fractal sum of `octaves` value noises, each twice the frequency and half the weight;
    /// in [0, 1). Periods double with the frequency, so tiling is kept.
    static float Fractal(float x, float y, int octaves, uint32_t seed, int periodX = 0,
                         int periodY = 0);
};

/// A fixed-seed generator (SplitMix32-style), for placing things at random but reproducibly.
class ArtRandom {
public:
    /// A generator with its seed.
    explicit ArtRandom(uint32_t seed) : state_(seed) {}
    /// The next 32 random bits.
    uint32_t Next();
    /// A float in [lo, hi).
    float Range(float lo, float hi);

private:
    uint32_t state_;
};

}  // namespace hexpeg
