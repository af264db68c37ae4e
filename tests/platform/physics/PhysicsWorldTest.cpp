// The world around the contacts: layers, colliders following their transforms, point queries,
// forces, who steps which world, and bit-identical runs.
#include <gtest/gtest.h>

#include <bit>

#include "PhysicsTestScene.h"

namespace hexpeg::platform::test_physics {
namespace {

using Log = std::vector<std::string>;

// Sets up small scenes, steps their physics by hand in steps of 0.02 s and checks the result
// through the message log, the transforms, the velocities or OverlapPoint. Tests on the fixture
// inherit one PhysicsScene, while those that loop over cases or compare runs build a new one for
// each, so that nothing carries over. Static colliders can be queried without a step, but contact
// messages are delivered only inside one, so a change to a layer, the matrix or a scene is
// followed by a step before the log is read.
class PhysicsWorldTest : public ::testing::Test, public PhysicsScene {};

// The expected answer `meet` is checked twice, against the matrix query and against a ball really
// dropped on a peg.
struct LayerCase {
    int ballLayer;
    int pegLayer;
    int ignoreA;  // -1: nothing ignored
    int ignoreB;
    bool meet;
};

TEST(PhysicsLayers, MatrixDecidesWhoMeets) {
    // The second and third rows name the same pair in both orders, as the matrix must be
    // symmetric. In the fourth, ignoring 3 and 4 must leave 3 and 5 alone.
    const LayerCase cases[] = {
        {0, 0, -1, -1, true},   {8, 9, 8, 9, false},     {8, 9, 9, 8, false},
        {3, 5, 3, 4, true},     {20, 25, 20, 25, false},  // above Box2D's 16 filter bits
        {20, 25, -1, -1, true}, {31, 31, 31, 31, false},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ballLayer << " vs " << c.pegLayer);
        // A new scene per case also starts with a new matrix: layers 20 and 25 are ignored in one
        // case and must meet in the next.
        PhysicsScene s;
        if (c.ignoreA >= 0) Physics2D::IgnoreLayerCollision(c.ignoreA, c.ignoreB);
        EXPECT_EQ(Physics2D::Collides(c.ballLayer, c.pegLayer), c.meet);
        s.Ball("ball", {0.0f, 0.6f}).SetLayer(c.ballLayer);
        s.Peg("peg", {0.0f, 0.0f}).SetLayer(c.pegLayer);
        // The ball touches after falling 0.3, from 0.6 to the sum of both radii, in about 0.25 s
        // or 13 steps. 60 steps are therefore ample, and the -1 of a timeout means they did not
        // meet.
        EXPECT_EQ(s.StepUntil("ball.Enter(peg)", 60) > 0, c.meet);
    }
}

TEST_F(PhysicsWorldTest, ChangingALayerOrTheMatrixRefiltersLiveContacts) {
    Entity& ball = Ball("ball", {0.0f, 0.5f});
    Box("floor", {0.0f, 0.0f}, {4.0f, 0.2f}).SetLayer(4);
    ASSERT_GT(StepUntil("ball.Enter(floor)"), 0);
    Physics2D::IgnoreLayerCollision(4, 6);
    Steps(10);
    EXPECT_EQ(log.size(), 2u) << "layers 0 and 4 still meet";

    // The pair becomes 4 and 6, which the matrix already ignores, so the next step must end a
    // contact that is still touching.
    ball.SetLayer(6);
    world.Step(0.02f);
    EXPECT_EQ(log.back(), "ball.Exit(floor)");
    Steps(20);
    // About 0.4 s of free fall takes the ball from its rest at 0.25 past the underside of the
    // floor at -0.1.
    EXPECT_LT(ball.transform().position().y, 0.0f);

    // The ball is clear of the floor by now, so allowing the pair again starts no new contact
    // there and the ledge is the next thing it meets.
    Physics2D::IgnoreLayerCollision(4, 6, false);
    Box("ledge", {0.0f, -2.0f}, {4.0f, 0.2f}).SetLayer(4);
    ASSERT_GT(StepUntil("ball.Enter(ledge)"), 0);
    Physics2D::IgnoreLayerCollision(4, 6);  // the matrix parts a pair already touching
    world.Step(0.02f);
    EXPECT_EQ(log.back(), "ball.Exit(ledge)");
}

TEST_F(PhysicsWorldTest, CollidersFollowTheirEntitysScaleGrowingFromZero) {
    Entity& peg = Peg("peg", {0.0f, 0.0f}, 0.5f);
    peg.transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    Entity& brick = Box("brick", {3.0f, 0.0f}, {1.0f, 0.5f});
    brick.transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(world.OverlapPoint({0.0f, 0.0f}), nullptr) << "no fixture while it has no size";
    EXPECT_EQ(world.OverlapPoint({3.0f, 0.0f}), nullptr);

    // A pop-in: the shapes grow with their transforms, step by step.
    for (float s = 0.1f; s <= 1.0f; s += 0.1f) {
        // Growth starts from a scale of zero, where the collider has no fixture, so the first pass
        // has to create one.
        peg.transform().SetLocalScale({s, s, 1.0f});
        brick.transform().SetLocalScale({s, s, 1.0f});
        world.Step(0.02f);
    }
    // Adding 0.1f repeatedly need not land on 1, so the final scale is set exactly. No step
    // follows, so the queries below must pick up the new transforms themselves.
    peg.transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    brick.transform().SetLocalScale({2.0f, 1.0f, 1.0f});
    // The brick is now 2 by 0.5 and upright around (3, 0): x runs from 2.75 to 3.25 and y from -1
    // to 1. The point (3.9, 0) would be inside it without the turn.
    brick.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    EXPECT_EQ(world.OverlapPoint({0.45f, 0.0f}), peg.GetComponent<Collider2D>());
    EXPECT_EQ(world.OverlapPoint({3.0f, 0.9f}), brick.GetComponent<Collider2D>())
        << "2 wide, turned upright";
    EXPECT_EQ(world.OverlapPoint({3.9f, 0.0f}), nullptr);
    const Bounds2D b = brick.GetComponent<Collider2D>()->bounds();
    EXPECT_NEAR(b.min.x, 2.75f, 1e-5f);
    EXPECT_NEAR(b.max.y, 1.0f, 1e-5f);

    // A ball resting on a floor that widens keeps its one contact.
    Entity& floor = Box("floor", {0.0f, -3.0f}, {1.0f, 0.2f});
    Ball("ball", {0.0f, -2.5f});
    ASSERT_GT(StepUntil("ball.Enter(floor)"), 0);
    // The floor widens from 1.1 to 2.0 under the resting ball. Resizing must not show up as an
    // exit followed by a new enter.
    for (int i = 1; i <= 10; ++i) {
        floor.transform().SetLocalScale({1.0f + 0.1f * i, 1.0f, 1.0f});
        world.Step(0.02f);
    }
    EXPECT_EQ(log, (Log{"floor.Enter(ball)", "ball.Enter(floor)"}));
}

TEST_F(PhysicsWorldTest, OverlapPointFindsTriggersAndPiecesHonouringTheLayerMask) {
    Entity& water = Box("water", {2.0f, 0.0f}, {1.0f, 1.0f}, /*trigger=*/true);
    water.SetLayer(4);
    // An L of two convex paths: the notch inside their hull is not part of it.
    Entity& l = Place("l", {-2.0f, 0.0f});
    auto& shape = l.AddComponent<PolygonCollider2D>();
    shape.SetPath(0, {{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 0.5f}, {0.0f, 0.5f}});
    shape.SetPath(1, {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.5f, 2.0f}, {0.0f, 2.0f}});

