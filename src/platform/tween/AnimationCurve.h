// AnimationCurve: a value over time given by keyframes with tangents.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace hexpeg::platform {

/// One key of a curve. Tangents are slopes (value per unit of time) on each side of the key.
struct Keyframe {
    float time = 0.0f;        ///< on the curve's time axis (0..1 for an easing)
    float value = 0.0f;       ///< the curve's value at `time`
    float inTangent = 0.0f;   ///< slope arriving from the previous key
    float outTangent = 0.0f;  ///< slope leaving towards the next key
};

/// Cubic Hermite between neighbouring keys, held flat at the first and last key's value
/// outside their range. Scene data: used as a tween's easing (time 0..1 to eased fraction).
class AnimationCurve {
public:
    /// No keys: reads 0 everywhere.
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time (a key whose time is NaN is dropped).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// Straight from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// From (t0, v0) to (t1, v1), flat at both ends (smoothstep-like).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// A smooth curve through (time, value) points: each inner tangent is the slope between
    /// its two neighbours, the end tangents the slope to the one neighbour. Through
    /// (0,0) (0.5,1) (1,0) this is a half-sine-like pulse; points that start and end at the
    /// same value with matching end slopes loop seamlessly.
    static AnimationCurve Smooth(const std::vector<Vec2>& points);

    /// The value at time t. An empty curve reads 0; a NaN time reads the first key.
    float Evaluate(float t) const;

    /// Inserts a key, keeping the keys sorted (after any key of the same time).
    void AddKey(Keyframe key);
    /// The keys, sorted by time.
    const std::vector<Keyframe>& keys() const { return keys_; }
    /// How many keys.
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace hexpeg::platform
