#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Box2DTypes.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody2D.h"

namespace hexpeg::platform {

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
static_assert(b2_maxPolygonVertices == 8, "Collider2D::Piece holds Box2D's polygon limit");

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}
// Far beyond any board; keeps Box2D's broad phase away from infinities.
bool Usable(Vec2 v) {
    return std::fabs(v.x) < 1e6f && std::fabs(v.y) < 1e6f;  // false for NaN too
}

b2PolygonShape PolygonOf(const Vec2* points, int count) {
    b2Vec2 b2Points[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i)
        b2Points[i] = ToB2(points[i]);
    b2PolygonShape polygon;
    polygon.Set(b2Points, count);  // pieces are welded hulls already: Set keeps every point
    return polygon;
}

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Box2D mixes friction with a square root: a negative or broken value must not reach it.
float Friction(const Collider2D& c) {
    constexpr float kDefault = PhysicsMaterial2D{}.friction;
    const float f = c.sharedMaterial() ? c.sharedMaterial()->friction : kDefault;
    return std::isfinite(f) ? std::max(f, 0.0f) : kDefault;
}
float Bounciness(const Collider2D& c) {
    const float b = c.sharedMaterial() ? c.sharedMaterial()->bounciness : 0.0f;
    return std::isfinite(b) ? std::max(b, 0.0f) : 0.0f;  // the default material's too
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}
}  // namespace

// Box2D calls both from inside b2World::Step (world locked): they only record.
class PhysicsWorld::Listener final : public b2ContactListener, public b2ContactFilter {
public:
    explicit Listener(PhysicsWorld& world) : world_(world) {}

    void BeginContact(b2Contact* contact) override { world_.Record(contact, true); }
    void EndContact(b2Contact* contact) override { world_.Record(contact, false); }

    // Box2D's filter bits are 16 wide; the 32-layer matrix is asked here instead.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Collider2D* ca = ColliderOf(a);
        const Collider2D* cb = ColliderOf(b);
        if (!ca || !cb) return false;
        const int la = ca->entity().layer(), lb = cb->entity().layer();
        return (world_.system_->masks[static_cast<std::size_t>(la)] >> lb) & 1u;
    }

private:
    PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld& Scene::physics() {
    if (!physics_) physics_ = std::make_shared<PhysicsWorld>();
    return *physics_;
}

PhysicsWorld::~PhysicsWorld() {
    life_.reset();
    // Whatever is still registered belongs to entities that moved to another scene before this
    // world noticed: they go to their new world without fixtures.
    std::vector<Collider2D*> colliders = std::move(colliders_);
    watch_.clear();
    std::vector<Rigidbody2D*> bodies = std::move(bodies_);
    for (Collider2D* c : colliders) {
        c->world_ = nullptr;
        c->body_ = nullptr;
        c->fixtures_.clear();
        c->pieces_.clear();
        c->dirty_ = false;
    }
    for (Rigidbody2D* rb : bodies) {
        if (rb->body_) {
            rb->velocity_ = FromB2(rb->body_->GetLinearVelocity());
            rb->angularVelocity_ = rb->body_->GetAngularVelocity() * Mathf::Rad2Deg;
        }
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->colliders_.clear();
    }
    world_.reset();
    if (system_) system_->RemoveWorld(*this);
    for (Rigidbody2D* rb : bodies)
        if (PhysicsWorld& to = rb->entity().scene().physics(); &to != this) to.AddBody(*rb);
    for (Collider2D* c : colliders)
        if (PhysicsWorld& to = c->entity().scene().physics(); &to != this) to.AddCollider(*c);
}

PhysicsSystem& PhysicsWorld::System() {
    if (!system_) {
        system_ = &PhysicsSystem::Get();
        system_->AddWorld(*this);
        matrixVersion_ = system_->matrixVersion;
    }
    return *system_;
}

void PhysicsWorld::EnsureWorld() {
    System();
    if (world_) return;
    world_ = std::make_unique<b2World>(ToB2(system_->gravity));
    listener_ = std::make_unique<Listener>(*this);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    b2BodyDef def;  // static, at the origin: its fixtures are in world coordinates
    staticBody_ = world_->CreateBody(&def);
}

