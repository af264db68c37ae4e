// The ball's launch and stop, its triggers, the stuck-ball wait and the long-shot timing, in
// small physics worlds stepped by the headless application.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Peg.h"
#include "match/GameManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/AudioManager.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Drives one ball through small scenes and checks what it reports to its surroundings. Spies take
// the place of the game manager, the audio and the pegs, recording awards, sounds and touch times
// instead of acting on them. Some tests let physics produce the contacts by stepping frames of
// 1/60 s; others call the ball's collision methods directly with hand-made messages, to fix the
// order and the timing. The fixture rebuilds the scene, the spies and a resting ball for each
// test, and a flight begins with Shoot and ends with Stop or a reset trigger.
struct SpyGameManager : GameManager {
    std::vector<Vec3> longShots;
    void AwardLongShot(Vec3 spawnPos) override { longShots.push_back(spawnPos); }
};
struct SpyAudio : AudioManager {
    int splashes = 0;
    std::vector<float> barrelHits;
    void PlaySplash() override { ++splashes; }
    void PlayBarrelHit(float ballVelocity) override { barrelHits.push_back(ballVelocity); }
};

// A peg whose own reactions are replaced: it notes when the ball first touched it and when it
// was taken away, and can report to the long-shot check the way a real peg does.
struct SpyPeg : Peg {
    // Negative means not touched yet, as 0 could be a real time. Later contacts leave the first
    // value alone.
    double firstTouch = -1.0;
    // A list rather than a single time, so that a peg taken away twice shows up as two entries.
    std::vector<double> takenAway;
    std::function<void()> onTouch;
    void OnCollisionEnter2D(const Collision2D&) override {
        if (firstTouch < 0.0) firstTouch = Time::time();
        if (onTouch) onTouch();
    }
    void PseudoCountPeg() override {
        takenAway.push_back(Time::time());
        // With its collider off the peg no longer holds the ball, which can then fall on.
        if (pegCollider) pegCollider->SetEnabled(false);
    }
};

// Holds the scene and the raw pointers to its components, which the entities own. SetUp fills the
// pointers, so they are null only before it has run.
class BallTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::SetActiveScene(scene);
        gm = &scene.CreateEntity("Match").AddComponent<SpyGameManager>();
        gm->ballInitialPosition = {0.0f, 5.0f};
        audio = &scene.CreateEntity("Audio").AddComponent<SpyAudio>();

        Entity& e = scene.CreateEntity("Ball");
        e.SetTag("Ball");
        e.AddComponent<CircleCollider2D>().SetRadius(0.15f);
        body = &e.AddComponent<Rigidbody2D>();
        body->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
        trail = &e.AddComponent<TrailRenderer>();
        ball = &e.AddComponent<Ball>();
        // The ball's references are wired by hand, and this must come before Stop, which works on
        // the body and the trail.
        ball->trans = &e.transform();
        ball->body2D = body;
        ball->trail = trail;
        // Leaves the body static, so the ball doesn't fall while a test is still placing pegs and
        // triggers.
        ball->Stop();
    }

    // The shape function adds the collider first, so the peg can be given a reference to it;
    // SpyPeg needs that to switch it off when taken away.
    SpyPeg& MakePeg(const std::string& name, Vec2 at, Collider2D& (*shape)(Entity&)) {
        Entity& e = scene.CreateEntity(name);
        e.SetTag("Peg");
        e.transform().SetPosition({at, 0.0f});
        Collider2D& collider = shape(e);
        SpyPeg& peg = e.AddComponent<SpyPeg>();
        peg.pegCollider = &collider;
        return peg;
    }
    static Collider2D& Round(Entity& e) {
        auto& c = e.AddComponent<CircleCollider2D>();
        c.SetRadius(0.15f);
        return c;
    }
    // A wide slab spanning x from -3 to 3 with its top at y = 0.1, so a ball of radius 0.15 rests
    // with its centre at 0.25. Without friction a sliding ball keeps its speed.
    static Collider2D& Brick(Entity& e) {
        auto& c = e.AddComponent<BoxCollider2D>();
        c.SetSize({6.0f, 0.2f});
        auto slick = std::make_shared<PhysicsMaterial2D>();
        slick->friction = 0.0f;
        c.SetSharedMaterial(slick);
        return c;
    }
    // The tag doubles as the entity's name. The position is the box's centre, so its top edge lies
    // half the height above it.
    Entity& MakeTrigger(const std::string& tag, Vec2 at, Vec2 size) {
        Entity& e = scene.CreateEntity(tag);
        e.SetTag(tag);
        e.transform().SetPosition({at, 0.0f});
        auto& c = e.AddComponent<BoxCollider2D>();
        c.SetSize(size);
        c.SetIsTrigger(true);
        return e;
    }
    // A contact message as the engine would hand it to the ball.
    static Collision2D With(Entity& other) {
        // Only the entity and its collider are filled in; the other fields keep their defaults, so
        // the handlers under test must get by without contact points.
        Collision2D c;
        c.entity = &other;
        c.collider = other.GetComponent<Collider2D>();
        return c;
    }
    Vec2 BallAt() const { return ball->transform().position().xy(); }

    // Members are built in declaration order, so the application exists before the scene below is
    // created.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    SpyGameManager* gm = nullptr;
    SpyAudio* audio = nullptr;
    Rigidbody2D* body = nullptr;
    TrailRenderer* trail = nullptr;
    Ball* ball = nullptr;
};

