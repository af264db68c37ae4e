// BarrelSpray: the spray a caught ball throws up, shared by the match's and the tutorial's barrel.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Transform.h"

namespace hexpeg {

/// The spray stands taller than the barrel hides, so it is drawn only while it rises and falls
/// back; a later splash still in the air keeps it shown.
class BarrelSpray {
public:
    /// Raises `spray` 0.9 units and drops it back over 0.7 s; `landed` runs once it is down.
    void Raise(platform::Transform& spray, std::function<void()> landed = {});

private:
    // Splashes begun, shared with the tweens: the last one to land hides the spray.
    std::shared_ptr<int> begun_ = std::make_shared<int>(0);
};

}  // namespace hexpeg