// ---- Membership ----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider2D& c) {
    if (c.world_ == this) return;
    if (c.world_) c.world_->RemoveCollider(c);
    EnsureWorld();
    c.world_ = this;
    c.order_ = system_->nextOrder++;
    c.layer_ = c.entity().layer();
    c.remake_ = true;
    c.dirty_ = false;
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    watch_.push_back({&c.transform(), 0});
    MarkDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
    if (c.world_ != this) return;
    DestroyFixtures(c);  // ends its contacts now: the exits go out with the next step
    if (c.body_) Erase(c.body_->colliders_, &c);
    c.body_ = nullptr;
    colliders_.erase(colliders_.begin() + static_cast<std::ptrdiff_t>(c.slot_));
    watch_.erase(watch_.begin() + static_cast<std::ptrdiff_t>(c.slot_));
    for (std::size_t i = c.slot_; i < colliders_.size(); ++i)
        colliders_[i]->slot_ = i;
    if (c.dirty_) Erase(dirty_, &c);
    Erase(movedColliders_, &c);
    c.dirty_ = false;
    c.pieces_.clear();
    c.world_ = nullptr;
}

void PhysicsWorld::MarkDirty(Collider2D& c) {
    if (c.dirty_ || c.world_ != this) return;
    c.dirty_ = true;
    dirty_.push_back(&c);
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    if (rb.world_ == this) return;
    if (rb.world_) rb.world_->RemoveBody(rb);
    EnsureWorld();
    rb.world_ = this;
    bodies_.push_back(&rb);
    // Colliders below it that sit on another body (or the static one) come over at the next step.
    for (Collider2D* c : rb.entity().GetComponentsInChildren<Collider2D>())
        MarkDirty(*c);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    if (rb.world_ != this) return;
    const std::vector<Collider2D*> attached = std::move(rb.colliders_);
    rb.colliders_.clear();
    for (Collider2D* c : attached) {
        DestroyFixtures(*c);
        c->body_ = nullptr;
        MarkDirty(*c);  // it finds its next body (or the static one) at the next step
    }
    if (rb.body_) {
        rb.velocity_ = FromB2(rb.body_->GetLinearVelocity());
        rb.angularVelocity_ = rb.body_->GetAngularVelocity() * Mathf::Rad2Deg;
        world_->DestroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    Erase(bodies_, &rb);
    Erase(movedBodies_, &rb);
    rb.world_ = nullptr;
}

void PhysicsWorld::MigrateMoved() {
    movedColliders_.clear();
    movedBodies_.clear();
    for (Collider2D* c : colliders_)
        if (&c->entity().scene().physics() != this) movedColliders_.push_back(c);
    for (Rigidbody2D* rb : bodies_)
        if (&rb->entity().scene().physics() != this) movedBodies_.push_back(rb);
    // Colliders first, so that a moving body takes no fixtures with it.
    while (!movedColliders_.empty()) {
        Collider2D* c = movedColliders_.front();
        movedColliders_.erase(movedColliders_.begin());
        c->entity().scene().physics().AddCollider(*c);
    }
    while (!movedBodies_.empty()) {
        Rigidbody2D* rb = movedBodies_.front();
        movedBodies_.erase(movedBodies_.begin());
        rb->entity().scene().physics().AddBody(*rb);
    }
}

// ---- Sync: transforms and changes into Box2D -------------------------------------------------

void PhysicsWorld::Sync() {
    System().SyncMembership();
    if (!world_) return;  // nothing has ever joined
    if (matrixVersion_ != system_->matrixVersion) {
        matrixVersion_ = system_->matrixVersion;
        for (Collider2D* c : colliders_)
            for (b2Fixture* f : c->fixtures_)
                f->Refilter();
    }

    bool moved = false;
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->body_) {
            CreateBody(*rb);
            continue;
        }
        const uint64_t version = rb->transform().version();
        if (version == rb->version_) continue;
        if (&rb->entity().scene().physics() != this) {
            moved = true;  // reparented into another scene
            continue;
        }
        TeleportBody(*rb, version);
    }

    // Walking every collider costs more than Box2D's own step on a quiet board: only when some
    // transform somewhere changed since this world last looked.
    const uint64_t latest = Transform::latestVersion();
    if (latest != seenVersion_) {
        seenVersion_ = latest;
        const std::size_t n = watch_.size();
        for (std::size_t i = 0; i < n; ++i) {
            // The transforms are spread over the heap: ask for them a few colliders ahead.
            if (i + 8 < n) __builtin_prefetch(watch_[i + 8].transform);
            if (watch_[i].transform->version() != watch_[i].version) MarkDirty(*colliders_[i]);
        }
    }
    // New pairs are filtered with the layers of the moment; pairs Box2D already has are checked
    // here, so that a collider that changed layer leaves the contacts it no longer makes.
    for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext())
        for (b2Fixture* f : {k->GetFixtureA(), k->GetFixtureB()})
            if (Collider2D* c = ColliderOf(f); c && c->entity().layer() != c->layer_) {
                c->layer_ = c->entity().layer();
                for (b2Fixture* own : c->fixtures_)
                    own->Refilter();
            }
    for (std::size_t i = 0; i < dirty_.size(); ++i) {  // by index: safe should a rebuild queue more
        Collider2D* c = dirty_[i];
        c->dirty_ = false;
        if (&c->entity().scene().physics() != this) {
            moved = true;
            continue;
        }
        Rebuild(*c);
    }
    dirty_.clear();
    if (moved) MigrateMoved();

    if (resyncStatic_) {
        // Shapes edited in place on the shared body: this refreshes their broad-phase boxes.
        staticBody_->SetTransform(b2Vec2_zero, 0.0f);
        resyncStatic_ = false;
    }
    for (Rigidbody2D* rb : bodies_)
        if (rb->massDirty_ && rb->body_) FixMass(*rb);
}

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
    const Transform& t = rb.transform();
    const Vec3 position = t.position();
    const float angle = t.eulerAngles().z * Mathf::Deg2Rad;
    b2BodyDef def;
    def.type = ToB2(rb.type_);
    if (Usable(position.xy()) && std::isfinite(angle)) {
        def.position = ToB2(position.xy());
        def.angle = angle;
    }
    def.linearVelocity = ToB2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_ * Mathf::Deg2Rad;
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.gravityScale = rb.gravityScale_;
    def.fixedRotation = rb.freezeRotation_;
    def.bullet = rb.detection_ == CollisionDetectionMode2D::Continuous;
    def.enabled = rb.simulated_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_->CreateBody(&def);
    rb.version_ = t.version();
    rb.lastPosition_ = FromB2(def.position);
    rb.lastAngle_ = def.angle;
    rb.massDirty_ = true;
}

