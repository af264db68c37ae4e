// Physics: the trajectory prediction (150 steps of a small world) and one fixed step of a full
// board, through the engine and, as the baseline, through plain Box2D doing the same work.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

using namespace hexpeg::platform;

// Builds one board twice, as fixtures of a plain Box2D world in RawBoard and as entities with
// colliders in EngineBoard, both from the same Pegs, kWalls and HexCentres. Each benchmark sets
// its board up untimed, then has Shoot put the ball back at the start with a fresh push and steps
// the world. The prediction pair times 150 steps without tiles, the full-world ones a single step
// with tiles and a new shot every 150. The ball's size, friction, bounce and mass are set on both
// sides, so change them together or the times stop being comparable.
constexpr float kDt = 0.02f;
constexpr float kBallRadius = 0.15f;
constexpr float kPegRadius = 0.15f;
constexpr float kBounciness = 0.5f;
const Vec2 kBallStart{0.05f, 4.2f};
const Vec2 kShot{-110.0f, -380.0f};  // newtons on a 1 kg ball over one step: about 8 units/s

// The board: 110 pegs over a 6.75 × 9 area, every fifth a 0.6 × 0.15 brick, turned by row.
struct PegSpot {
    Vec2 at;
    bool brick;
    float degrees;
};
std::vector<PegSpot> Pegs() {
    std::vector<PegSpot> out;
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 10; ++col) {
            // Odd rows shift right by 0.3, nearly half the 0.65 pitch, so pegs sit under the gaps
            // of the row above; x runs from -3.0 to 3.15.
            const float x = -3.0f + col * 0.65f + (row % 2) * 0.3f;
            const float y = 3.6f - row * 0.75f;
            // Ten per row is a multiple of five, so the bricks fall in columns 2 and 7 of every
            // row: 22 bricks and 88 round pegs.
            const bool brick = (row * 10 + col) % 5 == 2;
            // Bricks turn by -20, -5, 10 and 25 degrees as the row goes through its cycle of four;
            // a round peg keeps 0.
            out.push_back({{x, y}, brick, brick ? 15.0f * (row % 4) - 20.0f : 0.0f});
        }
    return out;
}
struct WallSpot {
    Vec2 at;
    Vec2 size;
};
// Left, right and top, with inner faces at x = ±3.375 and y = 4.5. There is no floor, so a ball
// that gets past the pegs falls out of the board until the next Shoot.
const WallSpot kWalls[3] = {
    {{-3.475f, 0.0f}, {0.2f, 9.0f}}, {{3.475f, 0.0f}, {0.2f, 9.0f}}, {{0.0f, 4.6f}, {6.95f, 0.2f}}};

