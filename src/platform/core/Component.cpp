/*
 * Switches a component on and off, keeping OnEnable and OnDisable paired through enabledCalled_.
 */
#include "platform/core/Component.h"

#include "platform/core/Entity.h"

namespace hexpeg::platform {

Component::~Component() = default;

Transform& Component::transform() const {
    return entity_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_ || torn_) return;
    enabled_ = enabled;
    // Only the flag is stored here; Entity::PropagateActivation reads it when the entity becomes
    // active and calls OnEnable then.
    if (!entity_ || !awoken_ || !entity_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !torn_ && entity_ && entity_->activeInHierarchy();
}

}  // namespace hexpeg::platform
