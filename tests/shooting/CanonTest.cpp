// The cannon's aim, shot, line retraction and power-up turns, against a stand-in ball.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hud/BallsManager.h"
#include "match/GameManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/PixelImage.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// What each stand-in saw, with the match state at that moment (to read the order of the shot).
struct Seen {
    std::string what;
    GameState state;
    int powerUpTurns;
};
// The spies are plain components with no link to the fixture, so they reach the log, the match and
// the cannon through these globals. Note() dereferences all three, so SetUp must assign them
// before a spied call can happen.
std::vector<Seen>* gSeen = nullptr;
GameManager* gGm = nullptr;
Canon* gCanon = nullptr;

// State and turns are copied at the moment of the call, so an entry still shows what held then,
// even after the rest of the shot has changed both.
void Note(std::string what) {
    gSeen->push_back({std::move(what), gGm->currentGameState, gCanon->powerUpTurns});
}

// Shoot keeps its arguments and does not call the base, so nothing launches the ball; tests that
// need it elsewhere move its transform by hand.
struct SpyBall : Ball {
    Vec2 pos, dir;
    void Shoot(Vec2 p, Vec2 d) override {
        pos = p;
        dir = d;
        Note("Shoot");
    }
};
struct SpyAudio : AudioManager {
    void PlayCannonShoot() override { Note("PlayCannonShoot"); }
};
// Unlike the other two spies this one forwards to the real method, so the ball count really drops.
// The note comes first and so records the state before the removal.
struct SpyBalls : BallsManager {
    void RemoveBall() override {
        Note("RemoveBall");
        BallsManager::RemoveBall();
    }
};

class CanonTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSeen = &seen;
        SceneManager::SetActiveScene(scene);
        gm = &scene.CreateEntity("Match").AddComponent<GameManager>();
        gm->currentGameState = GameState::AbleToShoot;
        gGm = gm;

        library = &scene.CreateEntity("Library").AddComponent<Library>();
        // The images are alike; the names are what SpriteName() compares to tell which sprite the
        // cannon wears.
        library->normalCanonSprite = Sprite::FromImage("normal", PixelImage(2, 2));
        library->specialCanonSprite = Sprite::FromImage("special", PixelImage(2, 2));

        Entity& canonEntity = scene.CreateEntity("Canon");
        canonEntity.transform().SetPosition({0.0f, 5.0f, 0.0f});
        canon = &canonEntity.AddComponent<Canon>();
        gCanon = canon;
        canon->trans = &canonEntity.transform();
        // As a child of the cannon, the muzzle swings with it. Pointing straight down it is at (0,
        // 4.5); at 30 degrees it is at x = 0.5 * sin 30 = 0.25, which is where the tests' 0.2
        // thresholds come from.
        Entity& muzzle = scene.CreateEntity("Muzzle", &canonEntity);
        muzzle.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        canon->shootTrans = &muzzle.transform();
        ghost = &scene.CreateEntity("GhostBall", &canonEntity);
        canon->ghostBallTrans = &ghost->transform();
        canon->spriteRenderer = &canonEntity.AddComponent<SpriteRenderer>();
        line = &scene.CreateEntity("AimLine").AddComponent<LineRenderer>();
        // Four points keep the retraction short enough to follow frame by frame.
        line->SetPositionCount(4);
        canon->lineRenderer = line;
        canon->maxAngle = 90;
        canon->dragSensitivity = 1.0f;
        canon->shootForce = 10.0f;
        // The root is renamed so that FindEntity("Flash") can find the instance and show when it
        // is gone.
        canon->explosionTemplate =
            std::make_shared<Prefab>("Flash", [](Entity& root) { root.SetName("Flash"); });

        ball = &scene.CreateEntity("Ball").AddComponent<SpyBall>();
        scene.CreateEntity("Audio").AddComponent<SpyAudio>();
        balls = &scene.CreateEntity("Balls").AddComponent<SpyBalls>();
        balls->currentBallAmount = 7;
    }
    // The log is a fixture member and dies with it, so the global is cleared first. SetUp replaces
    // the other two pointers for the next test.
    void TearDown() override { gSeen = nullptr; }

    // Angles read back in the 0 to 360 range, so a cannon turned 45 degrees to the negative side
    // reads 315.
    float Aim() const { return canon->transform().localEulerAngles().z; }
    void SetAim(float degrees) { canon->transform().SetLocalEulerAngles({0.0f, 0.0f, degrees}); }
    // A shot, then straight back to AbleToShoot as the match controller would after the reset.
    void ShootAndReturn() {
        canon->ShootCanon();
        // The field is written directly, without going through SetGameState, so a test sees only
        // what the shot itself changed.
        gm->currentGameState = GameState::AbleToShoot;
    }
    const std::string& SpriteName() const { return canon->spriteRenderer->sprite()->name(); }

    // Members are built in this order and destroyed in reverse: the app must exist before the
    // scene is created in the next initializer, and it outlives the log.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    std::vector<Seen> seen;
    GameManager* gm = nullptr;
    Library* library = nullptr;
    Canon* canon = nullptr;
    Entity* ghost = nullptr;
    LineRenderer* line = nullptr;
    SpyBall* ball = nullptr;
    SpyBalls* balls = nullptr;
};

