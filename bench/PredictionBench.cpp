// The cannon's prediction on a real match board (seed 1, match 1, aimed straight down), and as
// its baseline plain Box2D flying the same dummy through copies of the same pegs and walls.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "board/Peg.h"
#include "board/PegManager.h"
#include "board/PegShapes.h"
#include "match/GameManager.h"
#include "match/VontraManager.h"
#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/tournament/TournamentPlatform.h"
#include "scenes/Scenes.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"
#include "shooting/DummyBall.h"

namespace {

using namespace hexpeg;
using namespace hexpeg::platform;

// The match as the autoplay starts it: Home, the lobby's Play, the set-up up to the first aim.
// One engine at a time runs in a process, so each benchmark run makes and ends its own.
struct MatchBoard {
    // Held by pointer so that the destructor can end the application at a chosen moment.
    std::unique_ptr<Application> app;
    // Not owned: it belongs to the running match and stays null when the match never gets that
    // far.
    Canon* canon = nullptr;

    MatchBoard() {
        Log::SetEcho(false);
        ApplicationOptions options;
        options.headless = true;
        options.noRender = true;
        options.settingsPath = ":memory:";
        app = std::make_unique<Application>(options);
        // Has to be in the settings before Home loads, so that whatever reads it on the way to the
        // match finds the tutorial done.
        Settings::SetInt("TutorialComplete", 1);
        TournamentPlatform::SetRunSeed(1);
        RegisterScenes();
        SceneManager::LoadScene("Home");
        app->RunFrames(2);
        if (VontraManager* vontra = VontraManager::Instance()) vontra->LaunchVontra();
        app->RunFrames(2);
        TournamentPlatform::Play();
        // Waits for the first aim one frame at a time, for 3000 frames at most, so a match that
        // hangs cannot hang the benchmark. The manager is looked up on each pass because it may
        // not exist yet.
        for (int f = 0; f < 3000; ++f) {
            const GameManager* gm = GameManager::Instance();
            if (gm && gm->currentGameState == GameState::AbleToShoot) break;
            app->RunFrames(1);
        }
        app->RunFrames(12);  // every peg at its full size
        canon = Canon::Instance();
        // With no turn, the launch direction, which is minus the cannon's up, points straight
        // down.
        if (canon) canon->transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    }
    // The application ends first, while the echo is still off, so its closing log lines stay out
    // of the benchmark's output.
    ~MatchBoard() {
        app.reset();
        Log::SetEcho(true);
    }
    // Check this before SetPowerUp or StepsTaken, as both use canon without a test of their own.
    bool ok() const { return canon && canon->dummyBall; }

    // Turning it on adds one turn only when there are none, so repeated calls do not pile up.
    // Turning it off takes turns away until none is left, which relies on each removal lowering
    // the count.
    void SetPowerUp(bool on) {
        if (on && canon->powerUpTurns == 0) canon->AddPowerUpTurns(1);
        while (!on && canon->powerUpTurns > 0)
            canon->RemovePowerUpTurns();
    }