    Collider2D* waterCollider = water.GetComponent<Collider2D>();
    EXPECT_EQ(world.OverlapPoint({2.2f, 0.3f}), waterCollider);
    EXPECT_EQ(world.OverlapPoint({2.2f, 0.3f}, 1u << 4), waterCollider);
    // The mask has one bit per layer, so clearing bit 4 hides the water, and nothing else lies at
    // this point.
    EXPECT_EQ(world.OverlapPoint({2.2f, 0.3f}, ~(1u << 4)), nullptr);
    EXPECT_EQ(world.OverlapPoint({2.6f, 0.0f}), nullptr);
    EXPECT_EQ(world.OverlapPoint({-0.2f, 0.2f}), &shape);
    EXPECT_EQ(world.OverlapPoint({-1.8f, 1.8f}), &shape);
    // In the L's own coordinates this is (1, 1.2): inside the hull, whose slanted edge is x + y =
    // 2.5, but in neither path.
    EXPECT_EQ(world.OverlapPoint({-1.0f, 1.2f}), nullptr);

    // Where two overlap, the first to join the world answers.
    Box("cover", {2.0f, 0.0f}, {2.0f, 2.0f}, true);
    EXPECT_EQ(world.OverlapPoint({2.2f, 0.3f}), waterCollider);
}