TEST_F(CanonTest, AimStaysWithinHalfTheSwingOnEitherSide) {
    struct Case {
        int maxAngle;
        float sensitivity;
        float from;
        float input;
        float expected;
    };
    // The limit is maxAngle / 2 in whole degrees, so 91 gives 45. Clamping has to come before the
    // angle wraps: 75 + 209 = 284 reads as -76, and clamping that to a limit of 75 would throw the
    // cannon across to 285 instead of holding it at 75.
    const Case cases[] = {
        {90, 1, 40, 10, 45},     // stops at the limit
        {90, 1, 350, -60, 315},  // the other side
        {90, 1, 0, 46, 45},      // big single inputs from straight down clamp on their side
        {90, 1, 0, 180, 45},
        {90, 1, 0, 400, 45},
        {90, 1, 0, -46, 315},
        {90, 1, 0, -180, 315},
        {90, 1, 0, -400, 315},
        // A flick from one limit toward and past it stays at that limit, never the other one.
        {150, 1, 75, 105, 75},
        {150, 1, 75, 150, 75},
        {150, 1, 75, 209, 75},
        {150, 1, 285, -105, 285},
        {150, 1, 285, -150, 285},
        {150, 1, 285, -209, 285},
        {150, 1, 75, -150, 285},  // the whole swing back the other way
        {90, 1, 10, -20, 350},    // through straight down, within the swing
        {90, 1, 350, 5, 355},
        {90, 2, 0, 10, 20},  // the input is scaled by the sensitivity
        {91, 1, 0, 50, 45},  // an odd swing loses its half degree
        {91, 1, 0, -50, 315},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxAngle) + " from " + std::to_string(c.from) + " by " +
                     std::to_string(c.input));
        canon->maxAngle = c.maxAngle;
        canon->dragSensitivity = c.sensitivity;
        // Cleared for each case so that the check below proves this call asked for a new
        // prediction, even where the clamp leaves the angle as it was.
        canon->updatePrediction = false;
        SetAim(c.from);

        canon->UpdateCanonAim(c.input);

        EXPECT_NEAR(Aim(), c.expected, 1e-3f);
        EXPECT_TRUE(canon->updatePrediction);
    }
}

TEST_F(CanonTest, TheLoadedBallSitsInTheMouthWhereverTheCannonPoints) {
    // Measured in x and y only, so a difference in depth does not count.
    const auto offMouth = [&] {
        return (ball->transform().position().xy() - canon->shootTrans->position().xy()).Magnitude();
    };
    canon->UpdateCanonAim(30.0f);
    EXPECT_GT(canon->shootTrans->position().x, 0.2f) << "the mouth has swung right";
    EXPECT_LT(offMouth(), 1e-5f);

    // Back from a shot that ended far away: into the mouth of the cannon as it still points.
    ShootAndReturn();
    ball->transform().SetPosition({1.0f, -4.0f, 0.0f});
    gm->ResetBallPosition();
    EXPECT_NEAR(Aim(), 30.0f, 1e-3f);
    EXPECT_LT(offMouth(), 1e-5f);

    // From 30 this turns to -30, inside the 45 degree limit, so the mouth ends at x = -0.25.
    canon->UpdateCanonAim(-60.0f);
    EXPECT_LT(canon->shootTrans->position().x, -0.2f);
    EXPECT_LT(offMouth(), 1e-5f);
}

