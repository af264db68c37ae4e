/*
 * Keeps a body's settings in members and mirrors them into the Box2D body while there is one, so
 * they can be set before it exists. Mass is the exception: changes only raise massDirty_, and the
 * physics world applies them at its next step. Velocities are read back from Box2D while the body
 * exists, because stepping changes them there and the members go stale.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/physics/Box2DTypes.h"
#include "platform/physics/PhysicsWorld.h"

namespace hexpeg::platform {

namespace {
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    entity().scene().physics().AddBody(*this);
}

// Leaves through world_ rather than the entity's scene: the entity may already have moved to
// another scene while the body is still registered with the old world.
void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    // The stored velocities are cleared too, so a body made later, or turned dynamic again, starts
    // at rest.
    if (type == RigidbodyType2D::Static) {
        velocity_ = {};
        angularVelocity_ = 0.0f;
    }
    if (body_) body_->SetType(ToB2(type));  // resets Box2D's mass: ours goes back on next step
    massDirty_ = true;
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetMass(float kg) {
    // Written as !(kg > 0) so that NaN, which fails every comparison, is rejected along with zero
    // and negatives; isfinite then stops infinity.
    if (!(kg > 0.0f) || !std::isfinite(kg)) return;
    mass_ = kg;
    massDirty_ = true;
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
    useAutoMass_ = autoMass;
    massDirty_ = true;
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) return;
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    if (!(drag >= 0.0f) || !std::isfinite(drag)) return;
    drag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!(drag >= 0.0f) || !std::isfinite(drag)) return;
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!Finite(velocity)) return;
    velocity_ = type_ == RigidbodyType2D::Static ? Vec2{} : velocity;
    if (body_) body_->SetLinearVelocity({velocity_.x, velocity_.y});
}

float Rigidbody2D::angularVelocity() const {
    if (!body_) return angularVelocity_;
    // Box2D works in radians, this class in degrees: pi rad/s reads as 180.
    return body_->GetAngularVelocity() * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    angularVelocity_ = type_ == RigidbodyType2D::Static ? 0.0f : degreesPerSecond;
    if (body_) body_->SetAngularVelocity(angularVelocity_ * Mathf::Deg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force) {
    if (!Finite(force)) return;
    // Only summed here, for the world to apply at its step: (1, 0) and then (2, 0) act as (3, 0).
    force_ += force;
    hasForce_ = true;
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == simulated_) return;
    simulated_ = simulated;
    if (body_) body_->SetEnabled(simulated);  // ends its contacts at once: delivered next step
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    if (freeze == freezeRotation_) return;
    freezeRotation_ = freeze;
    if (body_) body_->SetFixedRotation(freeze);
    // Box2D recomputes the mass data when fixed rotation changes, so the configured mass has to be
    // put back.
    massDirty_ = true;
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    detection_ = mode;
    if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

bool Rigidbody2D::IsSleeping() const {
    // False also while no Box2D body exists.
    return body_ && !body_->IsAwake();
}

}  // namespace hexpeg::platform