// 300 hexagonal tiles, 15 columns by 20 rows, interlocked like the match's field.
std::vector<Vec2> HexCentres() {
    std::vector<Vec2> out;
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 20; ++j)
            out.push_back({-3.2f + i * 0.45f, 4.2f - j * 0.44f - (i % 2 ? 0.0f : 0.22f)});
    return out;
}
std::vector<Vec2> Hexagon(float radius) {
    std::vector<Vec2> points;
    for (int k = 0; k < 6; ++k) {
        const float a = Mathf::PI / 3.0f * k;
        points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

// ---- Plain Box2D -----------------------------------------------------------------------------

struct CountBegins final : b2ContactListener {
    int begins = 0;
    // Box2D calls this once when two fixtures start to touch, sensors included, and not again
    // while they stay in touch.
    void BeginContact(b2Contact*) override { ++begins; }
};

struct RawBoard {
    b2World world{b2Vec2(0.0f, -9.81f)};
    CountBegins listener;
    b2Body* ball = nullptr;

    explicit RawBoard(bool withTiles) {
        world.SetContactListener(&listener);
        b2BodyDef staticDef;
        b2Body* board = world.CreateBody(&staticDef);  // one body, as the engine does
        b2FixtureDef fd;
        // The one definition is reused for pegs and walls, with restitution left at 0: Box2D takes
        // the larger of two restitutions, so the ball's 0.5 decides the bounce.
        fd.friction = 0.4f;
        for (const PegSpot& p : Pegs()) {
            // Both shapes live outside the branches because fd.shape only points at one of them;
            // CreateFixture makes its own copy, so they may go after that call.
            b2CircleShape circle;
            b2PolygonShape box;
            if (p.brick) {
                // SetAsBox takes half sizes and radians, so a 0.6 × 0.15 brick is given as 0.3 and
                // 0.075. The body sits at the origin unturned, so local and world coordinates are
                // the same.
                box.SetAsBox(0.3f, 0.075f, b2Vec2(p.at.x, p.at.y), p.degrees * Mathf::Deg2Rad);
                fd.shape = &box;
            } else {
                circle.m_p.Set(p.at.x, p.at.y);
                circle.m_radius = kPegRadius;
                fd.shape = &circle;
            }
            board->CreateFixture(&fd);
        }
        for (const WallSpot& w : kWalls) {
            b2PolygonShape box;
            box.SetAsBox(w.size.x / 2, w.size.y / 2, b2Vec2(w.at.x, w.at.y), 0.0f);
            fd.shape = &box;
            board->CreateFixture(&fd);
        }
        if (withTiles) {
            const std::vector<Vec2> hex = Hexagon(0.25f);
            for (const Vec2 c : HexCentres()) {
                b2Vec2 points[6];
                for (int k = 0; k < 6; ++k)
                    points[k].Set(c.x + hex[k].x, c.y + hex[k].y);
                b2PolygonShape shape;
                shape.Set(points, 6);
                b2FixtureDef tile;
                tile.shape = &shape;
                // A sensor reports its contacts but never deflects the ball, like the trigger
                // tiles of EngineBoard.
                tile.isSensor = true;
                board->CreateFixture(&tile);
            }
        }
        b2BodyDef ballDef;
        ballDef.type = b2_dynamicBody;
        ballDef.bullet = true;
        ballDef.position.Set(kBallStart.x, kBallStart.y);
        ball = world.CreateBody(&ballDef);
        b2CircleShape shape;
        shape.m_radius = kBallRadius;
        b2FixtureDef ballFixture;
        ballFixture.shape = &shape;
        // Mass is density times area: the disc covers about 0.0707 square units, so the density
        // comes to about 14.1.
        ballFixture.density = 1.0f / (Mathf::PI * kBallRadius * kBallRadius);  // 1 kg
        ballFixture.friction = 0.4f;
        ballFixture.restitution = kBounciness;
        ball->CreateFixture(&ballFixture);
    }

    // Position and both velocities are reset first, so that nothing of the last flight carries
    // over. The force acts during the next Step only, since Box2D clears forces after each one.
    // The true wakes the ball, because a sleeping body ignores a force.
    void Shoot() {
        ball->SetTransform(b2Vec2(kBallStart.x, kBallStart.y), 0.0f);
        ball->SetLinearVelocity(b2Vec2_zero);
        ball->SetAngularVelocity(0.0f);
        ball->ApplyForceToCenter(b2Vec2(kShot.x, kShot.y), true);
    }
};

void BM_RawBox2DPrediction150(benchmark::State& state) {
    RawBoard board(false);
    for (auto _ : state) {
        board.Shoot();
        for (int i = 0; i < 150; ++i)
            board.world.Step(kDt, 8, 3);
        benchmark::DoNotOptimize(board.ball->GetPosition());
    }
    // The library calls this function again with other iteration counts, and each call has its own
    // board and a count from zero, so dividing by the iterations gives the contacts of one shot.
    state.counters["begins/iter"] =
        benchmark::Counter(board.listener.begins, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RawBox2DPrediction150)->Unit(benchmark::kMicrosecond);

// Reference for BM_EngineFixedStepFullWorld: the same board stepped by plain Box2D.
void BM_RawBox2DFixedStepFullWorld(benchmark::State& state) {
    RawBoard board(true);
    int step = 0;
    for (auto _ : state) {
        // Shoots at steps 0, 150, 300 and so on, so the average covers whole flights, from the
        // first pegs to the fall, instead of a ball long gone.
        if (step++ % 150 == 0) board.Shoot();
        board.world.Step(kDt, 8, 3);
    }
}
BENCHMARK(BM_RawBox2DFixedStepFullWorld)->Unit(benchmark::kMicrosecond);

// ---- Through the engine ----------------------------------------------------------------------

// What the prediction's dummy ball does with a contact: count it, keep the point and normal.
struct ContactCounter : Component {
    int contacts = 0;
    Vec2 point{};
    Vec2 normal{};
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++contacts;
        point = c.points[0];
        normal = c.normal;
    }
    // Tiles count too, but a trigger brings no contact data, so point and normal keep the last
    // solid hit.
    void OnTriggerEnter2D(Collider2D&) override { ++contacts; }
};
// Stands in for a peg's or tile's behaviour: it hears every message of its entity.
struct Listener : Component {
    int heard = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++heard; }
    void OnTriggerEnter2D(Collider2D&) override { ++heard; }
};

struct EngineBoard {
    // Members are initialised in the order they are declared: the engine must stay above scene so
    // that it is running when CreateScene is called.
    Engine engine;
    Scene& scene = SceneManager::CreateScene("Board");
    Entity* ball = nullptr;
    Rigidbody2D* body = nullptr;
    ContactCounter* counter = nullptr;

    explicit EngineBoard(bool withTiles) {
        for (const PegSpot& p : Pegs()) {
            Entity& peg = scene.CreateEntity("Peg");
            peg.transform().SetPosition({p.at, 0.0f});
            peg.transform().SetEulerAngles({0.0f, 0.0f, p.degrees});
            if (p.brick)
                peg.AddComponent<BoxCollider2D>().SetSize({0.6f, 0.15f});
            else
                peg.AddComponent<CircleCollider2D>().SetRadius(kPegRadius);
            // Pegs and tiles get a listener so that delivering the messages is part of the
            // measured time; the walls have none.
            peg.AddComponent<Listener>();
        }
        for (const WallSpot& w : kWalls) {
            Entity& wall = scene.CreateEntity("Wall");
            wall.transform().SetPosition({w.at, 0.0f});
            wall.AddComponent<BoxCollider2D>().SetSize(w.size);
        }
        if (withTiles) {
            Entity& field = scene.CreateEntity("HexManager");
            const std::vector<Vec2> hex = Hexagon(0.25f);
            for (const Vec2 c : HexCentres()) {
                Entity& tile = scene.CreateEntity("Hex", &field);
                // The field entity is never moved, so these local positions put the tiles where
                // RawBoard has them.
                tile.transform().SetLocalPosition({c, 0.0f});
                auto& shape = tile.AddComponent<PolygonCollider2D>();
                shape.SetPath(0, hex);
                shape.SetIsTrigger(true);
                tile.AddComponent<Listener>();
            }
        }
        ball = &scene.CreateEntity("Ball");
        ball->transform().SetPosition({kBallStart, 0.0f});
        auto& collider = ball->AddComponent<CircleCollider2D>();
        collider.SetRadius(kBallRadius);
        collider.SetSharedMaterial(
            std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.4f, kBounciness}));
        body = &ball->AddComponent<Rigidbody2D>();
        body->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
        body->SetMass(1.0f);
        // Matches the raw ball, whose angular damping stays at Box2D's default of 0.
        body->SetAngularDrag(0.0f);
        counter = &ball->AddComponent<ContactCounter>();
        scene.physics().Step(kDt);  // everything into Box2D once, as after a match's set-up
    }

    void Shoot() {
        ball->transform().SetPosition({kBallStart, 0.0f});
        body->SetVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
        body->AddForce(kShot);
    }
};

