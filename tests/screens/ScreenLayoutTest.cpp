// The screens as drawn at a base and a tall phone's size: everything a player presses is on
// screen and apart, and the pause panel covers the match while up and is gone after it.
// HEXPEG_SHOTS=dir writes each screen as a PNG there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "board/HexManager.h"
#include "hud/ResultsManager.h"
#include "hud/ScoreManager.h"
#include "match/GameManager.h"
#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/PlayerOptions.h"
#include "scenes/Scenes.h"
#include "screens/HomeScreenManager.h"
#include "screens/PauseScreenManager.h"
#include "support/PreMatch.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Loads the registered scenes as the game does, lets their animations settle, and measures where
// named elements land on screen at two window sizes. ScreenRect supplies the bounds, and
// ExpectApartOnScreen checks them with Inside and Overlaps; Centre reads a drawn pixel to tell
// whether the pause panel covers the field. The last test needs no layout and follows one match
// from its pause to the results and back to Home. Rects come from live transforms, so enough
// frames have to run before each measurement.
struct Size {
    int width, height;
};
// Height is about 1.78 times the width in the first and 2.17 times in the second, so both a
// squarer and a long, narrow layout are tried.
constexpr Size kSizes[] = {{540, 960}, {1080, 2340}};

// Takes all four corners to screen space and returns the upright box around them, so a scaled or
// tilted element is measured by the room it really takes. A square of 100 turned by 45 degrees
// gives a box about 141 wide.
Rect ScreenRect(const Entity& e) {
    const RectTransform& rt = *e.GetComponent<RectTransform>();
    const Rect own = rt.rect();
    const Affine2 toScreen = rt.LocalToScreen();
    // Starts inside out, so the first corner replaces all four bounds.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Vec2 corner : {own.min(), own.max(), Vec2{own.x, own.yMax()}, Vec2{own.xMax(), own.y}}) {
        const Vec2 p = toScreen.Apply(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

// Edges count as inside: an element spanning the full width, 0 to 540, passes.
bool Inside(const Rect& r, Size s) {
    return r.x >= 0 && r.y >= 0 && r.xMax() <= s.width && r.yMax() <= s.height;
}

// Strict comparisons let neighbours touch: a box ending at x = 100 does not overlap one that
// starts at 100.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

ApplicationOptions Drawn(Size s) {
    ApplicationOptions o = test::HeadlessOptions(/*render=*/true);
    o.width = s.width;
    o.height = s.height;
    return o;
}

// The named elements are all on screen and none overlaps another.
void ExpectApartOnScreen(Scene& scene, const std::vector<std::string>& names, Size s) {
    std::vector<Rect> rects;
    for (const std::string& name : names) {
        const Entity* e = scene.FindEntity(name);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
        ASSERT_NE(e, nullptr) << name;
        rects.push_back(ScreenRect(*e));
        EXPECT_TRUE(Inside(rects.back(), s)) << name << " at " << s.width << "x" << s.height;
    }
    // Starting j after i compares each pair once and no element with itself: four names make six
    // pairs.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlaps(rects[i], rects[j])) << names[i] << " / " << names[j];
}

// Does nothing unless HEXPEG_SHOTS is set. With it, "home" at the base size is written as
// home-540x960.png in that directory.
void Shot(test::TestApp& t, const std::string& name, Size s) {
    if (const char* dir = std::getenv("HEXPEG_SHOTS"))
        t.app().SaveScreenshot(std::string(dir) + "/" + name + "-" + std::to_string(s.width) + "x" +
                               std::to_string(s.height) + ".png");
}

// Adds up the lit hexes on the live board, each worth its level index plus one; 4 at index 0 and 3
// at index 1 give 4 + 6 = 10. The set-up decides how many are lit, so the expected total cannot be
// a constant.
int HexValue() {
    int value = 0;
    for (int i = 0; i < 5; ++i)
        value += static_cast<int>(HexManager::Instance()->litHexes[i].size()) * (i + 1);
    return value;
}

// Asks for a render and runs one frame, so the pixels read back show the current state. The mask
// drops the top byte and leaves the lower 24 bits to compare. EXPECT is used because ASSERT cannot
// appear in a function that returns a value.
uint32_t Centre(test::TestApp& t) {
    t.app().RequestRender();
    t.Frames(1);
    PixelImage frame;
    EXPECT_TRUE(t.app().renderer()->ReadPixels(frame));
    return frame.At(frame.width / 2, frame.height / 2) & 0xFFFFFFu;
}

TEST(ScreenLayoutTest, HomeAndSettingsFitBaseAndTallPhones) {
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        // A new app for each size, destroyed at the end of the pass.
        test::TestApp t(Drawn(s));
        Settings::SetInt("SoundOn", 0);  // one switch of each look
        RegisterScenes();
        ASSERT_TRUE(SceneManager::LoadScene("Home"));
        t.Frames(70);
        Shot(t, "splash", s);
        // Together with the 70 frames before the splash shot this makes 230, nearly 4 s, by which
        // time the home screen has taken the splash's place.
        t.Frames(160);
        Scene& scene = *SceneManager::GetActiveScene();
        ExpectApartOnScreen(scene, {"Logo", "PlayButton", "SettingsButton", "TutorialButton"}, s);
        Shot(t, "home", s);

        HomeScreenManager& home =
            *scene.FindEntity("HomeScreen")->GetComponent<HomeScreenManager>();
        home.OpenSettings();
        t.Frames(20);
        ExpectApartOnScreen(
            scene,
            {"SoundSwitch", "MusicSwitch", "VibrationSwitch", "FineAimSwitch", "WarningsSwitch",
             "ContrastSwitch", "TermsButton", "PrivacyButton", "CloseButton", "Version"},
            s);
        Shot(t, "settings", s);
        // Each feel switch flips its stored setting, both ways.
        for (const auto& [name, option] :
             {std::pair{"VibrationSwitch", PlayerOption::Vibration},
              std::pair{"FineAimSwitch", PlayerOption::FineAim},
              std::pair{"WarningsSwitch", PlayerOption::Warnings},
              std::pair{"ContrastSwitch", PlayerOption::HighContrast}}) {
            SCOPED_TRACE(name);
            // Reading the starting value first keeps the check independent of each option's
            // default.
            const bool was = PlayerOptions::IsOn(option);
            Button& button = *scene.FindEntity(name)->GetComponent<Button>();
            button.Click();
            EXPECT_EQ(PlayerOptions::IsOn(option), !was);
            // The stored number is checked as well as IsOn, so a flip that never reached the
            // settings would fail here.
            EXPECT_EQ(Settings::GetInt(PlayerOptions::Key(option)), was ? 0 : 1);
            // The second click also puts the option back as it was found.
            button.Click();
            EXPECT_EQ(PlayerOptions::IsOn(option), was);
        }

        scene.FindEntity("TermsButton")->GetComponent<Button>()->Click();
        t.Frames(20);
        ExpectApartOnScreen(scene, {"LegalTitle", "LegalCloseButton", "LegalBody", "LegalNext"}, s);
        Shot(t, "terms", s);
        scene.FindEntity("LegalNext")->GetComponent<Button>()->Click();
        t.Frames(2);
        Shot(t, "terms-2", s);
        // Opened while the terms are still up and past their first page, so Open has to replace
        // the text already shown.
        home.legalPanel->Open(home.legalPanel->privacyPolicy);
        t.Frames(2);
        Shot(t, "privacy", s);
    }
}

TEST(ScreenLayoutTest, PausePanelCoversTheMatchWhileUpAndLeavesNothingBehind) {
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        test::TestApp t(Drawn(s));
        // Stored before Main is loaded, since the test expects the pre-match panel to come up
        // there.
        Settings::SetInt("TutorialComplete", 1);
        RegisterScenes();
        ASSERT_TRUE(SceneManager::LoadScene("Main"));
        t.Frames(100);  // the pre-match screen pops in
        ExpectApartOnScreen(*SceneManager::GetActiveScene(),
                            {"PreMatchTitle", "PreMatchCard", "StartMatchButton", "PreMatchHint"},
                            s);
        Shot(t, "prematch", s);
        ASSERT_TRUE(test::PressStart());
        t.Frames(300);  // the match's set-up
        GameManager& game = *GameManager::Instance();
        // The field's colour before the pause, kept to compare with the same pixel once the panel
        // is up.
        const uint32_t field = Centre(t);

        // Scores of a long match, so the widest numbers have to fit their places.
        ScoreManager& score = *ScoreManager::Instance();
        score.AddScore(48760, ScoreType::Peg);
        score.AddScore(500, ScoreType::Clear);
        score.AddScore(3500, ScoreType::Bonus);
        game.PauseGame();
        // A full second for the panel's elements to reach full size; measured mid-pop they would
        // look smaller and could hide an overlap.
        t.Frames(60);
        Scene& scene = *SceneManager::GetActiveScene();
        // A cast to a reference throws if the object is of another type, so pause needs no null
        // check.
        auto& pause = dynamic_cast<PauseScreenManager&>(*game.pauseScreenManager);
        // 48760 + 500 + 3500 = 52760, plus whatever the lit hexes are worth. Nothing else may have
        // been scored during the set-up.
        EXPECT_EQ(pause.totalScoreText->text(), std::to_string(48760 + 500 + 3500 + HexValue()));
        for (const Ref<Text>& text : {pause.pegsScoreText, pause.totalScoreText,
                                      pause.bonusScoreText, pause.hexesScoreText}) {
            // The width the layout gives the text; a wider rendered string would spill out of its
            // place.
            const float room = text->entity().GetComponent<RectTransform>()->rect().width;
            EXPECT_LE(text->renderedSize().x, room) << text->text();
        }
        ExpectApartOnScreen(
            scene,
            {"PauseTitle", "PauseTotal", "PegsRow", "HexesRow", "HexLevels", "ClearRow", "BonusRow",
             "PauseSwitches", "ResumeButton", "EndMatchButton"},
            s);
        EXPECT_NE(Centre(t), field) << "the panel is drawn over the field";
        Shot(t, "pause", s);

        pause.EndMatchButtonAction();
        t.Frames(20);
        ExpectApartOnScreen(scene, {"ConfirmEndButton", "CancelEndButton"}, s);
        Shot(t, "pause-end", s);
        pause.CancelEndMatch();
        t.Frames(20);

        pause.ResumeButtonAction();
        t.Frames(40);
        // Any state but Paused will do, because resuming returns to whatever the match was in when
        // it was paused.
        EXPECT_NE(game.currentGameState, GameState::Paused);
        EXPECT_FALSE(pause.canvasGroup->entity().activeSelf());
    }
}

