/*
 * Keeps a ring buffer of timed positions and turns it into a ribbon. Update appends where the
 * entity is, Render smooths the buffer into ribbon_ and passes that to Ribbon::Draw, and both
 * first expire old points. Awake has to run before either, since it gives the buffer its slots.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawContext.h"

namespace hexpeg::platform {

namespace {
constexpr int kSmoothSteps = 3;  // Catmull-Rom pieces per recorded segment

Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}
}  // namespace

void TrailRenderer::Awake() {
    points_.resize(kCapacity);
    // At most 257 points (256 recorded plus the head) give 256 segments of 3 pieces and a last
    // point, 769 in all, so Render never has to regrow the vector.
    ribbon_.reserve(kCapacity * kSmoothSteps + 2);
}

void TrailRenderer::Clear() {
    head_ = 0;
    count_ = 0;
}

void TrailRenderer::Expire(double now) {
    while (count_ > 0 && now - At(0).time > time) {
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
}

void TrailRenderer::Update() {
    const double now = Time::time();
    Expire(now);
    if (!emitting) return;
    const Vec2 p = transform().position().xy();
    if (count_ > 0 && Vec2::Distance(At(count_ - 1).position, p) < minVertexDistance) return;
    if (count_ == kCapacity) {
        // Full: the oldest point gives way. With head_ 10 it becomes 11 and count_ 255, so the new
        // point lands in slot (11 + 255) % 256 = 10, the one just freed.
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    points_[static_cast<size_t>((head_ + count_) % kCapacity)] = {p, now};
    ++count_;
}

void TrailRenderer::Render(DrawContext& context) {
    const double now = Time::time();
    Expire(now);
    if (count_ == 0 || time <= 0.0f) return;
    // The recorded points, then the head where the entity is now (unless it just recorded it).
    const Vec2 head = transform().position().xy();
    const bool headIsLast = Vec2::Distance(At(count_ - 1).position, head) < 1e-4f;
    const int n = headIsLast ? count_ : count_ + 1;
    // Clamping repeats the end points, so the first and last segments still have four controls;
    // index count_, when in range, is the live head.
    auto pos = [&](int i) {
        i = std::clamp(i, 0, n - 1);
        return i < count_ ? At(i).position : head;
    };
    auto age = [&](int i) {
        return i < count_ ? static_cast<float>((now - At(i).time) / time) : 0.0f;
    };
    const Affine2& toScreen = context.worldToScreen();
    const float ppu = context.pixelsPerUnit();
    ribbon_.clear();
    auto emit = [&](Vec2 world, float a) {
        a = Mathf::Clamp01(a);
        const float width = Mathf::LerpUnclamped(startWidth, endWidth, a);
        ribbon_.push_back(
            {toScreen.Apply(world), width * 0.5f * ppu, Color::Lerp(startColor, endColor, a)});
    };
    // A segment emits its start and two points between; its end is the next one's start, so the
    // very last point is added after the loop.
    for (int i = 0; i + 1 < n; ++i) {
        const float a0 = age(i), a1 = age(i + 1);
        for (int s = 0; s < kSmoothSteps; ++s) {
            const float t = static_cast<float>(s) / kSmoothSteps;
            emit(CatmullRom(pos(i - 1), pos(i), pos(i + 1), pos(i + 2), t),
                 Mathf::LerpUnclamped(a0, a1, t));
        }
    }
    emit(pos(n - 1), age(n - 1));
    Ribbon::Draw(context, ribbon_);
}

}  // namespace hexpeg::platform
