// The whole road through the real scenes, driven by touches: Home → lobby → Main → lobby → Home.
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "match/VontraManager.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/tournament/TournamentPlatform.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Canvas points (1080 × 1920 reference, centre origin) to screen pixels at 540 × 960.
Vec2 Screen(float x, float y) {
    return {270.0f + x * 0.5f, 480.0f + y * 0.5f};
}

TEST(PlatformRoadTest, TouchesTakeThePlayerFromHomeToAMatchAndBack) {
    test::TestApp t;
    LogCapture log;
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadScene("Home"));
    ScriptedInput touches;
    t.app().SetInputDriver(&touches);
    const auto frame = [&] { return t.app().engine().clock().frameCount + 1; };

    t.Frames(230);                                 // the splash, then the play button's entrance
    touches.Tap(frame() + 2, 0, Screen(0, -300));  // Home: PLAY
    t.Frames(40);                                  // its shrink and the fade to opaque
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);

    touches.Tap(frame() + 2, 0, Screen(0, -430));  // lobby: PLAY
    t.Frames(10);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"Start Scene Load", "Finish Scene Load"}));

    // Playing the match out is the autoplay tests' part; the road only needs the way back.
    TournamentPlatform::ReturnToPlatform();
    t.Frames(3);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    touches.Tap(frame() + 2, 0, Screen(0, -660));  // lobby: BACK
    t.Frames(10);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Closed);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Home");
    EXPECT_NE(VontraManager::Instance(), nullptr);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace hexpeg