    // Physics steps the last prediction took: every point before the last one that moved.
    int StepsTaken() const {
        const LineRenderer& line = *canon->lineRenderer;
        // Points after the end of the flight repeat the last position. For A, B, C, C, C the last
        // change is at index 2, which gives 3; a line that never moves gives 1.
        int last = 0;
        for (int i = 1; i < line.positionCount(); ++i)
            if (line.GetPosition(i) != line.GetPosition(i - 1)) last = i;
        return last + 1;
    }
};

// The board and the aim stay fixed, so every iteration repeats the same prediction. Only
// UpdatePrediction is timed; the counters are read after the loop and describe its last call.
void BM_UpdatePrediction(benchmark::State& state, bool powerUp) {
    MatchBoard board;
    if (!board.ok()) {
        state.SkipWithError("the match did not reach its first aim");
        return;
    }
    board.SetPowerUp(powerUp);
    for (auto _ : state)
        board.canon->UpdatePrediction();
    state.counters["steps"] = board.StepsTaken();
    state.counters["pegContacts"] = board.canon->dummyBallScript->numberOfPredictedCollisions;
}
BENCHMARK_CAPTURE(BM_UpdatePrediction, powerUp, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UpdatePrediction, normal, false)->Unit(benchmark::kMicrosecond);

// ---- Plain Box2D -----------------------------------------------------------------------------

struct RawShape {
    std::vector<b2Vec2> points;  // world units; empty for a circle
    b2Vec2 centre = b2Vec2(0.0f, 0.0f);
    float radius = 0.0f;
    // Becomes the fixture's user data, by which CountPegContacts tells pegs from walls.
    bool peg = true;
};

// What the raw world needs of the match: the board's shapes, the launch and the step count.
struct BoardCopy {
    std::vector<RawShape> shapes;
    b2Vec2 muzzle = b2Vec2(0.0f, 0.0f);
    b2Vec2 force = b2Vec2(0.0f, 0.0f);
    // These values stand when the match's ball has no circle collider, material or body to read
    // them from.
    float ballRadius = kBallRadius;
    float friction = 0.4f, bounciness = 0.0f, drag = 0.0f;
    int steps = 0;
};

// Scales, then turns, then moves; turning before an uneven scale would skew the shape. Local (1,
// 0) with scale (2, 1), 90 degrees and at (3, 4) becomes (2, 0), then (0, 2), then (3, 6).
b2Vec2 Place(Vec2 local, Vec2 scale, float degrees, Vec2 at) {
    const float a = degrees * Mathf::Deg2Rad;
    const float x = local.x * scale.x, y = local.y * scale.y;
    return {at.x + x * std::cos(a) - y * std::sin(a), at.y + x * std::sin(a) + y * std::cos(a)};
}

// Plays a match up to its first aim, copies plain numbers out of it and lets MatchBoard end it on
// return. Nothing in the result points into the engine, so it outlives the match. Empty when the
// match did not start.
std::optional<BoardCopy> CopyMatchBoard() {
    MatchBoard board;
    if (!board.ok()) return std::nullopt;
    Canon& canon = *board.canon;
    BoardCopy copy;
    // The power-up has to be on before the prediction, so that the step count is that of the
    // powerUp variant above.
    board.SetPowerUp(true);
    canon.UpdatePrediction();
    // Read only after UpdatePrediction, since the count comes from the line it has just drawn.
    copy.steps = board.StepsTaken();
    const Vec3 muzzle = canon.shootTrans->position();
    copy.muzzle = {muzzle.x, muzzle.y};
    const Vec2 force = -canon.transform().up() * canon.shootForce;
    copy.force = {force.x, force.y};
    if (const Ball* ball = canon.ball.get()) {
        const auto* circle = ball->entity().GetComponent<CircleCollider2D>();
        if (circle) {
            copy.ballRadius = circle->radius();
            if (circle->sharedMaterial()) {
                copy.friction = circle->sharedMaterial()->friction;
                copy.bounciness = circle->sharedMaterial()->bounciness;
            }
        }
        if (const auto* body = ball->entity().GetComponent<Rigidbody2D>()) copy.drag = body->drag();
    }

    for (const Ref<Peg>& ref : canon.pegManager->pegs) {
        const Peg* peg = ref.get();
        // Pegs that are gone or switched off are left out of the copy.
        if (!peg || !peg->entity().activeInHierarchy()) continue;
        const Transform& t = peg->transform();
        const Vec2 at = t.position().xy();
        const float degrees = t.eulerAngles().z;
        // The stored scale is used instead of the transform's present one, so a change of size
        // under way does not leak into the copy.
        const Vec2 scale = peg->originalScale;
        const PegGeometry& g = PegShapes::Get(peg->pegShape);
        if (g.circle) {
            RawShape s;
            s.centre = {at.x, at.y};
            // A Box2D circle cannot be an ellipse, so the larger axis wins, and the absolute value
            // keeps a mirrored peg's radius positive: radius 0.5 with scale (-1, 0.8) stays 0.5.
            s.radius = g.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
            copy.shapes.push_back(s);
            continue;
        }
        // Box2D polygons must be convex, so a peg of several pieces becomes several shapes, and
        // the ball touching two of them counts as two contacts.
        for (const ShapePolygon& piece : g.convexPieces) {
            RawShape s;
            for (const ShapePoint& q : piece)
                s.points.push_back(Place({q.x, q.y}, scale, degrees, at));
            copy.shapes.push_back(s);
        }
    }
    for (const Ref<Entity>& wall : canon.walls) {
        const BoxCollider2D* box = wall ? wall->GetComponent<BoxCollider2D>() : nullptr;
        if (!box) continue;
        const Transform& t = wall->transform();
        const Vec2 h = box->size() * 0.5f;
        // The scale includes that of the parents, to go with the world position and angle passed
        // to Place.
        const Vec3 scale = t.lossyScale();
        RawShape s;
        s.peg = false;
        for (const Vec2 corner :
             {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
            s.points.push_back(
                Place(corner, {scale.x, scale.y}, t.eulerAngles().z, t.position().xy()));
        copy.shapes.push_back(s);
    }
    return copy;
}

// Counts peg contacts as the dummy does; pegs carry user data 1, walls 2.
struct CountPegContacts final : b2ContactListener {
    int contacts = 0;
    void BeginContact(b2Contact* c) override {
        // Box2D may hand the ball over as either fixture, so both sides are tested; the ball's own
        // user data stays 0 and never matches.
        if (c->GetFixtureA()->GetUserData().pointer == 1 ||
            c->GetFixtureB()->GetUserData().pointer == 1)
            ++contacts;
    }
};

void BM_RawBox2DPredictionBoard(benchmark::State& state) {
    // Static because the library calls this function several times while it looks for an iteration
    // count: the match is played once, and a failed copy is remembered as well.
    static const std::optional<BoardCopy> copy = CopyMatchBoard();
    if (!copy) {
        state.SkipWithError("the match did not reach its first aim");
        return;
    }
    b2World world(b2Vec2(0.0f, -9.81f));
    CountPegContacts listener;
    world.SetContactListener(&listener);
    b2BodyDef boardDef;
    b2Body* board = world.CreateBody(&boardDef);  // one static body, as the engine keeps them
    for (const RawShape& s : copy->shapes) {
        b2FixtureDef fd;
        fd.friction = 0.4f;
        fd.userData.pointer = s.peg ? 1 : 2;
        b2CircleShape circle;
        b2PolygonShape polygon;
        if (s.points.empty()) {
            circle.m_p = s.centre;
            circle.m_radius = s.radius;
            fd.shape = &circle;
        } else {
            // Set builds the convex hull and, by Box2D's default limit, takes at most 8 points,
            // which the copied pieces must respect.
            polygon.Set(s.points.data(), static_cast<int>(s.points.size()));
            fd.shape = &polygon;
        }
        board->CreateFixture(&fd);
    }
    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.bullet = true;
    ballDef.linearDamping = copy->drag;
    ballDef.angularDamping = 0.05f;
    b2Body* ball = world.CreateBody(&ballDef);
    b2CircleShape shape;
    shape.m_radius = copy->ballRadius;
    b2FixtureDef ballFixture;
    ballFixture.shape = &shape;
    // Worked out from the copied radius, so the mass stays at 1 and the copied force gives the
    // same speed at whatever size.
    ballFixture.density = 1.0f / (Mathf::PI * copy->ballRadius * copy->ballRadius);  // 1 kg
    ballFixture.friction = copy->friction;
    ballFixture.restitution = copy->bounciness;
    ball->CreateFixture(&ballFixture);

    const float dt = 0.02f;
    for (auto _ : state) {
        // The body was created at the origin; this puts it at the muzzle before the first step and
        // again before every later flight.
        ball->SetTransform(copy->muzzle, 0.0f);
        ball->SetLinearVelocity(b2Vec2_zero);
        ball->SetAngularVelocity(0.0f);
        ball->ApplyForceToCenter(copy->force, true);
        // Flies exactly as many steps as the match's own prediction took, so the two times cover
        // the same length of flight.
        for (int i = 0; i < copy->steps; ++i)
            world.Step(dt, 8, 3);
        benchmark::DoNotOptimize(ball->GetPosition());
    }
    state.counters["steps"] = copy->steps;
    state.counters["pegContacts/iter"] =
        benchmark::Counter(listener.contacts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RawBox2DPredictionBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
