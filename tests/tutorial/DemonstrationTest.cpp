// The tutorial's demonstration pieces and routines: aim limits, the prediction, the sweeps,
// the count of the lit pegs, the barrel's catch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/PegPoints.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldText.h"
#include "scenes/TutorialContent.h"
#include "support/TestApp.h"
#include "tutorial/BallTutorial.h"
#include "tutorial/BarrelTutorial.h"
#include "tutorial/CanonTutorial.h"
#include "tutorial/PegTutorial.h"
#include "tutorial/TutorialManager.h"

namespace hexpeg {
namespace {

using namespace platform;

TEST(CanonTutorialAim, LimitsToHalfTheSwingWithWholeDegrees) {
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Home");
    CanonTutorial& canon = scene.CreateEntity("Canon").AddComponent<CanonTutorial>();
    canon.maxAngle = 45;  // halves to 22: the odd half degree is lost
    canon.dragSensitivity = 2.0f;
    const struct {
        float start, input, expected;
    } cases[] = {
        {0.0f, 5.0f, 10.0f},    {0.0f, 20.0f, 22.0f},    {0.0f, -20.0f, 338.0f},
        {10.0f, 6.0f, 22.0f},   {350.0f, -5.0f, 340.0f}, {340.0f, -5.0f, 338.0f},
        {350.0f, 10.0f, 10.0f}, {22.0f, 100.0f, 22.0f},  {338.0f, -100.0f, 338.0f},  // flicks
    };
    for (const auto& c : cases) {
        canon.transform().SetLocalEulerAngles({0.0f, 0.0f, c.start});
        canon.updatePrediction = false;
        canon.UpdateCanonAim(c.input);
        EXPECT_NEAR(canon.transform().localEulerAngles().z, c.expected, 1e-3f)
            << c.start << " + " << c.input;
        EXPECT_TRUE(canon.updatePrediction);
    }
    canon.ResetCanonAim();
    EXPECT_FLOAT_EQ(canon.transform().localEulerAngles().z, 0.0f);
}

// The real template over "Home", opened on page 1.
class DemonstrationTest : public ::testing::Test {
protected:
    DemonstrationTest() {
        Scene& scene = SceneManager::CreateScene("Home");
        SceneManager::SetActiveScene(scene);
        Camera::CreateMain(scene);
        tutorial = Instantiate(TutorialTemplate()).GetComponent<TutorialManager>();
        tutorial->viaHome = true;
        tutorial->SetupTutorial();
        canon = tutorial->canonTutorial.get();
    }