TEST(PhysicsForces, AddForceActsOverExactlyTheNextStep) {
    // As a shot: the ball rests static, turns dynamic, and gets the force once.
    struct Case {
        float mass;
        float gravityScale;
    };
    for (const Case c : {Case{2.0f, 0.0f}, Case{0.5f, 1.0f}}) {
        SCOPED_TRACE(c.mass);
        PhysicsScene s;
        Entity& ball = s.Ball("ball", {0.0f, 0.0f});
        auto& body = *ball.GetComponent<Rigidbody2D>();
        body.SetBodyType(RigidbodyType2D::Static);
        body.SetMass(c.mass);
        body.SetGravityScale(c.gravityScale);
        // Steps taken while static must leave no trace; the mass set in that state must still
        // count once the body turns dynamic.
        s.Steps(2);
        body.SetBodyType(RigidbodyType2D::Dynamic);
        body.AddForce({10.0f, 20.0f});
        const float dt = 0.02f;
        const float g = c.gravityScale * -9.81f;
        s.world.Step(dt);
        // Velocity after one step is dt * (F / m + g). With mass 2 and no gravity that is 0.1 and
        // 0.2; with mass 0.5 and full gravity, 0.4 and 0.02 * (40 - 9.81) = 0.6038.
        EXPECT_FLOAT_EQ(body.velocity().x, dt * (10.0f / c.mass));
        EXPECT_FLOAT_EQ(body.velocity().y, dt * (20.0f / c.mass + g));
        const Vec2 after = body.velocity();
        s.world.Step(dt);
        EXPECT_FLOAT_EQ(body.velocity().x, after.x) << "the force is spent";
        EXPECT_FLOAT_EQ(body.velocity().y, after.y + dt * g);
        body.SetBodyType(RigidbodyType2D::Static);
        body.AddForce({10.0f, 0.0f});
        s.world.Step(dt);
        body.SetBodyType(RigidbodyType2D::Dynamic);
        s.world.Step(dt);
        // The body was still moving sideways before it turned static, so zero here means both the
        // old velocity and the new force were dropped.
        EXPECT_FLOAT_EQ(body.velocity().x, 0.0f) << "dropped while static";
    }
}

TEST_F(PhysicsWorldTest, AutomaticModeStepsEveryWorldScriptModeOnlyTheOneAsked) {
    // Local physics gives this scene a world of its own, so the two balls fall separately.
    Scene& other = SceneManager::CreateScene("Prediction", /*localPhysics=*/true);
    Entity& a = Ball("a", {0.0f, 0.0f});
    Entity& b = other.CreateEntity("b");
    b.AddComponent<CircleCollider2D>().SetRadius(0.15f);
    b.AddComponent<Rigidbody2D>();

    EXPECT_TRUE(Physics2D::autoSimulation());
    app.Frames(6);  // 0.1 s: five fixed steps
    const float ay = a.transform().position().y;
    EXPECT_LT(ay, 0.0f);
    // Exact equality is meant: both worlds took the same number of equal steps from the same
    // height.
    EXPECT_EQ(b.transform().position().y, ay);

    Physics2D::SetScriptMode();
    EXPECT_FALSE(Physics2D::autoSimulation());
    app.Frames(6);
    EXPECT_EQ(a.transform().position().y, ay) << "frames no longer step any world";
    other.physics().Step(0.02f);
    EXPECT_EQ(a.transform().position().y, ay);
    EXPECT_LT(b.transform().position().y, ay);
}

TEST_F(PhysicsWorldTest, EntityMovedToAnotherSceneJoinsThatWorld) {
    Physics2D::SetScriptMode();
    Scene& prediction = SceneManager::CreateScene("Prediction", true);
    Peg("peg", {0.0f, -1.0f});  // stays in the match scene
    Entity& pegCopy = prediction.CreateEntity("pegCopy");
    pegCopy.transform().SetPosition({0.0f, -1.0f, 0.0f});
    pegCopy.AddComponent<CircleCollider2D>().SetRadius(0.15f);
    Entity& dummy = Ball("dummy", {0.0f, 0.0f});
    // One step gives the ball a body and some speed in the match world before it moves over.
    world.Step(0.02f);

    SceneManager::MoveEntityToScene(dummy, prediction);
    const float y = dummy.transform().position().y;
    // The destination world is stepped first, before the one it left has looked.
    for (int i = 0; i < 60 && log.empty(); ++i)
        prediction.physics().Step(0.02f);
    // There is a single line because pegCopy has no Recorder. A contact with the match scene's peg
    // at the same spot would have named "peg".
    EXPECT_EQ(log, (Log{"dummy.Enter(pegCopy)"}));
    const float landed = dummy.transform().position().y;
    EXPECT_LT(landed, y);
    Steps(5);
    EXPECT_EQ(dummy.transform().position().y, landed) << "the match world no longer moves it";
}