TEST_F(BallTest, ShootLaunchesWithTheForceAndStopRestsTheBall) {
    body->SetGravityScale(0.0f);
    body->SetMass(2.0f);
    // Both start away from 1 so that the reset by Shoot can be seen.
    gm->pegCombo = 5;
    gm->pegMultiplier = 2;

    ball->Shoot({0.5f, 2.0f}, {100.0f, -40.0f});

    EXPECT_EQ(ball->transform().localPosition(), Vec3(0.5f, 2.0f, 0.0f));
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(trail->enabled());
    EXPECT_EQ(gm->pegCombo, 1);
    EXPECT_EQ(gm->pegMultiplier, 1);

    // Ten frames span several fixed steps of 0.02 s. The x speed is 100 / 2 × 0.02 = 1, and it
    // would be a multiple of that if the force acted in more than one step.
    t.Frames(10);
    // The force acts over one fixed step: Δv = F / m × 0.02.
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().y, -0.4f, 1e-4f);
    EXPECT_NEAR(ball->longShotTime, 10.0f / 60.0f, 1e-4f) << "each frame's scaled delta";

    ball->Stop();
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Static);
    EXPECT_FALSE(trail->enabled());
    EXPECT_EQ(trail->pointCount(), 0);
    EXPECT_EQ(ball->longShotTime, 0.0f);
    t.Frames(10);
    EXPECT_EQ(ball->longShotTime, 0.0f) << "the flight timer ended";
}

// The triggers are stacked with gaps: ghost ball from -0.4 to -0.6, water from -1.5 to -2.5, reset
// from -3.25 down. The ball, 0.3 across, therefore meets them one after another, and each stage
// can be checked before the next begins.
TEST_F(BallTest, FallingBallMeetsTheGhostBallThenTheWaterThenTheReset) {
    Canon& canon = scene.CreateEntity("Canon").AddComponent<Canon>();
    MakeTrigger("GhostBall", {0.0f, -0.5f}, {1.0f, 0.2f});
    MakeTrigger("WaterTrigger", {0.0f, -2.0f}, {4.0f, 1.0f});  // top edge at -1.5
    MakeTrigger("ResetTrigger", {0.0f, -3.5f}, {4.0f, 0.5f});
    ball->waterSplashTemplate =
        std::make_shared<Prefab>("Splash", [](Entity& root) { root.SetName("Splash"); });
    gm->consecutiveBarrelShots = 3;

    ball->Shoot({0.3f, 0.0f}, {});
    // One counter serves all three loops, so their limits of 120, 240 and 360 are totals since
    // launch, and a missed trigger fails the test instead of hanging it.
    int frames = 0;
    while (!canon.ballTouchedGhostBall && frames < 120) {
        t.Frames(1);
        ++frames;
    }
    EXPECT_TRUE(canon.ballTouchedGhostBall);
    EXPECT_EQ(audio->splashes, 0);

    while (audio->splashes == 0 && frames < 240) {
        t.Frames(1);
        ++frames;
    }
    EXPECT_EQ(audio->splashes, 1);
    EXPECT_EQ(gm->consecutiveBarrelShots, 0) << "the barrel streak ends in the water";
    Entity* splash = scene.FindEntity("Splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_NEAR(splash->transform().position().x, 0.3f, 1e-4f);
    // The water's top edge is at -2.0 + 0.5 = -1.5, and 0.25 above it is -1.25. The x comes from
    // where the ball fell in.
    EXPECT_NEAR(splash->transform().position().y, -1.25f, 1e-4f) << "0.25 above the water";
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic) << "water alone does not reset";

    while (body->bodyType() == RigidbodyType2D::Dynamic && frames < 360) {
        t.Frames(1);
        ++frames;
    }
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Static);
    EXPECT_EQ(ball->transform().localPosition(), Vec3(0.0f, 5.0f, 0.0f)) << "back at the cannon";

    // 130 frames are about 2.17 s, just past the splash's life.
    t.Frames(130);
    EXPECT_EQ(scene.FindEntity("Splash"), nullptr) << "the splash lives 2 s";
}