void PhysicsWorld::TeleportBody(Rigidbody2D& rb, uint64_t version) {
    rb.version_ = version;
    const Transform& t = rb.transform();
    const Vec2 position = t.position().xy();
    const float angle = t.eulerAngles().z * Mathf::Deg2Rad;
    if (!Usable(position) || !std::isfinite(angle)) return;
    rb.body_->SetTransform(ToB2(position), angle);
    // A sleeping body would not notice what it was moved into.
    if (rb.body_->GetType() != b2_staticBody) rb.body_->SetAwake(true);
    rb.lastPosition_ = position;
    rb.lastAngle_ = angle;
}

void PhysicsWorld::FixMass(Rigidbody2D& rb) {
    rb.massDirty_ = false;
    b2Body* body = rb.body_;
    if (body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();  // from the densities
    if (rb.useAutoMass_) return;
    b2MassData data;
    body->GetMassData(&data);
    // Keep the shape's inertia about its centre, scaled to the mass asked for.
    const float c2 = b2Dot(data.center, data.center);
    const float centred = data.I - data.mass * c2;
    const float k = rb.mass_ / data.mass;
    data.mass = rb.mass_;
    data.I = centred > 0.0f ? centred * k + data.mass * c2 : 0.0f;
    if (!(data.I - data.mass * c2 > 0.0f))
        data.I = 0.0f;  // Box2D asserts on a non-positive inertia
    body->SetMassData(&data);
}

Rigidbody2D* PhysicsWorld::FindBody(const Collider2D& c) const {
    if (c.body_ && &c.body_->entity() == &c.entity() && c.body_->IsActiveAndEnabled())
        return c.body_;
    for (const Entity* e = &c.entity(); e; e = e->parent())
        for (const auto& component : e->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(component.get());
                rb && rb->IsActiveAndEnabled())
                return rb;
    return nullptr;
}

void PhysicsWorld::Attach(Collider2D& c, Rigidbody2D* rb) {
    if (c.body_ == rb) return;
    DestroyFixtures(c);
    if (c.body_) Erase(c.body_->colliders_, &c);
    c.body_ = rb;
    if (rb) rb->colliders_.push_back(&c);
}

void PhysicsWorld::Rebuild(Collider2D& c) {
    const Transform& t = c.transform();
    watch_[c.slot_].version = t.version();
    c.layer_ = c.entity().layer();
    Rigidbody2D* rb = FindBody(c);
    if (rb && rb->world_ != this) {
        // Its body is still in another world (on its way here): no shape until it arrives.
        Attach(c, nullptr);
        DestroyFixtures(c);
        return;
    }
    Attach(c, rb);
    if (rb && !rb->body_) CreateBody(*rb);

    // The shape in its body's space: straight from the local one when both share the entity.
    const Vec3 scale = t.lossyScale();
    float angle = 0.0f;
    Vec2 move{};
    if (!rb || &rb->entity() != &c.entity()) {
        move = t.position().xy();
        angle = t.eulerAngles().z * Mathf::Deg2Rad;
        if (rb) {
            const Transform& bt = rb->transform();
            const float bodyAngle = bt.eulerAngles().z * Mathf::Deg2Rad;
            const Vec2 d = move - bt.position().xy();
            const float bc = std::cos(bodyAngle), bs = std::sin(bodyAngle);
            move = {d.x * bc + d.y * bs, -d.x * bs + d.y * bc};
            angle -= bodyAngle;
        }
    }
    scratch_.clear();
    Collider2D::ShapeBuilder builder(scratch_, {scale.x, scale.y}, c.offset_, std::cos(angle),
                                     std::sin(angle), move);
    c.BuildShape(builder);

    if (!c.remake_ && scratch_ == c.pieces_ && c.fixtures_.size() == c.pieces_.size()) {
        ApplyMaterial(c);
        return;
    }
    if (c.remake_ || !UpdateFixturesInPlace(c)) {
        DestroyFixtures(c);
        c.pieces_ = scratch_;
        CreateFixtures(c);
    } else {
        ApplyMaterial(c);
    }
    c.remake_ = false;
}

void PhysicsWorld::DestroyFixtures(Collider2D& c) {
    if (c.fixtures_.empty()) return;
    b2Body* body = c.fixtures_.front()->GetBody();
    for (b2Fixture* f : c.fixtures_)
        body->DestroyFixture(f);
    c.fixtures_.clear();
    c.pieces_.clear();
    if (c.body_) c.body_->massDirty_ = true;
}

void PhysicsWorld::CreateFixtures(Collider2D& c) {
    b2Body* body = c.body_ ? c.body_->body_ : staticBody_;
    c.multi_ = c.pieces_.size() > 1;
    b2FixtureDef def;
    def.friction = Friction(c);
    def.restitution = Bounciness(c);
    def.density = c.density_;
    def.isSensor = c.isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (const Collider2D::Piece& piece : c.pieces_) {
        b2CircleShape circle;
        b2PolygonShape polygon;
        if (piece.count == 0) {
            circle.m_p = ToB2(piece.points[0]);
            circle.m_radius = piece.radius;
            def.shape = &circle;
        } else {
            polygon = PolygonOf(piece.points.data(), piece.count);
            def.shape = &polygon;
        }
        c.fixtures_.push_back(body->CreateFixture(&def));
    }
    if (c.body_) c.body_->massDirty_ = true;
}

bool PhysicsWorld::UpdateFixturesInPlace(Collider2D& c) {
    // Editing shapes keeps their contacts going: a growing peg is not left and met again.
    // Box2D allows it as long as the number of points stays.
    if (c.fixtures_.empty() || c.fixtures_.size() != scratch_.size()) return false;
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const Collider2D::Piece& piece = scratch_[i];
        const b2Shape* shape = c.fixtures_[i]->GetShape();
        if ((piece.count == 0) != (shape->GetType() == b2Shape::e_circle)) return false;
        if (piece.count != 0 && static_cast<const b2PolygonShape*>(shape)->m_count !=
                                    PolygonOf(piece.points.data(), piece.count).m_count)
            return false;
    }
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const Collider2D::Piece& piece = scratch_[i];
        b2Shape* shape = c.fixtures_[i]->GetShape();
        if (piece.count == 0) {
            auto* circle = static_cast<b2CircleShape*>(shape);
            circle->m_p = ToB2(piece.points[0]);
            circle->m_radius = piece.radius;
        } else {
            *static_cast<b2PolygonShape*>(shape) = PolygonOf(piece.points.data(), piece.count);
        }
    }
    b2Body* body = c.fixtures_.front()->GetBody();
    if (body == staticBody_) {
        resyncStatic_ = true;
    } else {
        body->SetTransform(body->GetPosition(), body->GetAngle());
        if (c.body_) c.body_->massDirty_ = true;
    }
    c.pieces_ = scratch_;
    return true;
}

