// Animator: a looping keyframe animation of an entity's local position and rotation.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hexpeg::platform {

/// One pose of the animation.
struct AnimationKey {
    float time = 0.0f;      ///< seconds from the start of the clip
    Vec2 position;          ///< local x and y (z is left alone)
    float rotation = 0.0f;  ///< local z rotation, degrees
};

/// How poses between keys are found.
enum class AnimationInterpolation {
    Linear,
    Smooth,  ///< a curve through the keys (Catmull-Rom), easing in and out at turning points
};

/// Advances by scaled time while enabled and writes the pose each Update. Disabling it
/// freezes the clip where it is (the entity may then be moved by others); enabling it again
/// resumes from there. The clip loops over its last key's time.
class Animator : public Component {
public:
    std::vector<AnimationKey> keys;                                         ///< in time order
    AnimationInterpolation interpolation = AnimationInterpolation::Smooth;  ///< between keys
    bool loop = true;              ///< off: holds the last pose
    bool animatePosition = true;   ///< writes local x and y
    bool animateRotation = false;  ///< writes the local z rotation
    float speed = 1.0f;            ///< clip seconds per second of scaled time

    /// Seconds into the clip.
    float time() const { return time_; }
    /// Jumps to a time (wrapped when looping); the pose follows at the next Update or Apply.
    void SetTime(float seconds);
    /// The last key's time.
    float length() const;
    /// The pose at a time of the clip (wrapped when looping).
    AnimationKey Evaluate(float seconds) const;
    /// Writes the pose of the current time to the transform now.
    void Apply();

    /// Advances by scaled time and writes the pose.
    void Update() override;

private:
    float Wrap(float seconds) const;
    float time_ = 0.0f;
};

}  // namespace hexpeg::platform
