// Rigidbody2D: makes an entity's colliders one body that moves under forces and contacts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2Body;

namespace hexpeg::platform {

class Collider2D;
class PhysicsWorld;

/// Dynamic bodies move under gravity, forces and contacts; kinematic ones only by their
/// velocity; static ones not at all. Box2D makes contacts only when one side is dynamic.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

/// Continuous keeps a fast body (the ball) from tunnelling through thin colliders; costs more.
enum class CollisionDetectionMode2D { Discrete, Continuous };

/// One body in its entity's scene's physics world, made of the colliders on its entity and on
/// children that have no body of their own. The entity's transform is written into the body
/// when it changes; after each step a body that moved writes its position and rotation back.
/// Values set while the body is not in a world yet are kept and used when it joins one.
class Rigidbody2D : public Component {
public:
    /// Takes the body out of its world if it is still in one.
    ~Rigidbody2D() override;

    /// Dynamic by default.
    RigidbodyType2D bodyType() const { return type_; }
    /// Takes effect at once: static drops the velocity; contacts that no longer hold end.
    void SetBodyType(RigidbodyType2D type);
    /// bodyType() is Kinematic.
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    /// true: kinematic; false: dynamic.
    void SetIsKinematic(bool kinematic);

    /// kg, used unless useAutoMass. Default 1.
    float mass() const { return mass_; }
    /// kg; values <= 0 (or not finite) are ignored. Takes effect at the next step.
    void SetMass(float kg);
    /// Whether the mass comes from the colliders' densities and areas. Default false.
    bool useAutoMass() const { return useAutoMass_; }
    /// Takes effect at the next step.
    void SetUseAutoMass(bool autoMass);
    /// Multiplies gravity for this body; 0 floats. Default 1.
    float gravityScale() const { return gravityScale_; }
    /// Any finite value, negative ones fall upward.
    void SetGravityScale(float scale);
    /// Linear damping, 1/s: v shrinks by 1 / (1 + dt × drag) each step. Default 0.
    float drag() const { return drag_; }
    /// 1/s; negative values are ignored.
    void SetDrag(float drag);
    /// Angular damping, 1/s. Default 0.05.
    float angularDrag() const { return angularDrag_; }
    /// 1/s; negative values are ignored.
    void SetAngularDrag(float drag);

    /// Linear velocity, units/s.
    Vec2 velocity() const;
    /// Units/s, at once; ignored on a static body.
    void SetVelocity(Vec2 velocity);
    /// Angular velocity, degrees/s, counter-clockwise positive.
    float angularVelocity() const;
    /// Degrees/s, at once; ignored on a static body.
    void SetAngularVelocity(float degreesPerSecond);

    /// Continuous force, newtons, at the centre of mass: it acts over exactly the next step of
    /// this body's world (Δv = force / mass × dt), on top of gravity. Forces added before one
    /// step add up. Dropped if the body is not dynamic when that step comes.
    void AddForce(Vec2 force);

    /// Whether the body takes part in the simulation. Default true.
    bool simulated() const { return simulated_; }
    /// false takes the body and its colliders out (their contacts end, exits with the next
    /// step) and keeps everything else for when it comes back.
    void SetSimulated(bool simulated);
    /// Whether contacts may turn the body. Default false.
    bool freezeRotation() const { return freezeRotation_; }
    /// Keeps the current angle and stops turning.
    void SetFreezeRotation(bool freeze);
    /// Discrete by default.
    CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
    /// Continuous makes it a Box2D bullet (the ball).
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

    /// Whether Box2D has put the body to sleep (it wakes on contact, force or teleport).
    bool IsSleeping() const;

    /// Joins the entity's scene's world; the Box2D body is made at its next step.
    void OnEnable() override;
    /// Leaves the world at once; its colliders fall back to a parent's body or the static one.
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    Vec2 velocity_{};               // while there is no b2Body
    float angularVelocity_ = 0.0f;  // degrees/s, while there is no b2Body
    Vec2 force_{};                  // for the next step
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
    bool useAutoMass_ = false;
    bool simulated_ = true;
    bool freezeRotation_ = false;
    bool hasForce_ = false;

    // Kept by the world this body is registered with.
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;  // attached, in attachment order
    uint64_t version_ = 0;                // transform version last written into or read from b2Body
    Vec2 lastPosition_{};                 // body pose last exchanged with the transform
    float lastAngle_ = 0.0f;
    bool massDirty_ = false;
};

}  // namespace hexpeg::platform
