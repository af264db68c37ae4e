// InputManager: hands each frame's touches, finger by finger, to the receivers under them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "shooting/ITouchable.h"

namespace hexpeg {

class InputManager : public platform::Singleton<InputManager> {
public:
    /// Receivers registered per finger, in registration order. A finger's entry stays once
    /// made; lifting the finger empties it. Destroyed receivers read empty and are dropped.
    std::map<int32_t, std::vector<platform::Ref<ITouchable>>> iTouchables;

    /// Dispatches every touch of this frame.
    void Update() override;

private:
    /// The receiver on the entity of the collider under a screen pixel, or nullptr.
    ITouchable* TouchableAt(platform::Vec2 screenPosition) const;
};

}  // namespace hexpeg
