/*
 * Produces repeatable noise and random numbers by integer hashing. Value blends the hashes of the
 * four lattice points around a position, Fractal sums Value at rising frequencies, and ArtRandom
 * mixes a stepped counter with the same bit mixer.
 */
#include "assets/art/ArtNoise.h"

#include <cmath>

namespace hexpeg {
namespace {

uint32_t Mix32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

int Wrap(int v, int period) {
    if (period <= 0) return v;
    const int m = v % period;
    // The remainder keeps the sign of v: -1 with period 4 gives -1, moved up to 3.
    return m < 0 ? m + period : m;
}

}  // namespace

float ArtNoise::Hash(int x, int y, uint32_t seed) {
    const uint32_t h =
        Mix32(uint32_t(x) * 0x8da6b343U ^ uint32_t(y) * 0xd8163841U ^ seed * 0xcb1ab31fU);
    // The upper 24 bits fit a float exactly, so the result stays below 1.
    return float(h >> 8) / 16777216.0f;
}

float ArtNoise::Value(float x, float y, uint32_t seed, int periodX, int periodY) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    // Both corners are wrapped, so the last cell of a period blends into the first without a seam.
    const int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
    const int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
    const float a = Hash(x0, y0, seed), b = Hash(x1, y0, seed);
    const float c = Hash(x0, y1, seed), d = Hash(x1, y1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float ArtNoise::Fractal(float x, float y, int octaves, uint32_t seed, int periodX, int periodY) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += Value(x, y, seed + uint32_t(o) * 101U, periodX, periodY) * weight;
        total += weight;
        x *= 2.0f, y *= 2.0f;
        periodX *= 2, periodY *= 2;
        weight *= 0.5f;
    }
    // Dividing by the summed weights, 0.875 for three octaves, keeps the range; no octaves give 0.
    return total > 0.0f ? sum / total : 0.0f;
}

uint32_t ArtRandom::Next() {
    state_ += 0x9e3779b9U;
    return Mix32(state_);
}

float ArtRandom::Range(float lo, float hi) {
    return lo + (hi - lo) * (float(Next() >> 8) / 16777216.0f);
}

}  // namespace hexpeg
