/*
 * Hides HUD elements and pops them back to the pose they were laid out in. HidePopElements has to
 * run first: it saves each x scale and z angle, and PopElementIn later reads them back by the same
 * index. Transforms and groups are parallel lists that may differ in length, so each lookup checks
 * its own bounds.
 */
#include "hud/PopElements.h"

#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

Tween& WithPopTiming(Tween& tween, const PopTiming& timing) {
    return tween.SetEase(timing.ease).SetDelay(timing.delay).SetUpdate(timing.unscaled);
}

void HideForPop(Transform& element) {
    element.SetLocalScale({0.0f, 0.0f, 0.0f});
    element.SetLocalEulerAngles({0.0f, 0.0f, kPopHiddenAngle});
}

void HidePopElements(const PopTransforms& transforms, const PopGroups& groups,
                     std::vector<float>& scales, std::vector<float>& angles) {
    // A slot whose transform is null keeps scale 1 and angle 0, so both lists stay aligned with
    // `transforms`.
    scales.assign(transforms.size(), 1.0f);
    angles.assign(transforms.size(), 0.0f);
    for (size_t i = 0; i < groups.size(); ++i) {
        if (CanvasGroup* group = groups[i].get()) group->SetAlpha(0.0f);
        if (i >= transforms.size()) continue;
        if (Transform* element = transforms[i].get()) {
            // Read before HideForPop overwrites both. A second call on hidden elements would
            // record the hidden pose as the laid-out one.
            scales[i] = element->localScale().x;
            angles[i] = element->localEulerAngles().z;
            HideForPop(*element);
        }
    }
}

PopTweens PopListElement(std::size_t i, const PopTransforms& transforms, const PopGroups& groups,
                         float alpha, float scale, float angle, const PopTiming& timing) {
    CanvasGroup* group = i < groups.size() ? groups[i].get() : nullptr;
    Transform* element = i < transforms.size() ? transforms[i].get() : nullptr;
    return PopTo(element, group, alpha, scale, angle, timing);
}

void PopElementIn(std::size_t i, const PopTransforms& transforms, const PopGroups& groups,
                  const std::vector<float>& scales, const std::vector<float>& angles) {
    // Started before the first frame, the layout was never recorded: pop to the defaults.
    const float scale = i < scales.size() ? scales[i] : 1.0f;
    const float angle = i < angles.size() ? angles[i] : 0.0f;
    // The empty braces take PopTiming's defaults: 0.2 s, OutBack, no delay.
    PopListElement(i, transforms, groups, 1.0f, scale, angle, {});
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBubbleHit();
}

}  // namespace hexpeg