void PhysicsWorld::ApplyMaterial(Collider2D& c) {
    const float friction = Friction(c), bounciness = Bounciness(c);
    for (b2Fixture* f : c.fixtures_) {
        f->SetFriction(friction);
        f->SetRestitution(bounciness);
        if (f->GetDensity() != c.density_) {
            f->SetDensity(c.density_);
            if (c.body_) c.body_->massDirty_ = true;
        }
    }
}

// ---- Step ----------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    Sync();
    if (!world_) return;
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->hasForce_) continue;
        b2Body* body = rb->body_;
        if (body && body->GetType() == b2_dynamicBody && body->IsEnabled())
            body->ApplyForceToCenter(ToB2(rb->force_), true);  // cleared by Box2D after the step
        rb->force_ = {};
        rb->hasForce_ = false;
    }
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    ReadBack();
    Deliver();
}

void PhysicsWorld::ReadBack() {
    for (Rigidbody2D* rb : bodies_) {
        const b2Body* body = rb->body_;
        if (!body || body->GetType() == b2_staticBody) continue;
        const Vec2 position = FromB2(body->GetPosition());
        const float angle = body->GetAngle();
        if (position == rb->lastPosition_ && angle == rb->lastAngle_) continue;
        Transform& t = rb->transform();
        if (position != rb->lastPosition_) t.SetPosition({position, t.position().z});
        if (angle != rb->lastAngle_) {
            const Vec3 e = t.eulerAngles();
            t.SetEulerAngles({e.x, e.y, angle * Mathf::Rad2Deg});
        }
        rb->lastPosition_ = position;
        rb->lastAngle_ = angle;
        // What we wrote is no change to take back into Box2D. Colliders on children keep their
        // place on the body, so they need no look either.
        rb->version_ = t.version();
        for (Collider2D* c : rb->colliders_)
            if (&c->entity() == &rb->entity()) watch_[c->slot_].version = rb->version_;
    }
    seenVersion_ = Transform::latestVersion();
}

