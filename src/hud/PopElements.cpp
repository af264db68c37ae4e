#include "hud/PopElements.h"

#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

namespace {

constexpr float kPop = 0.2f;
constexpr float kHiddenAngle = -30.0f;

}  // namespace

void HidePopElements(const PopTransforms& transforms, const PopGroups& groups,
                     std::vector<float>& scales, std::vector<float>& angles) {
    scales.assign(transforms.size(), 1.0f);
    angles.assign(transforms.size(), 0.0f);
    for (size_t i = 0; i < groups.size(); ++i) {
        if (CanvasGroup* group = groups[i].get()) group->SetAlpha(0.0f);
        if (i >= transforms.size()) continue;
        if (Transform* element = transforms[i].get()) {
            scales[i] = element->localScale().x;
            element->SetLocalScale({0.0f, 0.0f, 0.0f});
            angles[i] = element->localEulerAngles().z;
            element->SetLocalEulerAngles({0.0f, 0.0f, kHiddenAngle});
        }
    }
}

void PopElementIn(std::size_t i, const PopTransforms& transforms, const PopGroups& groups,
                  const std::vector<float>& scales, const std::vector<float>& angles) {
    if (i < groups.size())
        if (CanvasGroup* group = groups[i].get())
            Tweens::Alpha(*group, 1.0f, kPop).SetEase(Ease::OutBack);
    // Started before the first frame, the layout was never recorded: pop to the defaults.
    const float scale = i < scales.size() ? scales[i] : 1.0f;
    const float angle = i < angles.size() ? angles[i] : 0.0f;
    if (i < transforms.size())
        if (Transform* element = transforms[i].get()) {
            Tweens::Scale(*element, scale, kPop).SetEase(Ease::OutBack);
            Tweens::LocalRotation(*element, {0.0f, 0.0f, angle}, kPop).SetEase(Ease::OutBack);
        }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBubbleHit();
}

}  // namespace hexpeg