    float FingerX() const { return tutorial->fingerPointerTrans->anchoredPosition().x; }
    float Aim() const {  // signed degrees
        const float z = canon->transform().localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    test::TestApp t;
    TutorialManager* tutorial = nullptr;
    CanonTutorial* canon = nullptr;
};

TEST_F(DemonstrationTest, PredictionShowsFifteenStepsOfFreeFlight) {
    const LineRenderer& line = *canon->lineRenderer;
    ASSERT_EQ(line.positionCount(), 50);
    EXPECT_FALSE(line.enabled());  // shown 0.2 s into the demonstration
    for (int i = 1; i < 15; ++i)
        EXPECT_GT(line.GetPosition(i).y, line.GetPosition(i - 1).y - 1.0f) << i;  // a path
    for (int i = 1; i < 15; ++i)
        EXPECT_NE(line.GetPosition(i).y, line.GetPosition(i - 1).y) << i;
    for (int i = 15; i < 50; ++i)
        EXPECT_EQ(line.GetPosition(i).y, line.GetPosition(14).y) << i;
    // The ghost ball is one step beyond the last point, further along the shot.
    const Vec3 ghost = canon->ghostBallTrans->position();
    EXPECT_LT(ghost.y, line.GetPosition(14).y);
    EXPECT_NEAR(line.GetPosition(0).y, canon->shootTrans->position().y, 1e-4f);
    t.Frames(20);
    EXPECT_TRUE(line.enabled());
}

TEST_F(DemonstrationTest, SweepsLastASecondEachAndTheShotFollows) {
    t.Frames(18);  // 0.3 s of waits: the left sweep starts
    int left = 0;
    while (FingerX() > -179.0f && left < 200) {
        t.Frames(1);
        ++left;
    }
    EXPECT_NEAR(left, 60, 2);
    EXPECT_NEAR(FingerX(), -180.0f, 6.0f);
    EXPECT_NEAR(Aim(), -0.4f * canon->dragSensitivity * 60.0f, 1.5f);

    t.Frames(12 + 61);                     // the pause and the right sweep
    EXPECT_NEAR(FingerX(), 180.0f, 9.0f);  // as far right as the left sweep went left
    EXPECT_NEAR(Aim(), 0.4f * canon->dragSensitivity * 60.0f, 2.5f);

    BallTutorial& ball = *tutorial->ballTutorialPage1;
    t.Frames(30);  // the tap, then the shot along the aim
    EXPECT_FALSE(canon->ableToShoot);
    t.Frames(6);
    EXPECT_GT(ball.transform().position().x, canon->shootTrans->position().x);  // aimed right
}

TEST_F(DemonstrationTest, ReturningToPageOneRestartsTheDemonstration) {
    t.Frames(150);  // mid-sweep
    ASSERT_GT(std::fabs(FingerX()), 10.0f);
    tutorial->NextPage();
    t.Frames(30);
    EXPECT_FALSE(canon->enabled());
    tutorial->PreviousPage();
    t.Frames(13);  // the group's fade: page 1 starts again
    EXPECT_FLOAT_EQ(FingerX(), 0.0f);
    EXPECT_FLOAT_EQ(Aim(), 0.0f);
    EXPECT_TRUE(canon->enabled());
}

TEST_F(DemonstrationTest, TheLitPegsAreCountedWithGrowingPoints) {
    tutorial->NextPage();
    t.Frames(13 + 12 + 10);  // page 2 in, the pegs respawned, the ball away
    std::vector<PegTutorial*> pegs;
    for (const auto& p : tutorial->pegTutorials)
        pegs.push_back(p.get());
    ASSERT_GE(pegs.size(), 3u);
    t.Frames(60 * 4 + 20);  // the ball's 4.3 s
    std::vector<PegTutorial*> lit, missed;
    for (PegTutorial* p : pegs)
        (p->isHit() ? lit : missed).push_back(p);
    ASSERT_GT(lit.size(), 1u);
    ASSERT_GT(missed.size(), 0u);

    // The labels as they come, the lit pegs only, in counting order.
    std::vector<Entity*> seen;
    std::vector<std::string> labels;
    const auto allCounted = [&] {
        for (PegTutorial* p : lit)
            if (p->entity().activeSelf()) return false;
        return true;
    };
    for (int frame = 0; frame < 300 && !allCounted(); ++frame) {
        t.Frames(1);
        SceneManager::GetActiveScene()->ForEachEntity([&](Entity& e) {
            if (!e.GetComponent<PegPoints>()) return;
            if (std::find(seen.begin(), seen.end(), &e) != seen.end()) return;
            seen.push_back(&e);
            labels.push_back(e.GetComponentInChildren<WorldText>()->text());
        });
    }
    ASSERT_EQ(labels.size(), lit.size());
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], "+<size=4>" + std::to_string(10 * (i + 1)));
    for (PegTutorial* p : lit)
        EXPECT_FALSE(p->entity().activeSelf());
    for (PegTutorial* p : missed)  // not counted: they stay for the next shot
        EXPECT_TRUE(p->entity().activeSelf());

    t.Frames(40);  // the next cycle brings them back unlit
    for (PegTutorial* p : pegs) {
        EXPECT_TRUE(p->entity().activeSelf());
        EXPECT_FALSE(p->isHit());
        EXPECT_TRUE(p->pegCollider->enabled());
    }
}

TEST_F(DemonstrationTest, TheBarrelCatchesATutorialBallOnly) {
    for (int k = 0; k < 3; ++k) {
        tutorial->NextPage();
        t.Frames(30);
    }
    BarrelTutorial& barrel = *tutorial->barrelTutorial->GetComponent<BarrelTutorial>();
    BallTutorial& ball = *tutorial->ballTutorialPage4;
    Entity& stranger = SceneManager::GetActiveScene()->CreateEntity("Stranger");
    Collider2D& other = stranger.AddComponent<CircleCollider2D>();
    barrel.OnTriggerEnter2D(other);
    EXPECT_EQ(barrel.splashPositionTrans->entity().children().size(), 0u);

    ASSERT_TRUE(ball.entity().activeSelf());
    barrel.OnTriggerEnter2D(*ball.entity().GetComponent<Collider2D>());
    EXPECT_EQ(ball.body2D->bodyType(), RigidbodyType2D::Static);
    EXPECT_FALSE(ball.entity().activeSelf());  // dropped into the barrel
    EXPECT_EQ(barrel.splashPositionTrans->entity().children().size(), 1u);
    t.Frames(125);
    EXPECT_EQ(barrel.splashPositionTrans->entity().children().size(), 0u);  // gone after 2 s
    EXPECT_TRUE(ball.entity().activeSelf());  // fired again by the next cycle
}

}  // namespace
}  // namespace hexpeg
