// PhysicsWorld: the 2D rigid-body world of one scene, over Box2D.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;

namespace hexpeg::platform {

class Entity;
class PhysicsSystem;
class Transform;
class Rigidbody2D;

/// Every scene owns one; the colliders and bodies of the scene's entities live in it. Gravity
/// (0, -9.81), 8 velocity and 3 position iterations. Contacts are collected while Box2D steps
/// and delivered after it returns, before Step returns: first to the static or kinematic side,
/// then to the other, each time to every active, enabled component of the collider's entity
/// (and of its body's entity when that is another one). Contacts that end outside a step (a
/// collider disabled or destroyed, a body taken out) are delivered with the next step. A message
/// about a collider that has been destroyed in the meantime is dropped. Everything runs in a
/// fixed order (the order colliders and bodies joined the world), so the same inputs give the
/// same bits.
class PhysicsWorld {
public:
    /// Every layer, for OverlapPoint's mask.
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    /// Made by its Scene; the Box2D world comes with the first collider or body.
    PhysicsWorld();
    /// Entities that moved to another scene unnoticed are handed to that scene's world.
    ~PhysicsWorld();
    /// Not copyable: bodies and colliders point at it.
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Advances the world by dt seconds (nothing happens unless dt > 0): changed transforms
    /// and new colliders go into Box2D, forces added since the last step act, Box2D steps,
    /// moved bodies write their transforms, then this step's contact messages are delivered.
    /// May be called from a message handler, also for another world.
    void Step(float dt);

    /// The collider containing a world point, triggers included, on a layer in layerMask (bit n
    /// for layer n), or nullptr. When several do, the one that joined the world first. Pending
    /// changes (new colliders, moved transforms) are taken in first.
    Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class PhysicsSystem;

    class Listener;
    struct Event {
        Ref<Collider2D> first;  // the static or kinematic side when there is one
        Ref<Collider2D> second;
        bool begin = false;
        bool sensor = false;
        int pointCount = 0;
        Vec2 points[2]{};
        Vec2 normal{};  // from first toward second
        Vec2 firstVelocity{};
        Vec2 secondVelocity{};
    };
    struct PairCount {
        Collider2D* a;
        Collider2D* b;
        int count;
    };

    // Membership, called by the components (never while Box2D steps).
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void MarkDirty(Collider2D& collider);
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);

    PhysicsSystem& System();
    void EnsureWorld();
    // Takes everything changed since the last step into Box2D.
    void Sync();
    void CreateBody(Rigidbody2D& body);
    void TeleportBody(Rigidbody2D& body, uint64_t version);
    void FixMass(Rigidbody2D& body);
    void Rebuild(Collider2D& collider);
    Rigidbody2D* FindBody(const Collider2D& collider) const;
    void Attach(Collider2D& collider, Rigidbody2D* body);
    void DestroyFixtures(Collider2D& collider);
    void CreateFixtures(Collider2D& collider);
    bool UpdateFixturesInPlace(Collider2D& collider);
    void ApplyMaterial(Collider2D& collider);
    // Hands colliders and bodies whose entity left this world's scene to their new world.
    void MigrateMoved();
    void ReadBack();
    void Record(b2Contact* contact, bool begin);
    void Deliver();
    void DeliverTo(Collider2D& receiver, Collider2D& other, const Event& event, bool isFirst);

    PhysicsSystem* system_ = nullptr;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    b2Body* staticBody_ = nullptr;  // the one body of every collider without a Rigidbody2D
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;  // in the order they joined
    struct Watch {
        const Transform* transform;
        uint64_t version;  // the transform's version the collider's shape was built from
    };
    std::vector<Watch> watch_;  // one per collider, same order: scanned every changed step
    std::vector<Collider2D*> dirty_;
    std::vector<Collider2D*> movedColliders_;
    std::vector<Rigidbody2D*> movedBodies_;
    std::vector<Event> events_;
    std::vector<Event> spareEvents_;
    std::vector<PairCount> pairs_;
    std::vector<Collider2D::Piece> scratch_;
    uint64_t matrixVersion_ = 0;
    uint64_t seenVersion_ = 0;  // Transform::latestVersion() when the colliders were last looked at
    bool resyncStatic_ = false;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);  // watched while delivering
};

}  // namespace hexpeg::platform
