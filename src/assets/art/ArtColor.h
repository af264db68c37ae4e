// Colour maths for the generated art.
#pragma once

#include <algorithm>
#include <cstdint>

namespace hexpeg {

/// A straight-alpha colour with channels in 0..1 (sRGB values, blended as they are).
struct ArtColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    /// From 0xRRGGBB and an alpha.
    static constexpr ArtColor Hex(uint32_t rgb, float alpha = 1.0f) {
        return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
                float(rgb & 0xff) / 255.0f, alpha};
    }
    /// A grey level.
    static constexpr ArtColor Grey(float v, float alpha = 1.0f) { return {v, v, v, alpha}; }

    /// The same colour with another alpha.
    constexpr ArtColor WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// The same colour with its alpha multiplied.
    constexpr ArtColor Faded(float k) const { return {r, g, b, a * k}; }
    /// Red, green and blue multiplied by k (alpha kept); k > 1 brightens.
    constexpr ArtColor Scaled(float k) const { return {r * k, g * k, b * k, a}; }
};

/// Linear blend, t = 0 gives a, t = 1 gives b (t is clamped).
inline ArtColor Mix(const ArtColor& a, const ArtColor& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

/// Smooth Hermite step between e0 and e1.
inline float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace hexpeg
