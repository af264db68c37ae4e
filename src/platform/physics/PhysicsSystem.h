// PhysicsSystem: per-engine physics state behind Physics2D, and the registry of worlds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace hexpeg::platform {

class PhysicsWorld;

/// One per engine (an Engine service). Internal to the physics layer: game code goes through
/// Physics2D and PhysicsWorld.
class PhysicsSystem {
public:
    PhysicsSystem();

    /// The running engine's instance.
    static PhysicsSystem& Get();

    bool scriptMode = false;
    Vec2 gravity{0.0f, -9.81f};
    /// Bit b of masks[a] set: layers a and b collide. Kept symmetric.
    std::array<uint32_t, 32> masks{};
    /// Bumped on every change of the matrix so that worlds refilter their fixtures.
    uint64_t matrixVersion = 0;
    /// Hands out the order in which colliders joined a world (ties in queries go to the first).
    uint64_t nextOrder = 1;

    void AddWorld(PhysicsWorld& world);
    void RemoveWorld(PhysicsWorld& world);
    /// Hands colliders and bodies whose entity moved to another scene over to that scene's
    /// world. Costs a few loads unless some scene's root entities changed since the last call.
    void SyncMembership();

private:
    uint64_t RootsFingerprint() const;

    std::vector<PhysicsWorld*> worlds_;  // in the order they were first used
    uint64_t rootsFingerprint_ = 0;
};

}  // namespace hexpeg::platform