TEST_F(CanonTest, OutsideAbleToShootNeitherAimNorTapDoesAnything) {
    for (GameState state : {GameState::BallInMovement, GameState::Evaluating, GameState::TimeUp,
                            GameState::Ended, GameState::Paused}) {
        SCOPED_TRACE(static_cast<int>(state));
        gm->currentGameState = state;
        // One turn is loaded so that a shot slipping through would show as a drop to 0. Likewise
        // 10 + 20 = 30 lies within the limit, so an unchanged angle cannot be the clamp's doing.
        canon->powerUpTurns = 1;
        SetAim(10.0f);

        canon->UpdateCanonAim(20.0f);
        canon->ShootCanon();

        EXPECT_NEAR(Aim(), 10.0f, 1e-3f);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty log.
        EXPECT_TRUE(seen.empty()) << seen.front().what;
        EXPECT_EQ(balls->currentBallAmount, 7) << "no ball used";
        EXPECT_EQ(canon->powerUpTurns, 1);
        EXPECT_FALSE(canon->waitToHideRoutine);
        EXPECT_EQ(scene.FindEntity("Flash"), nullptr);
        EXPECT_EQ(gm->currentGameState, state);
    }
}

TEST_F(CanonTest, ShotLaunchesAlongTheBarrelInOrderAndFlashesForOneSecond) {
    SetAim(30.0f);
    canon->powerUpTurns = 2;
    const Vec3 muzzle = canon->shootTrans->position();

    canon->ShootCanon();

    // The barrel points down the negative up axis: at 30 degrees the muzzle leans right.
    EXPECT_NEAR(ball->pos.x, muzzle.x, 1e-5f);
    EXPECT_NEAR(ball->pos.y, muzzle.y, 1e-5f);
    // The direction handed to the ball already carries the force: its length is shootForce, here
    // 10, giving about (5, -8.66).
    EXPECT_NEAR(ball->dir.x, 10.0f * std::sin(30.0f * Mathf::Deg2Rad), 1e-4f);
    EXPECT_NEAR(ball->dir.y, -10.0f * std::cos(30.0f * Mathf::Deg2Rad), 1e-4f);
    // An assert, because the lines below index three entries and would read past the end of a
    // shorter log.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].what, "Shoot");
    EXPECT_EQ(seen[1].what, "PlayCannonShoot");
    EXPECT_EQ(seen[1].state, GameState::AbleToShoot) << "sound before the state changes";
    EXPECT_EQ(seen[2].what, "RemoveBall");
    EXPECT_EQ(seen[2].state, GameState::BallInMovement);
    EXPECT_EQ(seen[2].powerUpTurns, 1) << "the state change used a power-up turn first";
    EXPECT_EQ(balls->currentBallAmount, 6);
    EXPECT_TRUE(canon->waitToHideRoutine);

    Entity* flash = scene.FindEntity("Flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->transform().position(), muzzle);
    // At 60 frames a second, 55 frames are about 0.92 s and the 10 more make 1.08 s, so the two
    // checks bracket the one second.
    t.Frames(55);
    EXPECT_NE(scene.FindEntity("Flash"), nullptr);
    t.Frames(10);
    EXPECT_EQ(scene.FindEntity("Flash"), nullptr);
    EXPECT_NEAR(Aim(), 30.0f, 1e-3f) << "firing does not re-centre the cannon";
}

TEST_F(CanonTest, LineIsSwallowedBehindTheBallAndHiddenAtTheGhostBall) {
    // A place the ball does not visit here, so a point still at this spot has not been swallowed
    // yet.
    const Vec3 far{3.0f, -4.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        line->SetPosition(i, far);
    canon->ShootCanon();
    EXPECT_EQ(line->GetPosition(0), far) << "the first pass swallows nothing";

    const Vec3 a{0.1f, 4.0f, 0.0f};
    ball->transform().SetPosition(a);
    // Each frame takes in one more point and pulls those already swallowed to the ball's present
    // place: point 0 goes to a, then points 0 and 1 both go to b.
    t.Frames(1);
    EXPECT_EQ(line->GetPosition(0), a);
    EXPECT_EQ(line->GetPosition(1), far);

    const Vec3 b{0.2f, 3.0f, 0.0f};
    ball->transform().SetPosition(b);
    t.Frames(1);
    EXPECT_EQ(line->GetPosition(0), b);
    EXPECT_EQ(line->GetPosition(1), b);
    EXPECT_EQ(line->GetPosition(2), far);

    // Two points are left but five frames run, so the extra passes show that the routine keeps
    // waiting once the line is used up.
    t.Frames(5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(line->GetPosition(i), b) << "fully collapsed, still shown";
    EXPECT_TRUE(line->enabled());
    EXPECT_TRUE(ghost->activeSelf());

    // Set by hand in place of a real contact. The routine picks it up on its next pass, hides both
    // objects and clears the flag for the next shot.
    canon->ballTouchedGhostBall = true;
    t.Frames(1);
    EXPECT_FALSE(line->enabled());
    EXPECT_FALSE(ghost->activeSelf());
    EXPECT_FALSE(canon->ballTouchedGhostBall);

    // The routine has ended: the line is left alone from now on.
    line->SetPosition(0, far);
    // A routine still running would pull point 0 back to the ball within these frames.
    t.Frames(2);
    EXPECT_EQ(line->GetPosition(0), far);
}

TEST_F(CanonTest, TheSetUpTurnServesTheFirstShotOnly) {
    // The argument is not simply added: 0 still yields one turn. The longer reach comes with it,
    // and the line's point count has to match currentMaxIterations.
    canon->AddPowerUpTurns(0);
    EXPECT_EQ(canon->powerUpTurns, 1);
    EXPECT_EQ(SpriteName(), "special");
    EXPECT_EQ(canon->maxCollisions, 2);
    EXPECT_EQ(canon->currentMaxIterations, 150);
    EXPECT_EQ(line->positionCount(), 150);

    ShootAndReturn();

    EXPECT_EQ(canon->powerUpTurns, 0);
    EXPECT_EQ(SpriteName(), "normal");
    EXPECT_EQ(canon->maxCollisions, 1);
    EXPECT_EQ(canon->currentMaxIterations, 50);
    EXPECT_EQ(line->positionCount(), 50);
}

TEST_F(CanonTest, TwoPowerUpPegsGiveTwoShotsAndTheNormalSpriteAfterTheSecond) {
    canon->AddPowerUpTurns(1);
    // Turns add up but reach does not: the second call leaves the contact limit at 2 and the
    // iterations at 150.
    canon->AddPowerUpTurns(1);
    EXPECT_EQ(canon->powerUpTurns, 2);
    EXPECT_EQ(canon->maxCollisions, 2) << "two contacts ahead at most";
    EXPECT_EQ(canon->currentMaxIterations, 150);

    ShootAndReturn();
    EXPECT_EQ(canon->powerUpTurns, 1);
    EXPECT_EQ(SpriteName(), "special");
    EXPECT_EQ(canon->maxCollisions, 2);

    ShootAndReturn();
    EXPECT_EQ(canon->powerUpTurns, 0);
    EXPECT_EQ(SpriteName(), "normal");
    EXPECT_EQ(canon->maxCollisions, 1);

    // A shot with no turns left must not lower the contact limit again, or it would fall to 0.
    ShootAndReturn();
    EXPECT_EQ(canon->powerUpTurns, 0) << "never below 0";
    EXPECT_EQ(canon->maxCollisions, 1);
}

TEST_F(CanonTest, RemovingWithNoTurnLeftOnlyResetsTheSprite) {
    // Special sprite and long reach are forced on with zero turns, so each check shows whether
    // that field was touched. The reach is lowered when a turn is actually used up, as the shots
    // above show, not by this call.
    canon->spriteRenderer->SetSprite(library->specialCanonSprite);
    canon->maxCollisions = 2;
    canon->currentMaxIterations = 150;
    canon->updatePrediction = false;

    canon->RemovePowerUpTurns();

    EXPECT_EQ(canon->powerUpTurns, 0);
    EXPECT_EQ(SpriteName(), "normal");
    EXPECT_EQ(canon->maxCollisions, 2);
    EXPECT_EQ(canon->currentMaxIterations, 150);
    EXPECT_FALSE(canon->updatePrediction);
}

TEST_F(CanonTest, LineColoursForPowerUpAndPlainShots) {
    // Every channel differs, alpha included, so a swapped or dropped channel would show.
    canon->originalLineColor = Color(0.2f, 0.4f, 0.6f, 0.8f);
    canon->specialStartLineColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    canon->specialEndLineColor = Color(0.0f, 1.0f, 0.5f, 0.5f);

    // Called directly with no turn loaded: the colour change does not depend on powerUpTurns.
    canon->ChangeLineColor();
    EXPECT_EQ(line->startColor, canon->specialStartLineColor);
    EXPECT_EQ(line->endColor, canon->specialEndLineColor);

    canon->RevertLineColor();
    EXPECT_EQ(line->startColor, canon->originalLineColor);
    EXPECT_EQ(line->endColor, Color(0.2f, 0.4f, 0.6f, 0.0f)) << "fades out toward the far end";
}

}  // namespace
}  // namespace hexpeg
