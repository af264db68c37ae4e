#include "assets/art/ArtShading.h"

#include <algorithm>
#include <cmath>

namespace hexpeg {
namespace {

ArtVec3 Normalized(ArtVec3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len <= 0.0f) return {0.0f, 0.0f, 1.0f};
    return {v.x / len, v.y / len, v.z / len};
}

float Dot(const ArtVec3& a, const ArtVec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

ArtVec3 ArtShading::Light() {
    return Normalized({-0.42f, 0.62f, 0.66f});
}

ArtVec3 ArtShading::PillowNormal(const ArtFragment& f, float depth) {
    const float t = std::clamp(-f.d / std::max(depth, 1e-6f), 0.0f, 1.0f);
    const float u = 1.0f - t;
    // Height sqrt(1 - u²): slope u / sqrt(1 - u²), capped so the very rim is not flat black.
    const float slope = std::min(u / std::sqrt(std::max(1.0f - u * u, 1e-4f)), 4.0f);
    return Normalized({f.nx * slope, f.ny * slope, 1.0f});
}

ArtColor ArtShading::Glossy(const ArtFragment& f, float depth, const ArtColor& base,
                            const ArtColor& rim, float shininess, float specular) {
    const ArtVec3 n = PillowNormal(f, depth);
    const ArtVec3 l = Light();
    const float diffuse = std::max(Dot(n, l), 0.0f);
    const float t = std::clamp(-f.d / std::max(depth, 1e-6f), 0.0f, 1.0f);
    ArtColor c = base.Scaled(0.62f + 0.5f * diffuse);
    // Darker rim where the relief turns away.
    c = Mix(c, rim, (1.0f - SmoothStep(0.0f, 0.55f, t)) * 0.75f);
    // Light bounced up from below brightens the lower rim a touch.
    const float bounce = std::max(-n.y, 0.0f) * (1.0f - t);
    c = Lighten(c, base, bounce * 0.35f);
    const ArtVec3 h = Normalized({l.x, l.y, l.z + 1.0f});
    const float highlight = std::pow(std::max(Dot(n, h), 0.0f), shininess) * specular;
    c = Lighten(c, {1.0f, 1.0f, 1.0f, 1.0f}, highlight);
    c.a = base.a;
    return c;
}

ArtColor ArtShading::Chrome(const ArtFragment& f, float depth, const ArtColor& tint) {
    const ArtVec3 n = PillowNormal(f, depth);
    // Reflect the view ray (straight into the screen) in the normal.
    const ArtVec3 r{2.0f * n.z * n.x, 2.0f * n.z * n.y, 2.0f * n.z * n.z - 1.0f};
    // Studio: bright above, a dark horizon band, a mid-grey floor.
    float env;
    if (r.y > 0.05f)
        env = 0.78f + 0.22f * SmoothStep(0.05f, 0.7f, r.y);
    else if (r.y > -0.25f)
        env = 0.30f + 0.48f * SmoothStep(-0.25f, 0.05f, r.y);
    else
        env = 0.30f + 0.22f * SmoothStep(-0.25f, -0.9f, r.y);
    // A softer facing term keeps flat areas from reading as pure sky.
    env = env * (0.55f + 0.45f * r.z) + 0.2f * (1.0f - r.z) * 0.5f;
    const ArtVec3 l = Light();
    const ArtVec3 h = Normalized({l.x, l.y, l.z + 1.0f});
    const float specular = std::pow(std::max(Dot(n, h), 0.0f), 80.0f);
    ArtColor c{tint.r * env, tint.g * env, tint.b * env, tint.a};
    return Lighten(c, {1.0f, 1.0f, 1.0f, 1.0f}, specular);
}

void ArtShading::Gloss(ArtCanvas& canvas, const ArtShape& body, float depth, float alpha, float dx,
                       float dy) {
    const ArtShape inner = body.Grown(-0.14f * depth);
    const ArtShape crescent = inner.Subtract(inner.Translated(dx * depth, dy * depth));
    canvas.Fill(
        crescent,
        [&](const ArtFragment& f) {
            const float k = SmoothStep(0.0f, 0.22f * depth, -f.d);
            return ArtColor{1.0f, 1.0f, 1.0f, alpha * k};
        },
        ArtBlend::Atop);
}

void ArtShading::DropShadow(ArtCanvas& canvas, const ArtShape& body, float alpha, float dx,
                            float dy, float blur) {
    canvas.Shadow(body, dx, dy, blur, ArtColor{0.0f, 0.0f, 0.0f, alpha});
}

ArtColor ArtShading::Lighten(const ArtColor& c, const ArtColor& light, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    return {c.r + (light.r - c.r) * amount, c.g + (light.g - c.g) * amount,
            c.b + (light.b - c.b) * amount, c.a};
}

}  // namespace hexpeg
