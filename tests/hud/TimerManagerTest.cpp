// The match countdown: its text, the red last ten seconds, the stop-and-restart rule, time-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/StatusManager.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/time/Scheduler.h"
#include "platform/ui/Text.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Runs the match countdown second by second and checks its text, colour, stopping, restarting and
// end. A spy stands in for the status banner and writes to a journal the match state it sees at
// time-up, which reveals whether the banner or the state change came first. The journal is reached
// through this pointer, which the fixture aims at its own event list before each test and clears
// afterwards. The countdown follows scaled time, at 60 frames to the second.
std::vector<std::string>* journal = nullptr;  // what happened at time-up, in order

struct SpyStatus : StatusManager {
    // Records the state before forwarding, so the entry shows what held when the timer made the
    // call. Forwarding still shows the real banner, which the time-up test inspects.
    void SetupTimeUp() override {
        const GameManager* game = GameManager::Instance();
        journal->push_back(game && game->currentGameState == GameState::AbleToShoot
                               ? "banner while AbleToShoot"
                               : "banner after play");
        StatusManager::SetupTimeUp();
    }
};

// Differs from the warning red, so the test can tell an untouched colour from a changed one.
const Color kSceneColour = Color::FromHex(0x33CCFF);

TEST(TimerText, MinutesAndPaddedSeconds) {
    // Minutes wrap at the hour and hours are not shown: 3725 s is 62 minutes and 5 seconds, which
    // gives "2:05". Negative input is shown as zero.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{90, "1:30"},  {65, "1:05"},    {9, "0:09"},    {0, "0:00"},    {10, "0:10"},
                 {180, "3:00"}, {3599, "59:59"}, {3600, "0:00"}, {3725, "2:05"}, {-3, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(TimerManager::FormatSeconds(c.seconds), c.text) << c.seconds;
}

class TimerManagerTest : public ::testing::Test {
protected:
    // The match has to be in play before the timer runs out, as the spy compares against that
    // state.
    void SetUp() override {
        journal = &events;
        game = &scene.CreateEntity("Game").AddComponent<GameManager>();
        game->currentGameState = GameState::AbleToShoot;
        status = &scene.CreateEntity("Status").AddComponent<SpyStatus>();
        Entity& banner = scene.CreateEntity("Banner");
        status->statusTextTransform = Ref<Transform>(banner.transform());
        status->statustext = Ref<Text>(banner.AddComponent<Text>());
        status->timeUpString = "TIME UP";
        banner.SetActive(false);
        timer = &scene.CreateEntity("Timer").AddComponent<TimerManager>();
        text = &scene.CreateEntity("TimerText").AddComponent<Text>();
        text->SetColor(kSceneColour);
        timer->timerValueText = Ref<Text>(*text);
        t.Frames(1);
    }
    // The event list dies with the fixture, so the global pointer must not outlive it.
    void TearDown() override { journal = nullptr; }

    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    std::vector<std::string> events;
    GameManager* game = nullptr;
    SpyStatus* status = nullptr;
    TimerManager* timer = nullptr;
    Text* text = nullptr;
};

TEST_F(TimerManagerTest, EachSecondIsOneSecondOfScaledTime) {
    timer->SetTimer(90);
    EXPECT_EQ(text->text(), "1:30");
    timer->StarTimer();
    // One frame short of a second: the count must not drop early.
    t.Frames(59);
    EXPECT_EQ(timer->GetSeconds(), 90);
    t.Frames(1);
    EXPECT_EQ(timer->GetSeconds(), 89);
    EXPECT_EQ(text->text(), "1:29");
    // 25 more seconds take 89 to 64. A small error in each second would add up here and shift the
    // last tick.
    t.Frames(60 * 25);
    EXPECT_EQ(timer->GetSeconds(), 64) << "no drift over many seconds";
    EXPECT_EQ(text->text(), "1:04");

    Time::SetTimeScale(0.0f);  // the pause screen
    t.Frames(300);
    EXPECT_EQ(timer->GetSeconds(), 64);
    Time::SetTimeScale(1.0f);
    t.Frames(60);
    EXPECT_EQ(timer->GetSeconds(), 63);
}

TEST_F(TimerManagerTest, RedFromExactlyTenSecondsDown) {
    timer->SetTimer(12);
    timer->StarTimer();
    t.Frames(60);
    EXPECT_EQ(text->text(), "0:11");
    EXPECT_EQ(text->color(), kSceneColour) << "the scene's colour until ten";
    t.Frames(60);
    EXPECT_EQ(text->text(), "0:10");
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(text->color(), red);
    // Nine more seconds go from 10 down to 1, stopping just before time-up.
    t.Frames(60 * 9);
    EXPECT_EQ(text->text(), "0:01");
    EXPECT_EQ(text->color(), red) << "nothing sets it back";

    TimerManager& other = scene.CreateEntity("Other").AddComponent<TimerManager>();
    Text& otherText = scene.CreateEntity("OtherText").AddComponent<Text>();
    other.timerValueText = Ref<Text>(otherText);
    // Never started, so the colour must come from setting the time and not from a tick.
    other.SetTimer(10);
    EXPECT_EQ(otherText.text(), "0:10");
    EXPECT_EQ(otherText.color(), red) << "set straight to ten";
}

TEST_F(TimerManagerTest, AStopDiscardsThePartOfASecondAlreadyRun) {
    timer->SetTimer(30);
    timer->StarTimer();
    t.Frames(54);  // 0.9 s
    timer->StopTimer();
    t.Frames(120);
    EXPECT_EQ(timer->GetSeconds(), 30) << "stopped";
    timer->StarTimer();
    // Had the 0.9 s been kept, the tick would come after 6 frames instead of 60.
    t.Frames(59);
    EXPECT_EQ(timer->GetSeconds(), 30) << "a full second again, not the 0.1 s left";
    t.Frames(1);
    EXPECT_EQ(timer->GetSeconds(), 29);
}

TEST_F(TimerManagerTest, ASecondStartWhileRunningKeepsOneCountdown) {
    timer->SetTimer(30);
    timer->StarTimer();
    t.Frames(30);
    // Half a second in, this call must neither reset the running second nor add a second
    // countdown.
    timer->StarTimer();
    t.Frames(30);
    EXPECT_EQ(timer->GetSeconds(), 29);
    t.Frames(60);
    // At frame 120 two countdowns half a second apart would have ticked at 60, 90 and 120 and left
    // 27.
    EXPECT_EQ(timer->GetSeconds(), 28) << "one second per second";
    timer->StopTimer();
    t.Frames(120);
    EXPECT_EQ(timer->GetSeconds(), 28) << "and one stop stops it";
}

TEST_F(TimerManagerTest, AtZeroTheBannerShowsBeforeTheMatchLeavesPlay) {
    timer->SetTimer(1);
    timer->StarTimer();
    t.Frames(59);
    EXPECT_TRUE(events.empty());
    t.Frames(1);
    // A single entry, written while play was still on, proves the order: banner first, state
    // change second.
    ASSERT_EQ(events, std::vector<std::string>{"banner while AbleToShoot"});
    EXPECT_EQ(text->text(), "0:00");
    EXPECT_NE(game->currentGameState, GameState::AbleToShoot) << "then TimeUp, ending play";
    EXPECT_TRUE(status->statusTextTransform->entity().activeSelf());
    EXPECT_EQ(status->statustext->text(), "TIME UP");
    // The routine has to end by itself at zero, as nothing in this test stops it.
    EXPECT_FALSE(Scheduler::Current().IsRunning(timer->timerRoutine));
    // Five more seconds would expose a further tick below zero or a second banner.
    t.Frames(300);
    EXPECT_EQ(timer->GetSeconds(), 0) << "the countdown does not restart itself";
    EXPECT_EQ(events.size(), 1u);
}

}  // namespace
}  // namespace hexpeg
