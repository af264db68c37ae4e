// In the match, fine aim shows on the aim line: thinner, in its own colour, while a second
// finger is held; the usual line comes back when the fingers lift. HEXPEG_SHOTS=dir writes the
// usual and the fine line as PNGs there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "match/GameManager.h"
#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "scenes/Scenes.h"
#include "shooting/Canon.h"
#include "support/PreMatch.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

void Shot(test::TestApp& t, const std::string& name) {
    if (const char* dir = std::getenv("HEXPEG_SHOTS"))
        t.app().SaveScreenshot(std::string(dir) + "/" + name + ".png");
}

TEST(FineAimLineTest, ASecondFingerHeldShowsTheFineLineAndTurnsSlowly) {
    test::TestApp t(test::HeadlessOptions(/*render=*/true));
    ScriptedInput script;
    t.app().SetInputDriver(&script);
    Settings::SetInt("TutorialComplete", 1);
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    t.Frames(100);
    ASSERT_TRUE(test::PressStart());
    t.Frames(300);
    ASSERT_EQ(GameManager::Instance()->currentGameState, GameState::AbleToShoot);
    Canon& canon = *Canon::Instance();
    LineRenderer& line = *canon.lineRenderer;
    const float usualWidth = line.startWidth;
    const Color usualColour = line.startColor;

    // A plain drag first: the usual line, at the usual rate.
    const Vec2 field{270, 420};
    uint64_t f = Time::frameCount() + 1;
    script.Drag(f, 0, field, field + Vec2{-160, 0}, 8);
    t.Frames(120);  // and the start banner gone
    const float plainTurn = 360.0f - canon.trans->localEulerAngles().z;
    EXPECT_NEAR(plainTurn, 160.0f / 10.0f * canon.dragSensitivity, 0.01f);
    EXPECT_FALSE(canon.fineAimShown());
    Shot(t, "aim-line");

    // The same 160 pixels with a second finger held: a quarter of the turn, and the fine line.
    f = Time::frameCount() + 1;
    script.Down(f, 1, field + Vec2{-150, -100});
    script.Drag(f + 1, 0, field, field + Vec2{-160, 0}, 8);
    t.Frames(5);  // mid-drag
    EXPECT_TRUE(canon.fineAimShown());
    EXPECT_FLOAT_EQ(line.startWidth, usualWidth * Canon::kFineLineWidth);
    EXPECT_EQ(line.startColor, Canon::kFineLineColor);
    Shot(t, "fine-aim-line");
    t.Frames(5);
    EXPECT_NEAR(360.0f - canon.trans->localEulerAngles().z, plainTurn * 1.25f, 0.01f);

    script.Up(Time::frameCount() + 1, 1);
    t.Frames(3);
    EXPECT_FALSE(canon.fineAimShown());
    EXPECT_FLOAT_EQ(line.startWidth, usualWidth);
    EXPECT_EQ(line.startColor, usualColour);
    EXPECT_EQ(GameManager::Instance()->currentGameState, GameState::AbleToShoot)
        << "lifting the fine-aim finger does not fire";
}

}  // namespace
}  // namespace hexpeg
