// The barrel: its catch with and without lit pegs, the splash, its path, hiding and showing.
#include <gtest/gtest.h>

#include "board/Barrel.h"
#include "board/BoardFixture.h"
#include "hud/BallsManager.h"
#include "hud/StatusManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/BoardContent.h"

namespace hexpeg {
namespace {

using namespace platform;
using test::BoardScene;
using test::Calls;
using test::Section;

// Drives a barrel in a BoardScene whose game, ball, status and audio objects are swapped for
// recording doubles. The doubles write into one shared Calls list, so a test can check the order
// of effects across managers as well as their number. Most tests call the peg and barrel contact
// handlers directly through Light and Catch and then step frames to let timed effects play out;
// one drops a real ball through physics instead. The fixture's constructor wires the doubles
// before the board and the barrel are built.
struct BarrelGame : GameManager {
    Calls* calls = nullptr;
    std::vector<Vec3> vontraAt;
    void IncreasePegCombo(Vec3) override {
        calls->push_back("IncreasePegCombo x" + std::to_string(pegMultiplier));
    }
    void AwardVontraCombo(Vec3 position) override { vontraAt.push_back(position); }
};
struct BarrelBalls : BallsManager {
    Calls* calls = nullptr;
    // Logs and then runs the real method, so tests can check both the order of the call and the
    // resulting ball count, 3 becoming 4.
    void AddBall() override {
        calls->push_back("AddBall");
        BallsManager::AddBall();
    }
};
struct BarrelStatus : StatusManager {
    Calls* calls = nullptr;
    void SetupExtraBall() override { calls->push_back("SetupExtraBall"); }
};
// Inherits the `calls` pointer and the other recorded sounds, so peg hits and the splash land in
// the same list.
struct SplashAudio : test::ListeningAudio {
    void PlaySplash() override { calls->push_back("Splash"); }
};

constexpr Vec3 kAt{0.0f, kBarrelPathY, 0.0f};

class BarrelTest : public ::testing::Test {
protected:
    // After this swap s.game and s.audio still hold the addresses of the destroyed listeners, so
    // tests must go through the fixture's own `game` member.
    BarrelTest() {
        // The fixture's own listeners know nothing of the barrel: swap in ours.
        s.game->entity().Destroy();
        s.audio->entity().Destroy();
        s.t.Frames(1);
        game = &s.scene.CreateEntity("Game").AddComponent<BarrelGame>();
        game->calls = &s.calls;
        auto& audio = s.scene.CreateEntity("Audio").AddComponent<SplashAudio>();
        audio.calls = &s.calls;
        balls = &s.scene.CreateEntity("Balls").AddComponent<BarrelBalls>();
        balls->calls = &s.calls;
        balls->currentBallAmount = 3;
        s.scene.CreateEntity("Status").AddComponent<BarrelStatus>().calls = &s.calls;
        // Three keys approximate sin(pi * x) on 0..1: the values are 0, 1, 0 and the tangents pi,
        // 0, -pi are that function's slopes there. The splash test relies on the peak lying at the
        // midpoint.
        s.library->halfSineCurve = AnimationCurve({{0.0f, 0.0f, Mathf::PI, Mathf::PI},
                                                   {0.5f, 1.0f, 0.0f, 0.0f},
                                                   {1.0f, 0.0f, -Mathf::PI, -Mathf::PI}});
        s.Board({Section("row", 3, 4)});
        barrelEntity = &BuildBarrel(s.scene, kAt);
        barrel = barrelEntity->GetComponent<Barrel>();
        s.t.Frames(1);
    }

    // Lights `n` pegs of the board, as the ball would.
    void Light(int n) {
        // `lit` carries over between calls, so each call hits fresh pegs: Light(2) takes indices 0
        // and 1, and a following Light(1) takes index 2. The total for one test must stay within
        // the board's peg list.
        for (int i = 0; i < n; ++i)
            s.board->pegs[lit++]->OnCollisionEnter2D(s.BallContact());
    }
    void Catch(const char* tag = "Ball") {
        // Called for its side effects: it creates s.ball on first use and sets the tag the barrel
        // will see. It has to come before the collider is added, because s.ball is null until
        // then.
        s.BallContact(tag);
        if (!ballCollider) ballCollider = &s.ball->AddComponent<CircleCollider2D>();
        barrel->OnTriggerEnter2D(*ballCollider);
    }
    Entity& sign() { return *barrel->twoTimesMultiplier; }
    int splashEffects() const { return barrel->splashPositionTrans->childCount(); }

