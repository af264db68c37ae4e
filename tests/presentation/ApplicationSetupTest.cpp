// Fitting the main camera to the screen, and the run-time basics set with it.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/System.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/InputDriver.h"
#include "platform/render/Camera.h"
#include "presentation/ApplicationSetup.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

struct Screen {
    int width, height;
    float rate, size, cameraY;
};

class ApplicationSetupTest : public ::testing::TestWithParam<Screen> {};

TEST_P(ApplicationSetupTest, FitsTheMainCameraSoTheWidthAndTheBottomEdgeStay) {
    const Screen s = GetParam();
    ApplicationOptions options = test::HeadlessOptions();
    options.width = s.width;
    options.height = s.height;
    test::TestApp t(options);
    Scene& scene = SceneManager::CreateScene("Main");
    Camera& camera = Camera::CreateMain(scene);
    Time::SetTimeScale(0.0f);
    System::SetTargetFrameRate(30);
    System::SetScreenAwake(false);

    ApplicationSetup& setup = scene.CreateEntity("Setup").AddComponent<ApplicationSetup>();

    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(System::targetFrameRate(), 60);
    EXPECT_TRUE(System::screenAwake());
    EXPECT_NEAR(setup.thisScreenRate, s.rate, 1e-5f);
    EXPECT_NEAR(camera.orthographicSize, s.size, 5e-3f);
    const Vec3 at = camera.transform().localPosition();
    EXPECT_NEAR(at.y, s.cameraY, 5e-3f);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.z, -10.0f);
    if (s.rate > ApplicationSetup::baseRate) {
        // The view keeps the base width and its bottom edge near -6.
        EXPECT_NEAR(camera.orthographicSize / s.rate, 6.0f / ApplicationSetup::baseRate, 1e-4f);
        EXPECT_NEAR(at.y - camera.orthographicSize, -6.0f, 0.02f);
    }

    setup.ResetCameraSizeAndPosition();
    EXPECT_EQ(camera.orthographicSize, 6.0f);
    EXPECT_EQ(camera.transform().localPosition().y, 0.0f);
    EXPECT_NEAR(setup.thisScreenRate, s.rate, 1e-5f) << "a reset keeps the measured rate";
    setup.AdjustCameraSizeAndPosition();
    EXPECT_NEAR(camera.orthographicSize, s.size, 5e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ApplicationSetupTest,
    ::testing::Values(Screen{1080, 2340, 2340.0f / 1080.0f, 7.3125f, 1.3222f},
                      Screen{1536, 2048, 4.0f / 3.0f, 6.0f, 0.0f},
                      Screen{540, 960, 16.0f / 9.0f, 6.0f, 0.0f},
                      // No size at all (a minimised window): the base view, not an endless one.
                      Screen{0, 0, ApplicationSetup::baseRate, 6.0f, 0.0f}),
    [](const ::testing::TestParamInfo<Screen>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// 1.77777 is just below 16/9, so a 16:9 screen is a hair taller than the base.
TEST(ApplicationSetupRate, ASixteenByNineScreenCountsAsTallerThanTheBase) {
    ApplicationOptions options = test::HeadlessOptions();
    options.width = 1080;
    options.height = 1920;
    test::TestApp t(options);
    Scene& scene = SceneManager::CreateScene("Main");
    Camera& camera = Camera::CreateMain(scene);
    scene.CreateEntity("Setup").AddComponent<ApplicationSetup>();
    EXPECT_GT(camera.orthographicSize, 6.0f);
    EXPECT_LT(camera.orthographicSize, 6.0001f);
    EXPECT_GT(camera.transform().localPosition().y, 0.0f);
    EXPECT_LT(camera.transform().localPosition().y, 0.0001f);
}

// A resized window is fitted again in the frame of the resize, except while the tutorial
// holds the camera at the base; its closing fits the screen as it is then.
TEST(ApplicationSetupResize, AResizedWindowGetsTheCameraFittedAgain) {
    test::TestApp t;
    ScriptedInput script;
    t.app().SetInputDriver(&script);
    Scene& scene = SceneManager::CreateScene("Main");
    Camera& camera = Camera::CreateMain(scene);
    ApplicationSetup& setup = scene.CreateEntity("Setup").AddComponent<ApplicationSetup>();
    EXPECT_NEAR(camera.orthographicSize, 6.0f, 1e-3f);  // 540 × 960, a hair taller than the base
    script.Resize(3, 540, 1170);                        // taller: more shows above the board
    script.Resize(5, 900, 960);                         // wider than portrait: the base view
    script.Resize(8, 1080, 2340);                       // while the tutorial holds the base
    t.Frames(3);
    EXPECT_NEAR(camera.orthographicSize, (1170.0f / 540.0f) * 6.0f / ApplicationSetup::baseRate,
                1e-4f);
    EXPECT_NEAR(setup.thisScreenRate, 1170.0f / 540.0f, 1e-5f);
    EXPECT_GT(camera.transform().localPosition().y, 1.0f);
    t.Frames(2);
    EXPECT_EQ(camera.orthographicSize, 6.0f);
    EXPECT_EQ(camera.transform().localPosition().y, 0.0f);
    setup.ResetCameraSizeAndPosition();
    t.Frames(4);
    EXPECT_EQ(camera.orthographicSize, 6.0f);
    setup.AdjustCameraSizeAndPosition();
    EXPECT_NEAR(camera.orthographicSize, 7.3125f, 5e-3f);
    t.app().SetInputDriver(nullptr);
}

}  // namespace
}  // namespace hexpeg
