// The analytics start-up, the engine's cosmetic random source and the system services.
#include <gtest/gtest.h>

#include "platform/app/Analytics.h"
#include "platform/app/System.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

// Runs each test inside its own TestApp, created first because scenes and services are then
// reached through static calls. The analytics tests attach an AnalyticsStarter and step frames by
// hand until its app pointer is set or an error is logged. The random and system tests call static
// functions and read the results straight back, without stepping a frame.
TEST(AnalyticsTest, AnswerArrivesOnALaterFrameAndKeepsTheDefaultApp) {
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("T");
    AnalyticsStarter& starter = scene.CreateEntity("a").AddComponent<AnalyticsStarter>();
    t.Frames(1);  // Start asks
    EXPECT_EQ(starter.app(), nullptr);
    t.Frames(1);  // the answer comes with the next frame
    EXPECT_EQ(starter.app(), AnalyticsService::Current().DefaultApp());
}

TEST(AnalyticsTest, MissingPrerequisitesLogAnErrorWithTheStatus) {
    test::TestApp t;
    LogCapture log;
    // Set before the first frame runs, because the starter asks for the status in Start.
    AnalyticsService::Current().SetStatus(DependencyStatus::UnavailableMissing);
    Scene& scene = SceneManager::CreateScene("T");
    AnalyticsStarter& starter = scene.CreateEntity("a").AddComponent<AnalyticsStarter>();
    // One frame more than the successful case needs, so a null app means a refusal and not a late
    // answer.
    t.Frames(3);
    EXPECT_EQ(starter.app(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "Could not resolve all analytics dependencies: UnavailableMissing"}));
}

TEST(RandomTest, SeededDrawsRepeatAndStayInRange) {
    test::TestApp t;
    std::vector<int> first, second;
    Random::SetSeed(1234);
    for (int i = 0; i < 200; ++i)
        first.push_back(Random::Range(-3, 4));
    Random::SetSeed(1234);
    for (int i = 0; i < 200; ++i)
        second.push_back(Random::Range(-3, 4));
    EXPECT_EQ(first, second);
    // The upper bound is exclusive for integers: Range(-3, 4) may give -3 up to 3.
    for (int v : first) {
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
    }
    // An empty or reversed range gives back its first argument instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 200; ++i) {
        // Unlike the integer form, the float form may return its upper bound.
        const float f = Random::Range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
}

TEST(SystemTest, VersionAndHeadlessServices) {
    test::TestApp t;
    EXPECT_FALSE(System::VersionString().empty());
    EXPECT_FALSE(System::OpenURL("https://example.org/terms")) << "headless opens no browser";
    // The address is recorded even though opening it reported failure.
    EXPECT_EQ(System::openedUrls(), (std::vector<std::string>{"https://example.org/terms"}));
    EXPECT_EQ(System::ScreenSize(), (Vec2{540, 960}));
    System::SetTargetFrameRate(60);
    EXPECT_EQ(System::targetFrameRate(), 60);
    System::SetScreenAwake(true);
    EXPECT_TRUE(System::screenAwake());
    // Quit only raises a flag on the application, so the test carries on and can read it.
    System::Quit();
    EXPECT_TRUE(t.app().quitRequested());
}

}  // namespace
}  // namespace hexpeg::platform
