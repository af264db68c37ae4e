// The last ball and the last seconds called out on the HUD: a pulse and a tick each of the
// last ten seconds (silent with the sound off), "LAST BALL" with one ball left, none of it with
// the warnings switch off, and all of it inside the HUD's panels, clear of the board.
// HEXPEG_SHOTS=dir writes both warnings as PNGs there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hud/BallsManager.h"
#include "hud/MatchWarnings.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "presentation/PlayerOptions.h"
#include "scenes/Scenes.h"
#include "support/PreMatch.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

struct Case {
    const char* name;
    bool warnings;
    bool sound;
    int pulses;  // of the last ten seconds
    int ticks;   // heard
};

int Ticks() {
    int n = 0;
    for (const AudioPlay& play : AudioSystem::Current().plays())
        n += play.clipName == "clockTickClip" && play.volume > 0.0f;
    return n;
}

void Shot(test::TestApp& t, const std::string& name) {
    if (const char* dir = std::getenv("HEXPEG_SHOTS"))
        t.app().SaveScreenshot(std::string(dir) + "/" + name + ".png");
}

MatchWarnings& StartMatch(test::TestApp& t) {
    Settings::SetInt("TutorialComplete", 1);
    RegisterScenes();
    EXPECT_TRUE(SceneManager::LoadScene("Main"));
    t.Frames(100);
    EXPECT_TRUE(test::PressStart());
    t.Frames(300);  // the set-up, up to the first aim
    Entity* e = SceneManager::GetActiveScene()->FindEntity("MatchWarnings");
    EXPECT_NE(e, nullptr);
    return *e->GetComponent<MatchWarnings>();
}

TEST(MatchWarningsTest, TheLastTenSecondsPulseAndTickAsTheSwitchesSay) {
    const Case cases[] = {
        {"on", true, true, 10, 10},
        {"sound off", true, false, 10, 0},
        {"warnings off", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationOptions o = test::HeadlessOptions(/*render=*/true);
        test::TestApp t(o);
        PlayerOptions::SetOn(PlayerOption::Warnings, c.warnings);
        Settings::SetInt("SoundOn", c.sound ? 1 : 0);
        MatchWarnings& warnings = StartMatch(t);
        ASSERT_EQ(GameManager::Instance()->currentGameState, GameState::AbleToShoot);
        TimerManager& timer = *TimerManager::Instance();
        timer.SetTimer(12);
        for (int i = 0; i < 200 && timer.currentSeconds > 10; ++i)
            t.Frames(1);
        ASSERT_EQ(timer.currentSeconds, 10);
        t.Frames(6);  // into the swell of the first pulse
        if (c.warnings) {
            EXPECT_GT(warnings.timerPanel->localScale().x, 1.05f) << "the timer swells";
            if (c.sound) Shot(t, "warning-last-seconds");
        } else {
            EXPECT_FLOAT_EQ(warnings.timerPanel->localScale().x, 1.0f);
        }
        t.Frames(60 * 11);  // on to the time-up
        EXPECT_EQ(timer.currentSeconds, 0);
        EXPECT_EQ(warnings.lowTimePulses(), c.pulses) << "10 … 1, none at 0 nor above 10";
        EXPECT_EQ(Ticks(), c.ticks);
        EXPECT_FLOAT_EQ(warnings.timerPanel->localScale().x, 1.0f) << "each pulse settles";
    }
}

TEST(MatchWarningsTest, LastBallShowsInTheBallRowWithOneBallLeftOnly) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        test::TestApp t(test::HeadlessOptions(/*render=*/true));
        PlayerOptions::SetOn(PlayerOption::Warnings, on);
        MatchWarnings& warnings = StartMatch(t);
        BallsManager& balls = *BallsManager::Instance();
        EXPECT_FALSE(warnings.LastBallShown());
        while (balls.currentBallAmount > 2)
            balls.RemoveBall();  // as each shot takes one
        t.Frames(2);
        EXPECT_FALSE(warnings.LastBallShown()) << "two left";
        balls.RemoveBall();
        t.Frames(30);  // the spent ball's icon shrinks away
        EXPECT_EQ(warnings.LastBallShown(), on);
        if (on) {
            // Inside the ball row's panel: under the water line, nowhere on the board.
            const Entity& label = warnings.lastBallText->entity();
            EXPECT_EQ(label.parent(), &balls.elementsTransforms[0]->entity());
            Shot(t, "warning-last-ball");
        }
        balls.AddBall();  // a catch gave one back
        t.Frames(2);
        EXPECT_FALSE(warnings.LastBallShown());
        balls.RemoveBall();
        t.Frames(1);
        PlayerOptions::SetOn(PlayerOption::Warnings, false);
        t.Frames(1);
        EXPECT_FALSE(warnings.LastBallShown()) << "the switch takes effect mid-match";
    }
}

}  // namespace
}  // namespace hexpeg
