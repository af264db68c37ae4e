/*
 * Clamps a group's alpha, so products of nested alphas also stay within 0..1.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/Math.h"

namespace hexpeg::platform {

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = Mathf::Clamp01(alpha);
}

}  // namespace hexpeg::platform
