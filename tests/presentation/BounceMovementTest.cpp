// The endless decorative drift: how far it goes, that it comes back, and that it never stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "presentation/BounceMovement.h"
#include "presentation/Library.h"
#include "scenes/MatchLibrary.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

struct Range {
    float low = 1e9f, high = -1e9f;
    void Add(float v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

class BounceMovementTest : public ::testing::TestWithParam<bool> {};

// With the match's library curve, and without a library (the home screen).
TEST_P(BounceMovementTest, DriftsOffsetEachWayAroundItsStartForeverAndLoopsSeamlessly) {
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    if (GetParam()) FillMatchLibrary(scene.CreateEntity("Library").AddComponent<Library>());
    Entity& mover = scene.CreateEntity("Bubble");
    mover.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    Entity& driver = scene.CreateEntity("Driver");
    BounceMovement& bounce = driver.AddComponent<BounceMovement>();
    bounce.trans = Ref<Transform>(mover.transform());
    bounce.xOffset = 0.5f;
    bounce.yOffset = -0.25f;
    bounce.loopTime = 1.0f;

    // Three cycles of 60 frames near the start, three after a long while.
    for (int block : {0, 1}) {
        Range x, y;
        std::vector<Vec3> cycle;
        for (int frame = 0; frame < 180; ++frame) {
            t.Frames(1);
            const Vec3 p = mover.transform().localPosition();
            x.Add(p.x);
            y.Add(p.y);
            EXPECT_EQ(p.z, 3.0f);
            if (frame < 60)
                cycle.push_back(p);
            else if (frame >= 120) {
                // A cycle later it is back where it was: no drift, no jump.
                EXPECT_NEAR(p.x, cycle[frame - 120].x, 1e-3f) << frame;
                EXPECT_NEAR(p.y, cycle[frame - 120].y, 1e-3f) << frame;
            }
        }
        EXPECT_NEAR(x.high, 1.5f, 0.02f) << block;
        EXPECT_NEAR(x.low, 0.5f, 0.02f) << block;
        EXPECT_NEAR(y.high, 2.25f, 0.02f) << block;
        EXPECT_NEAR(y.low, 1.75f, 0.02f) << block;
        t.Frames(6000);
    }
    EXPECT_EQ(driver.transform().localPosition().x, 0.0f) << "only its target moves";
}

INSTANTIATE_TEST_SUITE_P(Curve, BounceMovementTest, ::testing::Bool());

}  // namespace
}  // namespace hexpeg
