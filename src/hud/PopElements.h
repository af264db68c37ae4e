// The pop motion shared by HUD labels, banners and screen elements: hidden at scale 0, turned
// −30° and transparent, an element pops to its laid-out look (and back out the same way).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"

namespace hexpeg {

/// Seconds one pop takes, in or out.
inline constexpr float kPopSeconds = 0.2f;
/// The z angle (degrees) an element is turned to while hidden.
inline constexpr float kPopHiddenAngle = -30.0f;
/// Real seconds between two elements of a list.
inline constexpr float kPopElementGap = 0.05f;

/// Length, easing and clock of one pop.
struct PopTiming {
    float seconds = kPopSeconds;
    platform::Ease ease = platform::Ease::OutBack;
    float delay = 0.0f;     // seconds of the pop's own clock before it starts
    bool unscaled = false;  // real time: for what plays while the match is paused
};

/// The tweens of one pop, made in this order; a completion belongs on `rotation`, made last.
/// A tween whose target was not given is an empty handle.
struct PopTweens {
    platform::Tween alpha;
    platform::Tween scale;
    platform::Tween rotation;
};

/// Applies `timing` to a tween just made.
platform::Tween& WithPopTiming(platform::Tween& tween, const PopTiming& timing);

/// Tweens `fade`'s alpha to `alpha` and `element`'s uniform scale and z angle to `scale` and
/// `angle`, together. Either target may be null.
template <class Fade>
PopTweens PopTo(platform::Transform* element, Fade* fade, float alpha, float scale, float angle,
                const PopTiming& timing = {}) {
    using platform::Tweens;
    PopTweens tweens;
    if (fade) tweens.alpha = Tweens::Alpha(*fade, alpha, timing.seconds);
    WithPopTiming(tweens.alpha, timing);
    if (element) {
        tweens.scale = Tweens::Scale(*element, scale, timing.seconds);
        WithPopTiming(tweens.scale, timing);
        tweens.rotation = Tweens::LocalRotation(*element, {0.0f, 0.0f, angle}, timing.seconds);
        WithPopTiming(tweens.rotation, timing);
    }
    return tweens;
}

/// Puts `element` in the hidden pose (scale 0, turned to kPopHiddenAngle).
void HideForPop(platform::Transform& element);

/// Pops a world label in from the hidden pose to `scale` at its present angle while it rises
/// `rise` world units: the shot feedback's and the peg points' entrance.
template <class Fade>
void PopLabelIn(platform::Transform& label, Fade* fade, float scale, float rise) {
    const float restAngle = label.localEulerAngles().z;
    HideForPop(label);
    PopTo(&label, fade, 1.0f, scale, restAngle);
    platform::Tweens::LocalPositionY(label, label.localPosition().y + rise, kPopSeconds)
        .SetEase(platform::Ease::OutQuad);
}

/// Pops a world label out (0.15 s, InBack) and destroys `owner` once it is gone.
template <class Fade>
void PopOutAndDestroy(platform::Transform& element, Fade* fade, platform::Entity& owner) {
    platform::Ref<platform::Entity> self(owner);
    PopTo(&element, fade, 0.0f, 0.0f, kPopHiddenAngle, {0.15f, platform::Ease::InBack})
        .rotation.OnComplete([self] {
            if (self) self->Destroy();
        });
}

using PopTransforms = std::vector<platform::Ref<platform::Transform>>;
using PopGroups = std::vector<platform::Ref<platform::CanvasGroup>>;

/// Records each element's laid-out x scale and z angle into `scales` and `angles` (same order
/// as `transforms`), then hides it for the pop-in.
void HidePopElements(const PopTransforms& transforms, const PopGroups& groups,
                     std::vector<float>& scales, std::vector<float>& angles);

/// Pops element `i` in (OutBack) and plays the bubble sound. An element never recorded pops to
/// scale 1 and angle 0. Callers pop a list kPopElementGap of real time apart.
void PopElementIn(std::size_t i, const PopTransforms& transforms, const PopGroups& groups,
                  const std::vector<float>& scales, const std::vector<float>& angles);

/// Pops element `i` of a list to (`alpha`, `scale`, `angle`); either part may be missing.
PopTweens PopListElement(std::size_t i, const PopTransforms& transforms, const PopGroups& groups,
                         float alpha, float scale, float angle, const PopTiming& timing);

}  // namespace hexpeg
