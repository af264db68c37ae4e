/*
 * Forwards static calls to the running engine's PhysicsSystem; without an engine the getters
 * answer with that system's starting values, while the setters go straight to it.
 */
#include "platform/physics/Physics2D.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"

namespace hexpeg::platform {

namespace {
bool ValidLayer(int layer) {
    // Guards both the index into the 32 masks and the shift count, since shifting 32 bits by 32 or
    // more is undefined.
    return layer >= 0 && layer < 32;
}
}  // namespace

bool Physics2D::autoSimulation() {
    return !Engine::Exists() || !PhysicsSystem::Get().scriptMode;
}

void Physics2D::SetScriptMode() {
    PhysicsSystem::Get().scriptMode = true;
}

bool Physics2D::Collides(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    if (!Engine::Exists()) return true;
    return (PhysicsSystem::Get().masks[layerA] >> layerB) & 1u;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    PhysicsSystem& system = PhysicsSystem::Get();
    const uint32_t before = system.masks[a];
    if (ignore) {
        // Layers 3 and 5 clear bit 5 of masks[3] and bit 3 of masks[5], so Collides gives the same
        // answer in either order.
        system.masks[a] &= ~(1u << b);
        system.masks[b] &= ~(1u << a);
    } else {
        system.masks[a] |= 1u << b;
        system.masks[b] |= 1u << a;
    }
    // Symmetry makes checking one mask enough; a call that changes nothing spares every world a
    // refilter in its next Sync.
    if (system.masks[a] != before) ++system.matrixVersion;
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) {
    if (!ValidLayer(layer)) return 0;
    if (!Engine::Exists()) return 0xFFFFFFFFu;
    return PhysicsSystem::Get().masks[layer];
}

Vec2 Physics2D::gravity() {
    if (!Engine::Exists()) return {0.0f, -9.81f};
    return PhysicsSystem::Get().gravity;
}

}  // namespace hexpeg::platform