void BM_EnginePrediction150(benchmark::State& state) {
    EngineBoard board(false);
    PhysicsWorld& world = board.scene.physics();
    // The constructor has already stepped the world once, so whatever was counted by then is taken
    // off the figure.
    const int before = board.counter->contacts;
    for (auto _ : state) {
        board.Shoot();
        for (int i = 0; i < 150; ++i)
            world.Step(kDt);
        benchmark::DoNotOptimize(board.ball->transform().position());
    }
    state.counters["begins/iter"] =
        benchmark::Counter(board.counter->contacts - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EnginePrediction150)->Unit(benchmark::kMicrosecond);

void BM_EngineFixedStepFullWorld(benchmark::State& state) {
    EngineBoard board(true);
    PhysicsWorld& world = board.scene.physics();
    int step = 0;
    for (auto _ : state) {
        if (step++ % 150 == 0) board.Shoot();
        world.Step(kDt);
    }
}
BENCHMARK(BM_EngineFixedStepFullWorld)->Unit(benchmark::kMicrosecond);

// The same while something else in the scene moves every step (a tween, the HUD), so that
// every collider's transform must be looked at again.
void BM_EngineFixedStepFullWorldBusyScene(benchmark::State& state) {
    EngineBoard board(true);
    PhysicsWorld& world = board.scene.physics();
    Transform& label = board.scene.CreateEntity("Label").transform();
    int step = 0;
    for (auto _ : state) {
        if (step++ % 150 == 0) board.Shoot();
        // Each value differs from the one before (0.001, 0.002, up to 0.099, then 0), so no step
        // can pass as one without movement.
        label.SetLocalPosition({0.0f, 0.001f * (step % 100), 0.0f});
        world.Step(kDt);
    }
}
BENCHMARK(BM_EngineFixedStepFullWorldBusyScene)->Unit(benchmark::kMicrosecond);

}  // namespace