// ---- Contacts ------------------------------------------------------------------------------

void PhysicsWorld::Record(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb) return;
    if (ca->multi_ || cb->multi_) {
        // One message per collider pair, however many of their pieces touch.
        auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const PairCount& p) {
            return (p.a == ca && p.b == cb) || (p.a == cb && p.b == ca);
        });
        if (begin) {
            if (it != pairs_.end()) {
                ++it->count;
                return;
            }
            pairs_.push_back({ca, cb, 1});
        } else {
            if (it == pairs_.end()) return;
            if (--it->count > 0) return;
            pairs_.erase(it);
        }
    }

    const b2Body* ba = fa->GetBody();
    const b2Body* bb = fb->GetBody();
    Event e;
    e.begin = begin;
    e.sensor = fa->IsSensor() || fb->IsSensor();
    if (begin && !e.sensor) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        e.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        for (int i = 0; i < e.pointCount; ++i)
            e.points[i] = FromB2(manifold.points[i]);
        e.normal = FromB2(manifold.normal);
        const b2Vec2 at = e.pointCount > 0 ? manifold.points[0] : ba->GetWorldCenter();
        e.firstVelocity = FromB2(ba->GetLinearVelocityFromWorldPoint(at));
        e.secondVelocity = FromB2(bb->GetLinearVelocityFromWorldPoint(at));
    }
    // The static or kinematic side hears first (a peg scores before the ball reacts).
    if (ba->GetType() == b2_dynamicBody && bb->GetType() != b2_dynamicBody) {
        std::swap(ca, cb);
        std::swap(e.firstVelocity, e.secondVelocity);
        e.normal = -e.normal;
    }
    e.first = Ref<Collider2D>(ca);
    e.second = Ref<Collider2D>(cb);
    events_.push_back(std::move(e));
}

