// Contact and trigger messages: when they arrive, in which order, with what, and that handlers
// may change the world under them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

namespace hexpeg::platform::test_physics {
namespace {

using Log = std::vector<std::string>;

class PhysicsContactTest : public ::testing::Test, public PhysicsScene {};

TEST_F(PhysicsContactTest, BeginAndEndArriveBeforeStepReturnsStaticSideFirst) {
    // The ball joins first, so Box2D lists it first in the contact: the engine must reorder.
    Entity& ball = Ball("ball", {0.0f, 1.0f});
    auto bouncy = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.0f, 0.9f});
    ball.GetComponent<CircleCollider2D>()->SetSharedMaterial(bouncy);
    Peg("floor", {0.0f, -0.5f}, 0.6f);

    ASSERT_GT(StepUntil("ball.Enter(floor)"), 0);
    EXPECT_EQ(log, (Log{"floor.Enter(ball)", "ball.Enter(floor)"}));
    log.clear();
    ASSERT_GT(StepUntil("ball.Exit(floor)"), 0) << "the bounce ends the contact inside a step";
    EXPECT_EQ(log, (Log{"floor.Exit(ball)", "ball.Exit(floor)"}));
}

TEST_F(PhysicsContactTest, DisablingAColliderEndsItsContactsWithTheNextStep) {
    Entity& ball = Ball("ball", {0.0f, 0.5f});
    Entity& floor = Box("floor", {0.0f, 0.0f}, {4.0f, 0.2f});
    ASSERT_GT(StepUntil("ball.Enter(floor)"), 0);
    Steps(30);  // resting on it
    log.clear();

    floor.GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_TRUE(log.empty()) << "nothing is delivered outside a step";
    world.Step(0.02f);
    EXPECT_EQ(log, (Log{"floor.Exit(ball)", "ball.Exit(floor)"}));
    Steps(20);
    EXPECT_LT(ball.transform().position().y, -0.2f) << "the ball falls through the gap";
    EXPECT_EQ(log.size(), 2u);

    // Deactivating the entity: its own components hear nothing, the ball still hears the exit.
    log.clear();
    Entity& ledge = Box("ledge", {0.0f, -2.0f}, {4.0f, 0.2f});
    ASSERT_GT(StepUntil("ball.Enter(ledge)"), 0);
    log.clear();
    ledge.SetActive(false);
    world.Step(0.02f);
    EXPECT_EQ(log, (Log{"ball.Exit(ledge)"}));
}

TEST_F(PhysicsContactTest, BallPassesThroughAStaticTriggerAndBothHearIt) {
    Entity& ball = Ball("ball", {0.0f, 1.0f});
    Box("water", {0.0f, 0.0f}, {4.0f, 0.5f}, /*trigger=*/true);
    ASSERT_GT(StepUntil("ball.TriggerExit(water)"), 0);
    EXPECT_EQ(log, (Log{"water.TriggerEnter(ball)", "ball.TriggerEnter(water)",
                        "water.TriggerExit(ball)", "ball.TriggerExit(water)"}));
    EXPECT_LT(ball.transform().position().y, -0.25f);
    EXPECT_TRUE(ball.GetComponent<Recorder>()->enters.empty()) << "no solid contact";
}

TEST_F(PhysicsContactTest, FloatingTriggerBodyMeetsStaticTilesAlsoAfterSleepingAndMoving) {
    // A splash: a trigger on a dynamic body that gravity leaves alone, over static trigger tiles.
    Peg("tileA", {0.0f, 0.0f}, 0.2f, true);
    Peg("tileB", {0.5f, 0.0f}, 0.2f, true);
    Peg("tileC", {3.0f, 0.0f}, 0.2f, true);
    Entity& splash = Place("splash", {0.25f, 0.0f});
    auto& circle = splash.AddComponent<CircleCollider2D>();
    circle.SetRadius(0.3f);
    circle.SetIsTrigger(true);
    splash.AddComponent<Rigidbody2D>().SetGravityScale(0.0f);

    world.Step(0.02f);
    EXPECT_EQ(log, (Log{"tileA.TriggerEnter(splash)", "splash.TriggerEnter(tileA)",
                        "tileB.TriggerEnter(splash)", "splash.TriggerEnter(tileB)"}));
    Steps(60);  // long enough for Box2D to put the body to sleep
    EXPECT_EQ(splash.transform().position(), (Vec3{0.25f, 0.0f, 0.0f}));
    log.clear();

    splash.transform().SetPosition({3.0f, 0.1f, 0.0f});
    world.Step(0.02f);
    EXPECT_THAT(log, ::testing::UnorderedElementsAre(
                         "tileA.TriggerExit(splash)", "splash.TriggerExit(tileA)",
                         "tileB.TriggerExit(splash)", "splash.TriggerExit(tileB)",
                         "tileC.TriggerEnter(splash)", "splash.TriggerEnter(tileC)"));
}

