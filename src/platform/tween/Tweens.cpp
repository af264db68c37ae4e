/*
 * Describes each kind of tween as a TweenSetup and hands it to the current TweenManager. Tweens
 * that begin at a present value go through Start with a reader and a writer; Value and Int know
 * both ends and go through StartFrom, which needs no reader. Transform tweens first pass through
 * OnTransform, which puts a Ref check around both callbacks. Numbers travel as TweenValues, so a
 * writer must unpack the slots in the order its reader packed them.
 */
#include "platform/tween/Tweens.h"

#include <cmath>
#include <utility>

#include "platform/core/Entity.h"
#include "platform/core/Transform.h"

namespace hexpeg::platform {

namespace {

// Leaves `start` unset and supplies `read` to fetch it instead. `target` may be null, as in To,
// where no component is known and the owner alone is recorded.
Tween Start(Entity* owner, Object* target, TweenValues end, float duration,
            std::function<TweenValues()> read, std::function<void(const TweenValues&)> write) {
    TweenSetup setup;
    setup.owner = owner;
    setup.target = target;
    setup.end = end;
    setup.duration = duration;
    setup.read = std::move(read);
    setup.write = std::move(write);
    return TweenManager::Current().Create(std::move(setup));
}

// Sets no reader and no target because the start is given outright. A null owner makes the unbound
// form used by Value and Int without an entity.
Tween StartFrom(Entity* owner, float from, float to, float duration,
                std::function<void(const TweenValues&)> write) {
    TweenSetup setup;
    setup.owner = owner;
    setup.start = {from};
    setup.end = {to};
    setup.duration = duration;
    setup.write = std::move(write);
    return TweenManager::Current().Create(std::move(setup));
}

// Transform tweens: the transform goes with its entity, so the entity's Ref guards both.
Tween OnTransform(Transform& transform, TweenValues end, float duration,
                  std::function<TweenValues(const Transform&)> read,
                  std::function<void(Transform&, const TweenValues&)> write) {
    // The callbacks outlive this call, so they hold a Ref instead of the reference passed in. Once
    // the transform is gone, the reader gives a default TweenValues and the writer does nothing.
    Ref<Transform> ref(transform);
    return Start(
        &transform.entity(), &transform, end, duration,
        [ref, read = std::move(read)] { return ref ? read(*ref) : TweenValues{}; },
        [ref, write = std::move(write)](const TweenValues& v) {
            if (Transform* t = ref.get()) write(*t, v);
        });
}

TweenValues Values(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 ToVec3(const TweenValues& v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

// Adds no check of its own around the callbacks, so a caller's reader and writer must hold a Ref
// to the component, as the templates in the header do.
Tween Tweens::Bind(Component& target, TweenValues end, float duration, Reader read, Writer write) {
    return Start(&target.entity(), &target, end, duration, std::move(read), std::move(write));
}

// `get` and `set` run with no Ref check around them, and the owner is the one thing the tween's
// life is tied to. What they reach should therefore live at least as long as `owner`.
Tween Tweens::To(Entity& owner, std::function<float()> get, std::function<void(float)> set,
                 float end, float duration) {
    // Calling an empty std::function throws, so a missing getter or setter gives back a default
    // Tween and nothing reaches the manager.
    if (!get || !set) return {};
    return Start(
        &owner, nullptr, {end}, duration, [get = std::move(get)] { return TweenValues{get()}; },
        [set = std::move(set)](const TweenValues& v) { set(v[0]); });
}

Tween Tweens::To(Entity& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
                 float duration) {
    if (!get || !set) return {};
    return Start(
        &owner, nullptr, {end.x, end.y}, duration,
        [get = std::move(get)] {
            // One call to `get` supplies both axes, so x and y come from the same moment.
            const Vec2 p = get();
            return TweenValues{p.x, p.y};
        },
        [set = std::move(set)](const TweenValues& v) {
            set({v[0], v[1]});
        });
}

Tween Tweens::To(Entity& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                 float duration) {
    if (!get || !set) return {};
    return Start(
        &owner, nullptr, Values(end), duration, [get = std::move(get)] { return Values(get()); },
        [set = std::move(set)](const TweenValues& v) { set(ToVec3(v)); });
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> set) {
    if (!set) return {};
    return StartFrom(nullptr, from, to, duration,
                     [set = std::move(set)](const TweenValues& v) { set(v[0]); });
}

Tween Tweens::Value(Entity& owner, float from, float to, float duration,
                    std::function<void(float)> set) {
    if (!set) return {};
    return StartFrom(&owner, from, to, duration,
                     [set = std::move(set)](const TweenValues& v) { set(v[0]); });
}

// Counts in float and rounds at each write, so `set` can receive the same whole number several
// times running. std::lround takes halves away from zero, 2.5 to 3 and -2.5 to -3, where a bare
// cast would cut 2.9 to 2.
Tween Tweens::Int(int from, int to, float duration, std::function<void(int)> set) {
    if (!set) return {};
    return StartFrom(
        nullptr, static_cast<float>(from), static_cast<float>(to), duration,
        [set = std::move(set)](const TweenValues& v) { set(static_cast<int>(std::lround(v[0]))); });
}

Tween Tweens::Int(Entity& owner, int from, int to, float duration, std::function<void(int)> set) {
    if (!set) return {};
    return StartFrom(
        &owner, static_cast<float>(from), static_cast<float>(to), duration,
        [set = std::move(set)](const TweenValues& v) { set(static_cast<int>(std::lround(v[0]))); });
}

Tween Tweens::Position(Transform& transform, Vec3 end, float duration) {
    return OnTransform(
        transform, Values(end), duration, [](const Transform& t) { return Values(t.position()); },
        [](Transform& t, const TweenValues& v) { t.SetPosition(ToVec3(v)); });
}

Tween Tweens::LocalPosition(Transform& transform, Vec3 end, float duration) {
    return OnTransform(
        transform, Values(end), duration,
        [](const Transform& t) { return Values(t.localPosition()); },
        [](Transform& t, const TweenValues& v) { t.SetLocalPosition(ToVec3(v)); });
}

Tween Tweens::PositionX(Transform& transform, float end, float duration) {
    return OnTransform(
        transform, {end}, duration, [](const Transform& t) { return TweenValues{t.position().x}; },
        [](Transform& t, const TweenValues& v) {
            // The position is read afresh at each write. Writing back a y remembered from the
            // start would undo the steps of a PositionY tween running beside this one.
            Vec3 p = t.position();
            p.x = v[0];
            t.SetPosition(p);
        });
}

Tween Tweens::PositionY(Transform& transform, float end, float duration) {
    return OnTransform(
        transform, {end}, duration, [](const Transform& t) { return TweenValues{t.position().y}; },
        [](Transform& t, const TweenValues& v) {
            Vec3 p = t.position();
            p.y = v[0];
            t.SetPosition(p);
        });
}

Tween Tweens::LocalPositionX(Transform& transform, float end, float duration) {
    return OnTransform(
        transform, {end}, duration,
        [](const Transform& t) { return TweenValues{t.localPosition().x}; },
        [](Transform& t, const TweenValues& v) {
            // Read and write must stay in the same space: a world position written back as a local
            // one would shift y and z whenever the parent is away from the origin.
            Vec3 p = t.localPosition();
            p.x = v[0];
            t.SetLocalPosition(p);
        });
}

Tween Tweens::LocalPositionY(Transform& transform, float end, float duration) {
    return OnTransform(
        transform, {end}, duration,
        [](const Transform& t) { return TweenValues{t.localPosition().y}; },
        [](Transform& t, const TweenValues& v) {
            Vec3 p = t.localPosition();
            p.y = v[0];
            t.SetLocalPosition(p);
        });
}

Tween Tweens::Scale(Transform& transform, float end, float duration) {
    // Each axis starts from its own current scale, so unequal axes meet at the end: (1, 2, 1)
    // tweened to 3 arrives at (3, 3, 3).
    return Scale(transform, Vec3{end, end, end}, duration);
}

Tween Tweens::Scale(Transform& transform, Vec3 end, float duration) {
    return OnTransform(
        transform, Values(end), duration, [](const Transform& t) { return Values(t.localScale()); },
        [](Transform& t, const TweenValues& v) { t.SetLocalScale(ToVec3(v)); });
}

// The short way is found by moving the start and leaving the end alone, so the tween heads for
// exactly the angles the caller gave.
Tween Tweens::LocalRotation(Transform& transform, Vec3 endDegrees, float duration) {
    const TweenValues end = Values(endDegrees);
    return OnTransform(
        transform, end, duration,
        [end](const Transform& t) {
            // Angles read back in [0, 360): start from the turn of each that is nearest the
            // end, then count numerically, so -30 -> 0 passes -15 rather than going round.
            TweenValues start = Values(t.localEulerAngles());
            // std::remainder brings the difference into [-180, 180]. With end 350 and a read-back
            // of 10, the difference -340 becomes 20, so the start is 370 and the angle counts down
            // through 360. With end 720 and a read-back of 0 the start becomes 720, so that axis
            // does not turn at all.
            for (std::size_t i = 0; i < 3; ++i)
                start[i] = end[i] + std::remainder(start[i] - end[i], 360.0f);
            return start;
        },
        [](Transform& t, const TweenValues& v) { t.SetLocalEulerAngles(ToVec3(v)); });
}

}  // namespace hexpeg::platform