void PhysicsWorld::Deliver() {
    if (events_.empty()) return;
    // Handlers may end contacts (disable, destroy): those go out with the next step.
    std::vector<Event> batch = std::move(events_);
    events_ = std::move(spareEvents_);
    events_.clear();
    const std::weak_ptr<char> alive = life_;
    for (const Event& e : batch) {
        // The Refs go empty with their colliders, so nothing reaches a scene unloaded meanwhile.
        if (Collider2D* a = e.first.get(); a && e.second) DeliverTo(*a, *e.second.get(), e, true);
        if (Collider2D* b = e.second.get(); b && e.first) DeliverTo(*b, *e.first.get(), e, false);
        if (alive.expired()) return;  // this world went with its scene: touch nothing of it
    }
    batch.clear();
    spareEvents_ = std::move(batch);
}

void PhysicsWorld::DeliverTo(Collider2D& receiver, Collider2D& other, const Event& e,
                             bool isFirst) {
    Collision2D collision;
    if (!e.sensor) {
        collision.collider = &other;
        collision.ownCollider = &receiver;
        collision.entity = &other.entity();
        collision.rigidbody = other.body_;
        if (e.begin) {
            collision.pointCount = e.pointCount;
            collision.points = {e.points[0], e.points[1]};
            collision.normal = isFirst ? -e.normal : e.normal;
            collision.relativeVelocity =
                isFirst ? e.secondVelocity - e.firstVelocity : e.firstVelocity - e.secondVelocity;
        }
    }
    const Ref<Collider2D>& self = isFirst ? e.first : e.second;
    const Ref<Collider2D>& them = isFirst ? e.second : e.first;
    // While a component lives, so does its entity: the colliders' Refs guard both entities.
    const Ref<Rigidbody2D> body = receiver.body_ && &receiver.body_->entity() != &receiver.entity()
                                      ? Ref<Rigidbody2D>(receiver.body_)
                                      : Ref<Rigidbody2D>();

    // Re-checked before every call: a handler may deactivate, destroy or unload anything.
    auto send = [&](Entity& entity, const Ref<Collider2D>& owner) {
        for (std::size_t k = 0;; ++k) {
            if (!owner || !them) return;
            if (!entity.activeInHierarchy() || entity.IsDestroyQueued()) return;
            const auto& components = entity.components();
            if (k >= components.size()) return;
            Component* component = components[k].get();
            if (!component->IsActiveAndEnabled()) continue;
            if (e.sensor) {
                if (e.begin)
                    component->OnTriggerEnter2D(*them.get());
                else
                    component->OnTriggerExit2D(*them.get());
            } else {
                if (e.begin)
                    component->OnCollisionEnter2D(collision);
                else
                    component->OnCollisionExit2D(collision);
            }
        }
    };
    send(receiver.entity(), self);
    if (Rigidbody2D* rb = body.get(); rb && self) send(rb->entity(), self);
}

// ---- Queries -------------------------------------------------------------------------------

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) {
    if (!Usable(point)) return nullptr;
    Sync();
    if (!world_) return nullptr;
    struct Query final : b2QueryCallback {
        b2Vec2 point;
        uint32_t mask;
        Collider2D* best = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = ColliderOf(fixture);
            if (c && ((mask >> c->entity().layer()) & 1u) && (!best || c->order_ < best->order_) &&
                fixture->TestPoint(point))
                best = c;
            return true;
        }
    } query;
    query.point = ToB2(point);
    query.mask = layerMask;
    b2AABB box;
    box.lowerBound = {point.x - 1e-4f, point.y - 1e-4f};
    box.upperBound = {point.x + 1e-4f, point.y + 1e-4f};
    world_->QueryAABB(&query, box);
    return query.best;
}

}  // namespace hexpeg::platform
