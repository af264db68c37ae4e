// Collider2D: base of the 2D colliders (circle, box, polygon).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsMaterial2D.h"

class b2Fixture;

namespace hexpeg::platform {

class PhysicsWorld;
class Rigidbody2D;
class Scene;

/// An axis-aligned box in world units.
struct Bounds2D {
    /// Lower-left corner.
    Vec2 min{};
    /// Upper-right corner.
    Vec2 max{};

    /// Middle of the box.
    Vec2 center() const { return (min + max) * 0.5f; }
    /// Width and height.
    Vec2 size() const { return max - min; }
};

/// A shape in its entity's scene's physics world. It follows the entity's world position,
/// rotation and scale (picked up at the next step), and belongs to the nearest enabled
/// Rigidbody2D on its entity or a parent; without one it is part of the world's one shared
/// static body. Its entity's layer decides what it meets (Physics2D's layer matrix). Enabled
/// and on an active entity it takes part; otherwise it has no fixture and its contacts end (the
/// exit messages come with the world's next step). A collider too small to matter (radius or
/// edge under 0.0025 units, as at scale 0) has no fixture until it grows.
class Collider2D : public Component {
public:
    /// Takes the collider out of its world if it is still in one.
    ~Collider2D() override;

    /// A trigger reports OnTriggerEnter2D/Exit2D and pushes nothing. Default false.
    bool isTrigger() const { return isTrigger_; }
    /// Box2D only makes a trigger contact when one side is on a dynamic body (a gravity-scale-0
    /// one will do). Changing it ends the collider's contacts and begins them anew.
    void SetIsTrigger(bool trigger);
    /// Shift of the shape in the entity's local space (scaled with it). Default (0, 0).
    Vec2 offset() const { return offset_; }
    /// Local units; taken in at the next step.
    void SetOffset(Vec2 offset);
    /// kg per square unit. Default 1.
    float density() const { return density_; }
    /// Gives the body's inertia, and its mass when it uses auto mass; negative is ignored.
    void SetDensity(float density);
    /// Friction and bounciness; nullptr means the default material (0.4, 0).
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    /// Taken in at the next step, also when it is the same material with new values.
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);

    /// The body this collider is part of now; nullptr while on the shared static body or out of
    /// the world.
    Rigidbody2D* attachedRigidbody() const { return body_; }
    /// World-space box around the shape as the entity's transform places it now.
    Bounds2D bounds() const;

    /// Joins the entity's scene's world; the fixtures are made at its next step.
    void OnEnable() override;
    /// Leaves the world at once: fixtures go, contacts end (exits with the next step).
    void OnDisable() override;

protected:
    /// Handed to BuildShape; defined below.
    class ShapeBuilder;
    /// Describes the shape in the entity's local space, before scale: circles and convex
    /// outlines. Called whenever the collider's transform or values change.
    virtual void BuildShape(ShapeBuilder& shape) const = 0;
    /// Subclasses call this when a value their shape depends on changes.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    // One convex piece of a collider in its body's space: a circle when count is 0 (centre in
    // points[0]), else a convex polygon of `count` points (at most 8, Box2D's limit).
    struct Piece {
        int count = 0;
        float radius = 0.0f;
        std::array<Vec2, 8> points{};
        bool operator==(const Piece&) const = default;
    };

    std::shared_ptr<PhysicsMaterial2D> material_;
    Vec2 offset_{};
    float density_ = 1.0f;
    bool isTrigger_ = false;

    // Kept by the world this collider is registered with.
    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* body_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    std::vector<Piece> pieces_;  // geometry of fixtures_, one piece each
    std::size_t slot_ = 0;       // index in its world's colliders
    uint64_t order_ = 0;         // when it joined its world
    int layer_ = 0;              // layer its Box2D contacts were filtered with
    bool dirty_ = false;         // queued for a rebuild at the next step
    bool remake_ = false;        // fixtures must be made anew (new here, or trigger changed)
    bool multi_ = false;         // several fixtures: contacts are counted per collider pair
};

/// Collects a collider's shape and maps it into its body's space (or the world's).
class Collider2D::ShapeBuilder {
public:
    /// A circle: centre and radius in local units; the radius scales with the larger axis.
    void AddCircle(Vec2 center, float radius);
    /// A convex outline of any number of points (the hull is taken); pieces of at most 8
    /// points are made from it. Outlines too small to matter are dropped.
    void AddConvex(const Vec2* points, int count);

private:
    friend class Collider2D;
    friend class PhysicsWorld;
    ShapeBuilder(std::vector<Piece>& out, Vec2 scale, Vec2 offset, float cosA, float sinA,
                 Vec2 translation)
        : out_(out), scale_(scale), offset_(offset), cos_(cosA), sin_(sinA), move_(translation) {}
    Vec2 Map(Vec2 local) const;

    std::vector<Piece>& out_;
    Vec2 scale_;
    Vec2 offset_;
    float cos_;
    float sin_;
    Vec2 move_;
};

}  // namespace hexpeg::platform
