/*
 * Plays a clip of pose keys by advancing a stored time and writing the interpolated pose to the
 * transform. Update moves that time on by scaled delta time times speed and then calls Apply,
 * which asks Evaluate for the pose. Wrap brings both the stored time and a time handed to Evaluate
 * inside the clip. The length and the key search rely on the keys being in time order.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Transform.h"

namespace hexpeg::platform {

namespace {
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}
}  // namespace

float Animator::length() const {
    return keys.empty() ? 0.0f : keys.back().time;
}

float Animator::Wrap(float seconds) const {
    const float len = length();
    if (len <= 0.0f) return 0.0f;
    if (!loop) return std::clamp(seconds, 0.0f, len);
    float t = std::fmod(seconds, len);
    // fmod keeps the sign of its input, so with a length of 2 a time of -0.5 comes back as -0.5
    // and becomes 1.5 here.
    return t < 0.0f ? t + len : t;
}

void Animator::SetTime(float seconds) {
    time_ = Wrap(seconds);
}

AnimationKey Animator::Evaluate(float seconds) const {
    if (keys.empty()) return {};
    if (keys.size() == 1) return keys.front();
    const float t = Wrap(seconds);
    const int n = static_cast<int>(keys.size());
    int i = 0;
    // Stops at the second last key at the latest, so keys[i + 1] below exists even when t equals
    // the clip's length.
    while (i + 2 < n && keys[i + 1].time <= t)
        ++i;
    const AnimationKey& a = keys[i];
    const AnimationKey& b = keys[i + 1];
    const float span = b.time - a.time;
    // Two keys at the same time have no span to divide by; the later one wins.
    const float u = span > 0.0f ? Mathf::Clamp01((t - a.time) / span) : 1.0f;
    AnimationKey out;
    out.time = t;
    if (interpolation == AnimationInterpolation::Linear) {
        out.position = Vec2::Lerp(a.position, b.position, u);
        out.rotation = Mathf::LerpUnclamped(a.rotation, b.rotation, u);
        return out;
    }
    // Neighbours for the curve: a looping clip's last key is its first pose again.
    auto key = [&](int k) -> const AnimationKey& {
        if (loop) {
            // The duplicate end pose is stepped over: with 5 keys, -1 becomes 3 and 5 becomes 1.
            if (k < 0) k += n - 1;
            if (k >= n) k -= n - 1;
        }
        return keys[std::clamp(k, 0, n - 1)];
    };
    const AnimationKey& p0 = key(i - 1);
    const AnimationKey& p3 = key(i + 2);
    out.position = {CatmullRom(p0.position.x, a.position.x, b.position.x, p3.position.x, u),
                    CatmullRom(p0.position.y, a.position.y, b.position.y, p3.position.y, u)};
    out.rotation = CatmullRom(p0.rotation, a.rotation, b.rotation, p3.rotation, u);
    return out;
}

void Animator::Apply() {
    if (keys.empty()) return;
    const AnimationKey pose = Evaluate(time_);
    Transform& t = transform();
    if (animatePosition) {
        const Vec3 p = t.localPosition();
        t.SetLocalPosition({pose.position.x, pose.position.y, p.z});
    }
    if (animateRotation) {
        const Vec3 e = t.localEulerAngles();
        t.SetLocalEulerAngles({e.x, e.y, pose.rotation});
    }
}

void Animator::Update() {
    time_ = Wrap(time_ + Time::deltaTime() * speed);
    Apply();
}

}  // namespace hexpeg::platform
