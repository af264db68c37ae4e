// The shared pop motion of a list of HUD elements: hidden at scale 0, turned −30° and
// transparent, they pop to their laid-out look one after another.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"

namespace hexpeg {

using PopTransforms = std::vector<platform::Ref<platform::Transform>>;
using PopGroups = std::vector<platform::Ref<platform::CanvasGroup>>;

/// Records each element's laid-out x scale and z angle into `scales` and `angles` (same order
/// as `transforms`), then hides it for the pop-in.
void HidePopElements(const PopTransforms& transforms, const PopGroups& groups,
                     std::vector<float>& scales, std::vector<float>& angles);

/// Pops element `i` in (0.2 s with OutBack) and plays the bubble sound. An element never
/// recorded pops to scale 1 and angle 0. Callers pop a list 0.05 s of real time apart.
void PopElementIn(std::size_t i, const PopTransforms& transforms, const PopGroups& groups,
                  const std::vector<float>& scales, const std::vector<float>& angles);

/// Real seconds between two elements of a list.
inline constexpr float kPopElementGap = 0.05f;

}  // namespace hexpeg
