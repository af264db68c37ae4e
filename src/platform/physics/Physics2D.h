// Physics2D: engine-wide physics settings: simulation mode, the layer matrix, gravity.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace hexpeg::platform {

/// Static entry points over the running engine's physics settings (each Engine has its own).
class Physics2D {
public:
    /// True (the default) while Application steps every loaded world once per fixed step.
    static bool autoSimulation();
    /// Script mode, for the rest of the run: only explicit PhysicsWorld::Step calls advance a
    /// world. There is no way back.
    static void SetScriptMode();

    /// Whether colliders on these layers (0..31) make contacts. Out-of-range layers never do.
    static bool Collides(int layerA, int layerB);
    /// Makes layers a and b (0..31) ignore each other, or meet again. Contacts between them
    /// that already exist end at each world's next step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// The layers `layer` meets, bit n for layer n.
    static uint32_t GetLayerCollisionMask(int layer);

    /// Gravity of every world, units/s²: (0, -9.81).
    static Vec2 gravity();
};

}  // namespace hexpeg::platform
