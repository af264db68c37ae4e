// Tweens: the ways to start a tween, one per kind of target.
#pragma once

#include <concepts>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace hexpeg::platform {

class Entity;
class Transform;

/// A component with a colour whose alpha can be tweened (sprites, texts, images).
template <class T>
concept TweenColorTarget = std::derived_from<T, Component> && requires(const T& c, T& m, Color v) {
    { c.color() } -> std::convertible_to<Color>;
    m.SetColor(v);
};
/// A component with an alpha of its own (canvas groups).
template <class T>
concept TweenAlphaTarget = std::derived_from<T, Component> && requires(const T& c, T& m, float v) {
    { c.alpha() } -> std::convertible_to<float>;
    m.SetAlpha(v);
};
/// A component with a fill amount (images).
template <class T>
concept TweenFillTarget = std::derived_from<T, Component> && requires(const T& c, T& m, float v) {
    { c.fillAmount() } -> std::convertible_to<float>;
    m.SetFillAmount(v);
};
/// A component with an anchored position (rect transforms).
template <class T>
concept TweenAnchoredTarget = std::derived_from<T, Component> &&
    requires(const T& c, T& m, Vec2 v) {
    { c.anchoredPosition() } -> std::convertible_to<Vec2>;
    m.SetAnchoredPosition(v);
};

/// Starts tweens on the running engine's TweenManager. Each runs from the value its target
/// has when its delay ends to `end`, over `duration` seconds, eased OutQuad unless told
/// otherwise, and dies silently with the entity of its target (or the owner given).
class Tweens {
public:
    /// Any float, Vec2 or Vec3 reached through a getter and a setter, bound to `owner`.
    static Tween To(Entity& owner, std::function<float()> get, std::function<void(float)> set,
                    float end, float duration);
    /// The same for a Vec2.
    static Tween To(Entity& owner, std::function<Vec2()> get, std::function<void(Vec2)> set,
                    Vec2 end, float duration);
    /// The same for a Vec3.
    static Tween To(Entity& owner, std::function<Vec3()> get, std::function<void(Vec3)> set,
                    Vec3 end, float duration);

    /// A plain number from `from` to `to`, handed to `set` each update. The unbound form lives
    /// until it completes or is killed, so `set` must not reach into entities; bind those.
    static Tween Value(float from, float to, float duration, std::function<void(float)> set);
    /// The same, dying silently with `owner`.
    static Tween Value(Entity& owner, float from, float to, float duration,
                       std::function<void(float)> set);
    /// The same, rounded to the nearest whole number (exact below 2^24).
    static Tween Int(int from, int to, float duration, std::function<void(int)> set);
    /// The same, dying silently with `owner`.
    static Tween Int(Entity& owner, int from, int to, float duration, std::function<void(int)> set);

    /// World position.
    static Tween Position(Transform& transform, Vec3 end, float duration);
    /// Position relative to the parent.
    static Tween LocalPosition(Transform& transform, Vec3 end, float duration);
    /// World x alone; the other axes stay as they are at each update (so two axis tweens can run
    /// side by side on one transform).
    static Tween PositionX(Transform& transform, float end, float duration);
    /// World y, as PositionX.
    static Tween PositionY(Transform& transform, float end, float duration);
    /// Local x, as PositionX.
    static Tween LocalPositionX(Transform& transform, float end, float duration);
    /// Local y, as PositionX.
    static Tween LocalPositionY(Transform& transform, float end, float duration);
    /// Local scale, the same on all three axes.
    static Tween Scale(Transform& transform, float end, float duration);
    /// Local scale, per axis.
    static Tween Scale(Transform& transform, Vec3 end, float duration);
    /// Local Euler angles in degrees, each axis the short way round: from a read-back 330 to
    /// 0 it passes 345 (-15), not 165. Turns of more than half a circle need To().
    static Tween LocalRotation(Transform& transform, Vec3 endDegrees, float duration);

    /// Alpha of a colour (red, green and blue stay as they are at each update), 0..1.
    template <TweenColorTarget T>
    requires(!TweenAlphaTarget<T>) static Tween Alpha(T& target, float end, float duration) {
        Ref<T> ref(target);
        return Bind(
            target, {end}, duration,
            [ref] { return TweenValues{ref ? static_cast<Color>(ref->color()).a : 0.0f}; },
            [ref](const TweenValues& v) {
                if (T* t = ref.get()) {
                    Color c = t->color();
                    c.a = v[0];
                    t->SetColor(c);
                }
            });
    }
    /// Alpha of a group, 0..1.
    template <TweenAlphaTarget T>
    static Tween Alpha(T& target, float end, float duration) {
        Ref<T> ref(target);
        return Bind(
            target, {end}, duration,
            [ref] { return TweenValues{ref ? static_cast<float>(ref->alpha()) : 0.0f}; },
            [ref](const TweenValues& v) {
                if (T* t = ref.get()) t->SetAlpha(v[0]);
            });
    }
    /// Fill amount, 0..1.
    template <TweenFillTarget T>
    static Tween FillAmount(T& target, float end, float duration) {
        Ref<T> ref(target);
        return Bind(
            target, {end}, duration,
            [ref] { return TweenValues{ref ? static_cast<float>(ref->fillAmount()) : 0.0f}; },
            [ref](const TweenValues& v) {
                if (T* t = ref.get()) t->SetFillAmount(v[0]);
            });
    }
    /// Anchored position in canvas units, both axes or one (the other stays as it is).
    template <TweenAnchoredTarget T>
    static Tween AnchoredPosition(T& target, Vec2 end, float duration) {
        return Anchored(target, {end.x, end.y}, duration, true, true);
    }
    /// Anchored x alone.
    template <TweenAnchoredTarget T>
    static Tween AnchoredPositionX(T& target, float end, float duration) {
        return Anchored(target, {end, 0.0f}, duration, true, false);
    }
    /// Anchored y alone.
    template <TweenAnchoredTarget T>
    static Tween AnchoredPositionY(T& target, float end, float duration) {
        return Anchored(target, {0.0f, end}, duration, false, true);
    }

private:
    using Reader = std::function<TweenValues()>;
    using Writer = std::function<void(const TweenValues&)>;

    // A tween on a component: bound to its entity and to the component itself.
    static Tween Bind(Component& target, TweenValues end, float duration, Reader read,
                      Writer write);

    template <class T>
    static Tween Anchored(T& target, TweenValues end, float duration, bool x, bool y) {
        Ref<T> ref(target);
        return Bind(
            target, end, duration,
            [ref] {
                const Vec2 p = ref ? static_cast<Vec2>(ref->anchoredPosition()) : Vec2{};
                return TweenValues{p.x, p.y};
            },
            [ref, x, y](const TweenValues& v) {
                if (T* t = ref.get()) {
                    Vec2 p = t->anchoredPosition();
                    if (x) p.x = v[0];
                    if (y) p.y = v[1];
                    t->SetAnchoredPosition(p);
                }
            });
    }
};

}  // namespace hexpeg::platform
