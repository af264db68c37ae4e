// CanvasGroup: one alpha and one input switch for a whole UI subtree.
#pragma once

#include "platform/core/Component.h"

namespace hexpeg::platform {

/// Nested groups multiply their alphas and AND their flags. At alpha 0 nothing below draws,
/// but it still blocks touches unless blocksRaycasts is off.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    /// Clamped to 0..1.
    void SetAlpha(float alpha);
    /// Buttons below respond to touches.
    bool interactable = true;
    /// Elements below catch touches (off: touches pass through to what lies beneath).
    bool blocksRaycasts = true;

private:
    float alpha_ = 1.0f;
};

}  // namespace hexpeg::platform