    BoardScene s;
    BarrelGame* game = nullptr;
    BarrelBalls* balls = nullptr;
    Entity* barrelEntity = nullptr;
    Barrel* barrel = nullptr;
    CircleCollider2D* ballCollider = nullptr;
    // Index of the next peg that Light will hit.
    std::size_t lit = 0;
};

TEST_F(BarrelTest, BuildsAKinematicBarrelWithATriggerOpeningAndABucketRim) {
    auto* body = barrelEntity->GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    auto* opening = barrelEntity->GetComponent<BoxCollider2D>();
    ASSERT_NE(opening, nullptr);
    EXPECT_TRUE(opening->isTrigger());
    Transform* rim = barrelEntity->transform().Find("Rim");
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(rim->entity().tag(), "Bucket");
    EXPECT_FALSE(rim->entity().GetComponent<BoxCollider2D>()->isTrigger());
    EXPECT_TRUE(sign().activeSelf());
}

TEST_F(BarrelTest, AFallingBallIsCaughtThroughTheOpening) {
    barrel->animator->SetEnabled(false);  // hold still under the ball
    // With a peg lit the catch earns a ball. The peg's own hit is also logged, which is why the
    // first entry expected below is BubbleHit and not Splash.
    Light(1);
    Entity& ball = s.scene.CreateEntity("FallingBall");
    ball.SetTag("Ball");
    ball.transform().SetPosition(barrelEntity->transform().position() + Vec3{0.0f, 1.2f, 0.0f});
    ball.AddComponent<Rigidbody2D>();
    ball.AddComponent<CircleCollider2D>().SetRadius(0.15f);
    s.Seconds(1.0);
    EXPECT_EQ(s.calls.front(), "BubbleHit");
    EXPECT_NE(std::find(s.calls.begin(), s.calls.end(), "AddBall"), s.calls.end());
    EXPECT_EQ(balls->currentBallAmount, 4);
}

TEST_F(BarrelTest, ACatchAfterNothingLitEndsTheShotAndFlashesTheSign) {
    const SpriteRenderer& spray = *barrel->splashTrans->entity().GetComponent<SpriteRenderer>();
    EXPECT_FALSE(spray.enabled()) << "no spray over the barrel at rest";
    // Starts from a nonzero streak so the check below can tell "left alone" from both "reset to 0"
    // and "raised to 2".
    game->consecutiveBarrelShots = 1;
    game->SetGameState(GameState::BallInMovement);
    Catch();
    EXPECT_TRUE(spray.enabled());
    EXPECT_EQ(s.calls, (Calls{"Splash"}));
    EXPECT_EQ(balls->currentBallAmount, 3);
    EXPECT_EQ(game->pegMultiplier, 1);
    EXPECT_EQ(game->consecutiveBarrelShots, 1);
    EXPECT_FALSE(sign().activeSelf());
    EXPECT_EQ(splashEffects(), 1);

    // The splash peaks halfway and is back, with the sign, at 0.7 s.
    s.Seconds(0.35);
    EXPECT_NEAR(barrel->splashTrans->localPosition().y, 0.9f, 0.05f);
    EXPECT_FALSE(sign().activeSelf());
    EXPECT_TRUE(spray.enabled());
    // The two waits are 21 and 22 frames, 43 in all or about 0.717 s, which lands just past the
    // 0.7 s end of the splash.
    s.Seconds(0.37);
    EXPECT_NEAR(barrel->splashTrans->localPosition().y, 0.0f, 0.02f);
    EXPECT_TRUE(sign().activeSelf());
    EXPECT_FALSE(spray.enabled()) << "back in the barrel, out of sight";
    // The reset's (empty) evaluation hands the next shot over.
    EXPECT_EQ(game->currentGameState, GameState::AbleToShoot);
    s.Seconds(1.4);
    EXPECT_EQ(splashEffects(), 0);
    EXPECT_TRUE(game->vontraAt.empty());
}

TEST_F(BarrelTest, CatchesAfterLitPegsGiveTheBallBackDoubleThePegsAndBuildAStreak) {
    Light(2);
    // Drops the hit sounds logged while lighting the pegs, so the next comparison covers the catch
    // alone.
    s.calls.clear();
    Catch();
    EXPECT_EQ(s.calls, (Calls{"Splash", "AddBall", "SetupExtraBall"}));
    EXPECT_EQ(balls->currentBallAmount, 4);
    EXPECT_EQ(game->consecutiveBarrelShots, 1);
    EXPECT_TRUE(game->vontraAt.empty());
    EXPECT_TRUE(sign().activeSelf());
    s.Seconds(1.0);
    // HexLit entries carry a float and are mixed in with the combo calls. Removing them leaves an
    // exact order to compare: one combo call for each of the two lit pegs, both made at multiplier
    // 2.
    std::erase_if(s.calls, [](const std::string& c) { return c.starts_with("HexLit"); });
    EXPECT_EQ(s.calls, (Calls{"Splash", "AddBall", "SetupExtraBall", "IncreasePegCombo x2",
                              "IncreasePegCombo x2"}));

    // The second rewarded catch in a row pays the streak, above the barrel.
    game->ResetPegMultiplier();
    Light(1);
    Catch();
    EXPECT_EQ(game->consecutiveBarrelShots, 2);
    ASSERT_EQ(game->vontraAt.size(), 1u);
    // No frame runs between the catch and this read, so the moving barrel is still where it was
    // when the award position was taken.
    const Vec3 expected = barrelEntity->transform().position() + Vec3{0.0f, 1.5f, 0.0f};
    EXPECT_NEAR(game->vontraAt[0].x, expected.x, 1e-4f);
    EXPECT_NEAR(game->vontraAt[0].y, expected.y, 1e-4f);
}

TEST_F(BarrelTest, OnlyTheMatchBallIsCaught) {
    // A lit peg means a wrongly accepted tag would show up as an extra ball as well as a splash.
    Light(1);
    s.calls.clear();
    for (const char* tag : {"BallTutorial", "DummyBall", "GhostBall"})
        Catch(tag);
    EXPECT_TRUE(s.calls.empty());
    EXPECT_EQ(balls->currentBallAmount, 3);
    EXPECT_EQ(splashEffects(), 0);
}

TEST_F(BarrelTest, TheBarrelSwingsAlongTheBottomOnASixSecondLoop) {
    Transform& t = barrelEntity->transform();
    float lo = 1e9f, hi = -1e9f;
    // 360 frames at 60 per second cover one whole six-second loop, so both ends of the path are
    // passed whatever the starting phase.
    for (int i = 0; i < 360; ++i) {
        s.t.Frames(1);
        lo = std::min(lo, t.position().x);
        hi = std::max(hi, t.position().x);
        EXPECT_FLOAT_EQ(t.position().y, kBarrelPathY);
    }
    EXPECT_NEAR(lo, -kBarrelPathHalfWidth, 0.05f);
    EXPECT_NEAR(hi, kBarrelPathHalfWidth, 0.05f);
    const float x = t.position().x;
    s.Seconds(kBarrelCycleSeconds);
    EXPECT_NEAR(t.position().x, x, 0.01f);
}

TEST_F(BarrelTest, HidingPausesAndDropsOnceAndShowingReturnsToRestAndResumes) {
    Transform& t = barrelEntity->transform();
    const Vec3 rest = barrel->restPosition();
    EXPECT_FLOAT_EQ(rest.y, kBarrelPathY);

    barrel->ShowBarrel();  // not hidden: nothing
    EXPECT_FALSE(barrel->isHidden());

    // Lets the barrel leave its rest position first, so the later check that showing puts x back
    // at rest has something to undo.
    s.Seconds(0.5);
    barrel->HideBarrel();
    // The second call must change nothing: a repeated drop would end 4 units below the path
    // instead of the 2 checked below.
    barrel->HideBarrel();
    EXPECT_TRUE(barrel->isHidden());
    EXPECT_FALSE(barrel->animator->enabled());
    const float pausedX = t.position().x;
    s.Seconds(0.6);
    EXPECT_NEAR(t.position().y, kBarrelPathY - 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.position().x, pausedX);
    EXPECT_FALSE(barrelEntity->activeSelf());

    barrel->ShowBarrel();
    EXPECT_TRUE(barrelEntity->activeSelf());
    // Checked before any frame has run: x returns to rest at once, while the height and the
    // animator are checked only after the 0.55 s wait.
    EXPECT_FLOAT_EQ(t.position().x, rest.x);
    s.Seconds(0.55);
    EXPECT_TRUE(barrel->animator->enabled());
    EXPECT_FALSE(barrel->isHidden());
    const float resumedX = t.position().x;
    // The animator being enabled does not prove motion, so x is compared across another half
    // second, with y back on the path.
    s.Seconds(0.5);
    EXPECT_NE(t.position().x, resumedX);
    EXPECT_NEAR(t.position().y, kBarrelPathY, 1e-3f);
}

}  // namespace
}  // namespace hexpeg