// The whole road of ending a match from its pause: the results count with time still frozen,
// and the home screen the player comes back to runs again.
TEST(ScreenLayoutTest, EndingFromThePauseReachesTheResultsAndHomeRunsAgain) {
    test::TestApp t;
    Settings::SetInt("TutorialComplete", 1);
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    t.Frames(2);
    ASSERT_TRUE(test::PressStart());
    t.Frames(300);
    GameManager& game = *GameManager::Instance();
    game.PauseGame();
    t.Frames(60);
    // Both clicks come in the same frame, and the results must be active right after them, before
    // another frame runs.
    SceneManager::GetActiveScene()->FindEntity("EndMatchButton")->GetComponent<Button>()->Click();
    SceneManager::GetActiveScene()->FindEntity("ConfirmEndButton")->GetComponent<Button>()->Click();
    ASSERT_TRUE(game.resultsManager->entity().activeSelf());
    EXPECT_TRUE(game.resultsManager->fromPause);
    // Stops as soon as the match has ended, and gives up after 600 frames, or 10 s; the check that
    // follows tells the two apart.
    for (int i = 0; i < 600 && game.currentGameState != GameState::Ended; ++i)
        t.Frames(1);
    EXPECT_EQ(game.currentGameState, GameState::Ended);
    // Still 0 after the whole count, so the results must have advanced on real time.
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // Loaded while the time scale is still 0, so leaving the match this way has to bring it back
    // to 1.
    ASSERT_TRUE(SceneManager::LoadScene("Home"));
    t.Frames(230);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    const Entity* play = SceneManager::GetActiveScene()->FindEntity("PlayButton");
    // Full scale after the same 230 frames as in the first test shows that the button has finished
    // appearing, not only that the clock was reset.
    EXPECT_FLOAT_EQ(play->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace hexpeg
