// App events read like keys, the close guard, and taps that begin and end in one frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Application.h"
#include "platform/app/System.h"
#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

// Notes, each frame, the app events and the touches the game sees.
struct Watcher : Component {
    struct Seen {
        uint64_t frame;
        AppEvent event;
    };
    std::vector<Seen> events;
    std::vector<std::pair<uint64_t, TouchPhase>> phases;
    void Update() override {
        for (AppEvent e : {AppEvent::FocusLost, AppEvent::Background, AppEvent::CloseRequested})
            if (Input::GetAppEvent(e)) events.push_back({Time::frameCount(), e});
        for (int i = 0; i < Input::touchCount(); ++i)
            phases.emplace_back(Time::frameCount(), Input::GetTouch(i).phase);
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.app().SetInputDriver(&script);
        watcher = &SceneManager::CreateScene("T").CreateEntity("w").AddComponent<Watcher>();
    }
    void TearDown() override { t.app().SetInputDriver(nullptr); }

    test::TestApp t;
    ScriptedInput script;
    Watcher* watcher = nullptr;
};

TEST_F(InputTest, AppEventsAreTrueInTheFrameTheyArriveOnly) {
    script.PostAppEvent(3, AppEvent::FocusLost);
    script.PostAppEvent(5, AppEvent::Background);
    script.PostAppEvent(5, AppEvent::FocusLost);
    t.Frames(8);
    ASSERT_EQ(watcher->events.size(), 3u);
    EXPECT_EQ(watcher->events[0].frame, 3u);
    EXPECT_EQ(watcher->events[0].event, AppEvent::FocusLost);
    EXPECT_EQ(watcher->events[1].frame, 5u);
    EXPECT_EQ(watcher->events[1].event, AppEvent::FocusLost);
    EXPECT_EQ(watcher->events[2].frame, 5u);
    EXPECT_EQ(watcher->events[2].event, AppEvent::Background);
    EXPECT_FALSE(t.app().quitRequested());
}

TEST_F(InputTest, CloseRequestQuitsUnlessTheGuardIsOn) {
    // Guarded: the game is told and the app runs on until the game quits it.
    System::SetCloseGuard(true);
    EXPECT_TRUE(System::closeGuard());
    script.PostAppEvent(3, AppEvent::CloseRequested);
    t.Frames(6);
    EXPECT_FALSE(t.app().quitRequested());
    ASSERT_EQ(watcher->events.size(), 1u);
    EXPECT_EQ(watcher->events[0].frame, 3u);
    EXPECT_EQ(watcher->events[0].event, AppEvent::CloseRequested);

    // Unguarded: the request quits after its frame and never reaches the game.
    System::SetCloseGuard(false);
    script.PostAppEvent(8, AppEvent::CloseRequested);
    t.Frames(10);
    EXPECT_TRUE(t.app().quitRequested());
    EXPECT_EQ(Time::frameCount(), 8u);
    EXPECT_EQ(watcher->events.size(), 1u);
}

TEST_F(InputTest, PressesAndReleasesInOneFrameEachGetAFrame) {
    // A quick tap (down and up before the frame) and a double tap in one frame.
    script.Down(2, 0, {100, 100});
    script.Up(2, 0);
    script.Down(6, 1, {200, 200});
    script.Up(6, 1);
    script.Down(6, 1, {210, 200});
    script.Up(6, 1);
    t.Frames(12);
    using P = TouchPhase;
    const std::vector<std::pair<uint64_t, P>> expected{{2, P::Began}, {3, P::Ended}, {6, P::Began},
                                                       {7, P::Ended}, {8, P::Began}, {9, P::Ended}};
    EXPECT_EQ(watcher->phases, expected);
}

TEST_F(InputTest, AReleaseRightAfterAMoveWaitsAFrameSoADragStaysADrag) {
    script.Down(2, 0, {100, 100});
    script.Move(4, 0, {160, 100});
    script.Up(4, 0);
    t.Frames(8);
    using P = TouchPhase;
    const std::vector<std::pair<uint64_t, P>> expected{
        {2, P::Began}, {3, P::Stationary}, {4, P::Moved}, {5, P::Ended}};
    EXPECT_EQ(watcher->phases, expected);
}

TEST_F(InputTest, AScriptedResizeIsTheScreenFromItsFrameOn) {
    script.Resize(3, 720, 1600);
    t.Frames(2);
    EXPECT_EQ(System::ScreenSize(), (Vec2{540, 960}));
    t.Frames(1);
    EXPECT_EQ(System::ScreenSize(), (Vec2{720, 1600}));
}

}  // namespace
}  // namespace hexpeg::platform
