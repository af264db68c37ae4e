// Small physics scenes for the tests: balls, pegs and a recorder of contact messages.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestApp.h"

namespace hexpeg::platform::test_physics {

/// Writes "receiver.Kind(other)" for every message its entity gets; `onMessage` runs after.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::vector<Collision2D> enters;
    std::function<void()> onMessage;

    void Write(const char* kind, Collider2D& other) {
        if (log) log->push_back(entity().name() + "." + kind + "(" + other.entity().name() + ")");
        if (onMessage) onMessage();
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        enters.push_back(c);
        Write("Enter", *c.collider);
    }
    void OnCollisionExit2D(const Collision2D& c) override { Write("Exit", *c.collider); }
    void OnTriggerEnter2D(Collider2D& other) override { Write("TriggerEnter", other); }
    void OnTriggerExit2D(Collider2D& other) override { Write("TriggerExit", other); }
};

/// A headless application with one scene; tests step `world` by hand.
class PhysicsScene {
public:
    hexpeg::test::TestApp app;
    Scene& scene = SceneManager::CreateScene("T");
    PhysicsWorld& world = scene.physics();
    std::vector<std::string> log;

    Entity& Place(const std::string& name, Vec2 at) {
        Entity& e = scene.CreateEntity(name);
        e.transform().SetPosition({at, 0.0f});
        e.AddComponent<Recorder>().log = &log;
        return e;
    }
    /// A dynamic ball, continuous like the match ball.
    Entity& Ball(const std::string& name, Vec2 at, float radius = 0.15f) {
        Entity& e = Place(name, at);
        e.AddComponent<CircleCollider2D>().SetRadius(radius);
        auto& body = e.AddComponent<Rigidbody2D>();
        body.SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
        return e;
    }
    /// A static circle on the shared static body.
    Entity& Peg(const std::string& name, Vec2 at, float radius = 0.15f, bool trigger = false) {
        Entity& e = Place(name, at);
        auto& c = e.AddComponent<CircleCollider2D>();
        c.SetRadius(radius);
        c.SetIsTrigger(trigger);
        return e;
    }
    Entity& Box(const std::string& name, Vec2 at, Vec2 size, bool trigger = false) {
        Entity& e = Place(name, at);
        auto& c = e.AddComponent<BoxCollider2D>();
        c.SetSize(size);
        c.SetIsTrigger(trigger);
        return e;
    }
    /// Steps until the log holds `entry` (at most `maxSteps`); returns the steps taken, or -1.
    int StepUntil(const std::string& entry, int maxSteps = 200) {
        for (int i = 1; i <= maxSteps; ++i) {
            world.Step(0.02f);
            for (const auto& line : log)
                if (line == entry) return i;
        }
        return -1;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(0.02f);
    }
};

}  // namespace hexpeg::platform::test_physics