// No water or cannon in this scene: the reset trigger must work alone. The loop ends when the body
// turns static or after 120 frames, and the check after it tells the two apart.
TEST_F(BallTest, ResetStopsTheBallAtTheCannon) {
    MakeTrigger("ResetTrigger", {0.0f, -1.0f}, {4.0f, 0.5f});
    ball->Shoot({0.0f, 0.0f}, {});
    for (int i = 0; i < 120 && body->bodyType() == RigidbodyType2D::Dynamic; ++i)
        t.Frames(1);
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Static);
    EXPECT_EQ(ball->transform().localPosition(), Vec3(0.0f, 5.0f, 0.0f));
    EXPECT_FALSE(trail->enabled());
}

// The ball drops 0.15 onto the brick and stays. The 150 frames make 2.5 s, enough for the landing,
// the 1.2 s wait and the fall afterwards.
TEST_F(BallTest, ABallRestingOnAPegTakesItAway1Point2SecondsAfterTouchingIt) {
    SpyPeg& peg = MakePeg("Brick", {0.0f, 0.0f}, Brick);
    ball->Shoot({0.0f, 0.4f}, {});

    t.Frames(150);

    ASSERT_GE(peg.firstTouch, 0.0);
    ASSERT_EQ(peg.takenAway.size(), 1u);
    EXPECT_GE(peg.takenAway[0] - peg.firstTouch, 1.2 - 1e-6);
    // The wait can only end on a frame, so up to two frames of delay are allowed; the lower bound
    // leaves room for rounding alone.
    EXPECT_LE(peg.takenAway[0] - peg.firstTouch, 1.2 + 2.0 / 60.0);
    // The brick's underside is at -0.1, so a ball of radius 0.15 centred below -0.3 is clear of
    // it.
    EXPECT_LT(BallAt().y, -0.3f) << "the ball falls on once the peg is away";
    EXPECT_TRUE(ball->touchingPegs.empty());
}

TEST_F(BallTest, ABallThatLeavesAPegInTimeTakesNothingAway) {
    SpyPeg& peg = MakePeg("Round", {0.0f, 0.0f}, Round);
    // Both radii are 0.15, so an offset of 0.12 is well inside the 0.3 at which they would miss,
    // yet far enough from the centre to tip the ball over the side.
    ball->Shoot({0.12f, 0.5f}, {});  // lands off centre and rolls off

    t.Frames(180);

    EXPECT_GE(peg.firstTouch, 0.0);
    EXPECT_TRUE(peg.takenAway.empty());
    EXPECT_TRUE(ball->touchingPegs.empty());
    // Three seconds have passed, far more than the wait, so a routine left behind by the contact
    // would have fired or would still be held here.
    EXPECT_FALSE(ball->waitToRemovePegRoutine);
}

TEST_F(BallTest, ARollingBallTakesNothingAwayUntilItSlowsDown) {
    SpyPeg& peg = MakePeg("Brick", {0.0f, 0.0f}, Brick);
    ball->Shoot({-2.5f, 0.25f}, {});
    // In 2.5 s at speed 1 the ball goes from x = -2.5 to about 0. It is still on the brick, long
    // past the 1.2 s, and only its speed keeps the peg in place.
    body->SetVelocity({1.0f, 0.0f});  // frictionless: it keeps sliding along the brick

    t.Frames(150);
    ASSERT_GE(peg.firstTouch, 0.0);
    EXPECT_TRUE(peg.takenAway.empty());
    ASSERT_EQ(ball->touchingPegs.size(), 1u);

    body->SetVelocity({0.0f, 0.0f});
    // Three frames are too short for a new 1.2 s wait, so the time already spent touching must
    // count once the ball is slow.
    t.Frames(3);
    EXPECT_EQ(peg.takenAway.size(), 1u);
}

