/*
 * Builds keyframe curves and samples them with cubic Hermite interpolation. Evaluate finds its
 * segment by binary search, so whatever fills keys_ must leave it sorted by time and free of NaN
 * times. The public constructor filters and sorts, Smooth does so on its points before deriving
 * tangents, and AddKey inserts in place.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hexpeg::platform {

namespace {
// A key without a time cannot be ordered; dropping it keeps the search well defined.
bool HasTime(float time) {
    return !std::isnan(time);
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::erase_if(keys_, [](const Keyframe& k) { return !HasTime(k.time); });
    // Stable, so keys sharing a time keep their given order; inside the curve such a pair makes a
    // jump.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope falls back to 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Smooth(const std::vector<Vec2>& points) {
    std::vector<Vec2> sorted = points;
    std::erase_if(sorted, [](Vec2 p) { return !HasTime(p.x); });
    std::stable_sort(sorted.begin(), sorted.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    auto slope = [](Vec2 a, Vec2 b) { return b.x != a.x ? (b.y - a.y) / (b.x - a.x) : 0.0f; };
    std::vector<Keyframe> keys;
    keys.reserve(sorted.size());
    const std::size_t n = sorted.size();
    for (std::size_t i = 0; i < n; ++i) {
        float tangent = 0.0f;
        if (n > 1) {
            // At either end the point stands in for its missing neighbour. Points (0,0) (0.5,1)
            // (1,0) get tangents 2, 0 and -2.
            const Vec2 before = sorted[i > 0 ? i - 1 : i];
            const Vec2 after = sorted[i + 1 < n ? i + 1 : i];
            tangent = slope(before, after);
        }
        keys.push_back({sorted[i].x, sorted[i].y, tangent, tangent});
    }
    AnimationCurve curve;
    curve.keys_ = std::move(keys);
    return curve;
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    // NaN must leave here: it compares false with everything, so the search below would return
    // end() and be dereferenced.
    if (std::isnan(t) || t <= first.time) return first.value;
    if (t >= last.time) return last.value;

    // t lies strictly inside the range, so the segment [k0, k1] exists.
    const auto after = std::upper_bound(
        keys_.begin(), keys_.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k1 = *after;
    const Keyframe& k0 = *(after - 1);
    const float dt = k1.time - k0.time;
    if (!(dt > 0.0f)) return k1.value;
    // Tangents are per unit of time but s runs 0..1 over the segment, so they scale by its length:
    // slope 2 across 0.5 gives 1.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    // An infinite tangent means a step: hold the earlier key's value.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;

    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // With values 0 and 1 and flat tangents, s = 0.25 gives h01 = 0.15625, which is the result.
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

void AnimationCurve::AddKey(Keyframe key) {
    if (!HasTime(key.time)) return;
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                     [](float time, const Keyframe& k) { return time < k.time; });
    keys_.insert(at, key);
}

}  // namespace hexpeg::platform