TEST_F(PhysicsContactTest, BallLandingOnACircleGetsPointNormalAndVelocityAsItSeesThem) {
    Entity& ball = Ball("ball", {0.1f, 1.0f});
    Entity& peg = Peg("peg", {0.0f, 0.0f});
    ASSERT_GT(StepUntil("ball.Enter(peg)"), 0);

    const auto& seen = ball.GetComponent<Recorder>()->enters;
    const auto& pegSeen = peg.GetComponent<Recorder>()->enters;
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(pegSeen.size(), 1u);
    const Collision2D& c = seen[0];
    EXPECT_EQ(c.entity, &peg);
    EXPECT_EQ(c.ownCollider, ball.GetComponent<CircleCollider2D>());
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_EQ(c.pointCount, 1);
    // Touching when the centres are 0.3 apart: the normal leaves the peg toward the ball.
    const Vec2 expected = Vec2{0.1f, std::sqrt(0.09f - 0.01f)}.Normalized();
    EXPECT_NEAR(c.normal.x, expected.x, 0.02f);
    EXPECT_NEAR(c.normal.y, expected.y, 0.02f);
    EXPECT_NEAR(c.points[0].x, expected.x * 0.15f, 0.01f);
    EXPECT_NEAR(c.points[0].y, expected.y * 0.15f, 0.01f);
    EXPECT_GT(c.relativeVelocity.y, 2.0f) << "the peg comes up at the falling ball";

    const Collision2D& p = pegSeen[0];
    EXPECT_EQ(p.entity, &ball);
    EXPECT_EQ(p.rigidbody, ball.GetComponent<Rigidbody2D>());
    EXPECT_FLOAT_EQ(p.normal.x, -c.normal.x);
    EXPECT_FLOAT_EQ(p.normal.y, -c.normal.y);
    EXPECT_EQ(p.points[0], c.points[0]);
    EXPECT_FLOAT_EQ(p.relativeVelocity.y, -c.relativeVelocity.y);
}

TEST_F(PhysicsContactTest, PiecesOfOneColliderMeetABallAsOne) {
    // A floor of two convex pieces on one collider; the ball lands right on their seam.
    Entity& floor = Place("floor", {0.0f, 0.0f});
    auto& shape = floor.AddComponent<PolygonCollider2D>();
    shape.SetPath(0, {{-1.0f, -0.1f}, {0.0f, -0.1f}, {0.0f, 0.1f}, {-1.0f, 0.1f}});
    shape.SetPath(1, {{0.0f, -0.1f}, {1.0f, -0.1f}, {1.0f, 0.1f}, {0.0f, 0.1f}});
    Ball("ball", {0.0f, 0.6f});
    ASSERT_GT(StepUntil("ball.Enter(floor)"), 0);
    Steps(30);
    EXPECT_EQ(log, (Log{"floor.Enter(ball)", "ball.Enter(floor)"}));
    shape.SetEnabled(false);
    world.Step(0.02f);
    EXPECT_EQ(log, (Log{"floor.Enter(ball)", "ball.Enter(floor)", "floor.Exit(ball)",
                        "ball.Exit(floor)"}));
}

TEST_F(PhysicsContactTest, HandlersMayDestroyOrDeactivateWhatTheMessageIsAbout) {
    Entity& ball = Ball("ball", {0.0f, 0.6f});
    Entity& peg = Peg("peg", {0.0f, 0.0f});
    // The peg hears first: it destroys the ball, whose components must then hear nothing.
    peg.GetComponent<Recorder>()->onMessage = [&] { ball.Destroy(); };
    // A second recorder on the peg deactivates it: the third never hears the message.
    auto& second = peg.AddComponent<Recorder>();
    second.log = &log;
    second.onMessage = [&] { peg.SetActive(false); };
    peg.AddComponent<Recorder>().log = &log;

    ASSERT_GT(StepUntil("peg.Enter(ball)"), 0);
    EXPECT_EQ(log, (Log{"peg.Enter(ball)", "peg.Enter(ball)"}));
    app.Frames(1);  // the ball goes at the end of the frame; its contact ended with it
    peg.SetActive(true);
    log.clear();
    Steps(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsContactTest, HandlerUnloadingTheWorldsSceneMidDeliveryIsSafe) {
    SceneManager::Register("Empty", [](Scene&) {});
    Ball("ballA", {0.0f, 0.6f});
    Ball("ballB", {2.0f, 0.6f});
    Peg("pegA", {0.0f, 0.0f});
    Peg("pegB", {2.0f, 0.0f});
    int calls = 0;
    // Outside a frame a load replaces the scenes at once: the world goes while delivering.
    auto unload = [&] {
        ++calls;
        SceneManager::LoadScene("Empty");
    };
    scene.FindEntity("pegA")->GetComponent<Recorder>()->onMessage = unload;
    scene.FindEntity("pegB")->GetComponent<Recorder>()->onMessage = unload;
    PhysicsWorld* w = &world;
    for (int i = 0; i < 100 && calls == 0; ++i)
        w->Step(0.02f);
    EXPECT_EQ(calls, 1) << "no message after its world is gone";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Empty");
    app.Frames(3);
}

}  // namespace
}  // namespace hexpeg::platform::test_physics