// If the ball handled the contact first, its timer would be back at zero when the peg reports, and
// no long shot would be awarded.
TEST_F(BallTest, ThePegHearsAContactBeforeTheBallSoItsReportSeesTheFlightTime) {
    SpyPeg& peg = MakePeg("Star", {0.0f, 0.0f}, Round);
    peg.kind = PegKind::PowerUp;
    peg.onTouch = [this] { Ball::Instance()->CheckLongShot(true); };
    ball->Shoot({0.0f, 0.5f}, {});
    ball->longShot = true;
    ball->longShotTime = 3.0f;  // a long flight from a special peg so far

    t.Frames(60);

    ASSERT_GE(peg.firstTouch, 0.0);
    ASSERT_EQ(gm->longShots.size(), 1u);
    // The ball comes straight down, so at contact its centre is the sum of the two radii, 0.3,
    // above the peg's.
    EXPECT_NEAR(gm->longShots[0].y, 0.3f, 0.05f) << "at the ball";
    // The whole run lasts one second, so a timer restarted on contact stays below 1, while one
    // left alone would be past 3.
    EXPECT_LT(ball->longShotTime, 1.0f) << "the ball's own handling reset the timer after";
}

// Sets the timer and the flag directly, without stepping physics. An award needs the flag from an
// earlier valid report, a valid report now and more than 2 s between them.
TEST_F(BallTest, LongShotNeedsMoreThanTheLimitBetweenTwoValidReports) {
    struct Case {
        float time;
        bool longShotBefore;
        bool valid;
        bool awarded;
    };
    const Case cases[] = {
        {2.5f, true, true, true},   {2.0f, true, true, false},  // strictly more
        {2.5f, false, true, false}, {2.5f, true, false, false}, {1.0f, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.time) + " " + std::to_string(c.longShotBefore) + " " +
                     std::to_string(c.valid));
        gm->longShots.clear();
        ball->longShotTime = c.time;
        ball->longShot = c.longShotBefore;

        ball->CheckLongShot(c.valid);

        EXPECT_EQ(gm->longShots.size(), c.awarded ? 1u : 0u);
        // The flag takes on the latest report whether or not there was an award, so each report
        // becomes the starting point for the next.
        EXPECT_EQ(ball->longShot, c.valid);
    }
}

TEST_F(BallTest, FlightFromASpecialPegToAnotherIsTimedOnlyWhileNothingIsTouched) {
    // With no gravity and no launch force the ball hangs at the origin, out of reach of the pegs,
    // so the contacts are just those the test sends.
    body->SetGravityScale(0.0f);
    SpyPeg& octo = MakePeg("Octo", {3.0f, 3.0f}, Round);
    octo.kind = PegKind::Octo;
    SpyPeg& metal = MakePeg("Metal", {-3.0f, 3.0f}, Round);
    metal.pegMaterial = PegMaterial::Metal;
    Entity& wall = scene.CreateEntity("Wall");

    struct Case {
        const char* name;
        std::function<void()> between;
        bool awarded;
    };
    const Case cases[] = {
        {"untouched", [] {}, true},
        {"grazing a wall", [&] { ball->OnCollisionEnter2D(With(wall)); }, false},
        {"touching a metal peg",
         [&] {
             // The metal peg reports first, as a real contact would, and its report isn't valid.
             // That clears the flag as well, so this case has two reasons to give no award.
             ball->CheckLongShot(false);
             ball->OnCollisionEnter2D(With(metal.entity()));
             ball->OnCollisionExit2D(With(metal.entity()));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->longShots.clear();
        // Clears the flight timer left over from the previous case.
        ball->Stop();
        ball->Shoot({0.0f, 0.0f}, {});
        // Lighting the octo peg: its report, then the ball's contact, then the ball leaves it.
        ball->CheckLongShot(true);
        ball->OnCollisionEnter2D(With(octo.entity()));
        ball->OnCollisionExit2D(With(octo.entity()));
        t.Frames(60);
        c.between();
        // Untouched, the flight lasts 60 + 90 frames, or 2.5 s, which is over the 2 s limit. A
        // touch in between leaves only these 90 frames, or 1.5 s.
        t.Frames(90);

        ball->CheckLongShot(true);  // lighting an unlit power-up peg

        EXPECT_EQ(gm->longShots.size(), c.awarded ? 1u : 0u);
    }
}

TEST_F(BallTest, TheBarrelRimSoundsWithTheBallsSpeed) {
    Entity& rim = scene.CreateEntity("Rim");
    rim.SetTag("Bucket");
    ball->Shoot({0.0f, 0.0f}, {});
    // A 3-4-5 triangle: the expected sound level of 5 is the length of the velocity, not one of
    // its components.
    body->SetVelocity({3.0f, 4.0f});

    ball->OnCollisionEnter2D(With(rim));

    ASSERT_EQ(audio->barrelHits.size(), 1u);
    EXPECT_NEAR(audio->barrelHits[0], 5.0f, 1e-4f);
    // The rim is tagged Bucket, not Peg, so it must not enter the list of pegs that can be taken
    // away.
    EXPECT_TRUE(ball->touchingPegs.empty());
}

}  // namespace
}  // namespace hexpeg