TEST_F(PhysicsWorldTest, CollidersOnChildrenBelongToTheNearestBody) {
    Entity& barrel = Place("barrel", {0.0f, 0.0f});
    Entity& rim = scene.CreateEntity("rim", &barrel);
    rim.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    rim.AddComponent<BoxCollider2D>().SetSize({0.2f, 0.5f});
    Collider2D* rimCollider = rim.GetComponent<Collider2D>();
    EXPECT_EQ(world.OverlapPoint({1.0f, 0.0f}), rimCollider);
    EXPECT_EQ(rimCollider->attachedRigidbody(), nullptr) << "on the shared static body";

    // The new body on the parent takes over the child's collider, which until now sat on the
    // static body.
    auto& body = barrel.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Kinematic);
    body.SetVelocity({1.0f, 0.0f});
    barrel.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    Steps(50);  // 1 s
    EXPECT_EQ(rimCollider->attachedRigidbody(), &body);
    EXPECT_NEAR(barrel.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rim.transform().position().y, 1.0f, 1e-4f) << "the rim turned with the body";
    // The rim's offset (1, 0) turned by 90 degrees is (0, 1), and 50 steps at speed 1 move the
    // barrel to x = 1, which gives (1, 1).
    EXPECT_EQ(world.OverlapPoint({1.0f, 1.0f}), rimCollider);
    EXPECT_EQ(world.OverlapPoint({1.0f, 0.0f}), nullptr);
}

// A ball through a field of pegs, bricks and walls; returns the bits of everything it did.
std::vector<uint32_t> RunPegField() {
    PhysicsScene s;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 7; ++col) {
            // Odd rows are shifted by half a column, so the ball finds no straight way down.
            const Vec2 at{-3.0f + col * 1.0f + (row % 2) * 0.5f, 3.0f - row * 0.9f};
            if ((row + col) % 4 == 0) {
                Entity& brick = s.Box("brick", at, {0.6f, 0.15f});
                brick.transform().SetEulerAngles({0.0f, 0.0f, 20.0f * col});
            } else {
                s.Peg("peg", at);
            }
        }
    s.Box("left", {-3.6f, 0.0f}, {0.2f, 12.0f});
    s.Box("right", {3.6f, 0.0f}, {0.2f, 12.0f});
    s.Box("floor", {0.0f, -5.0f}, {8.0f, 0.2f});
    Entity& ball = s.Ball("ball", {0.3f, 4.5f});
    auto bouncy = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.2f, 0.7f});
    ball.GetComponent<Collider2D>()->SetSharedMaterial(bouncy);
    auto& body = *ball.GetComponent<Rigidbody2D>();
    body.AddForce({40.0f, -30.0f});
    std::vector<uint32_t> bits;
    for (int i = 0; i < 2000; ++i) {
        // The pushes come at steps 499, 999, 1499 and 1999. They set a settled ball moving again,
        // and the last one acts in the final step, so the velocities compared are not just those
        // of a ball at rest.
        if (i % 500 == 499) body.AddForce({-80.0f, 60.0f});
        s.world.Step(0.02f);
    }
    const Vec3 p = ball.transform().position();
    // Raw bits are compared instead of floats with a tolerance, so a difference in the last digit
    // fails too.
    for (float f : {p.x, p.y, ball.transform().eulerAngles().z, body.velocity().x,
                    body.velocity().y, body.angularVelocity()})
        bits.push_back(std::bit_cast<uint32_t>(f));
    // The message count must stay last, as the determinism test reads it with back().
    bits.push_back(static_cast<uint32_t>(s.log.size()));
    return bits;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameBitsOver2000Steps) {
    const std::vector<uint32_t> first = RunPegField();
    const std::vector<uint32_t> second = RunPegField();
    EXPECT_EQ(first, second);
    // Both sides of a contact write a line, so more than 20 lines are more than 10 begins and
    // ends. Without this, two runs in which nothing happened would pass as equal.
    EXPECT_GT(first.back(), 20u) << "the ball really bounced around";
}

}  // namespace
}  // namespace hexpeg::platform::test_physics
