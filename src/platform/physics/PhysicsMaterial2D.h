// PhysicsMaterial2D: how a collider's surface behaves in contacts.
#pragma once

namespace hexpeg::platform {

/// Surface values shared by pointer between colliders. Box2D mixes two surfaces as
/// sqrt(frictionA × frictionB) and max(bouncinessA, bouncinessB). Changes to a material that
/// is already in use reach a collider when it is given the material again (SetSharedMaterial).
struct PhysicsMaterial2D {
    /// Coulomb friction, usually 0..1.
    float friction = 0.4f;
    /// Restitution: 0 keeps nothing of the approach speed, 1 bounces back with all of it.
    float bounciness = 0.0f;
};

}  // namespace hexpeg::platform
