// The match scene's HUD as built: wired into its managers, clear of the board and the cannon at
// a portrait phone's size, and its pause button pausing the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hud/BallsManager.h"
#include "hud/ScoreManager.h"
#include "hud/ShotFeedback.h"
#include "hud/StatusManager.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Scenes.h"
#include "support/PreMatch.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Screen pixels (origin bottom left) of an element's rectangle.
Rect ScreenRect(const RectTransform& rect) {
    // The rectangle in the element's own space, before any position, scale or rotation is applied.
    const Rect own = rect.rect();
    const Affine2 toScreen = rect.LocalToScreen();
    // lo starts far above and hi far below any pixel, so the first corner replaces both.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    // All four corners are mapped, not just two, because a rotation or a mirrored scale can make
    // another corner the lowest or highest. The result is the upright box that encloses the
    // element.
    for (Vec2 corner : {own.min(), own.max(), Vec2{own.x, own.yMax()}, Vec2{own.xMax(), own.y}}) {
        const Vec2 p = toScreen.Apply(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 10 and one starting at x = 10 give false.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Each test gets a fresh app with the match scene loaded and the start pressed. A failed ASSERT in
// SetUp skips the test body, so the tests use game without checking it again.
class MatchHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the scene loads, so the scene is built with the tutorial already counted as
        // done.
        Settings::SetInt("TutorialComplete", 1);  // the tutorial sets the HUD aside
        RegisterScenes();
        ASSERT_TRUE(SceneManager::LoadScene("Main"));
        t.Frames(2);
        game = GameManager::Instance();
        ASSERT_NE(game, nullptr);
        test::PressStart();
    }

    // Built before SetUp runs, so the settings and scene calls there have an app to work in.
    test::TestApp t;
    GameManager* game = nullptr;
};

TEST_F(MatchHudTest, TheHudIsWiredIntoItsManagers) {
    ScoreManager* score = ScoreManager::Instance();
    BallsManager* balls = BallsManager::Instance();
    TimerManager* timer = TimerManager::Instance();
    StatusManager* status = StatusManager::Instance();
    // Fatal on failure, since all the checks below dereference these four pointers.
    ASSERT_TRUE(score && balls && timer && status);

    EXPECT_TRUE(score->currentScoreTrans && score->addingScoreTrans && score->scoreValueText &&
                score->addingScoreValueText);
    // The two lists run in parallel, the same index meaning the same panel, so their lengths must
    // agree.
    EXPECT_EQ(score->elementsTransforms.size(), score->elementsCanvasGroups.size());
    EXPECT_FALSE(score->elementsTransforms.empty());

    EXPECT_EQ(static_cast<int>(balls->ballsUI.size()), game->ballAmount) << "one icon a ball";
    EXPECT_EQ(balls->ballsUITrans.size(), balls->ballsUI.size());
    EXPECT_TRUE(balls->ballAmountText);
    EXPECT_EQ(balls->elementsTransforms.size(), balls->elementsCanvasGroups.size());

    ASSERT_TRUE(timer->timerValueText);
    // The expected text comes from the same formatter and from the match's own time, so changing
    // the match length does not break this check.
    EXPECT_EQ(timer->timerValueText->text(), TimerManager::FormatSeconds(game->matchTime));

    // The reference wired into the match must be the very object that Instance() returns, not a
    // second copy.
    EXPECT_EQ(game->statusManager.get(), status);
    ASSERT_TRUE(status->statusTextTransform && status->statustext);
    for (const std::string* words : {&status->startString, &status->extraBallString,
                                     &status->levelClearString, &status->timeUpString})
        EXPECT_FALSE(words->empty());
    EXPECT_FALSE(status->statusTextTransform->entity().activeSelf()) << "hidden until a banner";

    ASSERT_TRUE(game->shotFeedbackUITemplate);
    // The prefab is instantiated as a shot would do it, so a reference missing from the template
    // shows up on the copy.
    Entity& made = Instantiate(game->shotFeedbackUITemplate, Vec3{0.5f, 1.0f, 0.0f});
    ShotFeedback* feedback = made.GetComponent<ShotFeedback>();
    ASSERT_NE(feedback, nullptr);
    EXPECT_TRUE(feedback->trans && feedback->feedbackText);
    feedback->SetupFeedback("LONG SHOT\n+", Color::White(), 4.0f, 100);
    // A Ref tests false once its entity is destroyed. The plain reference and pointer above would
    // dangle by then, so neither is touched after the frames below.
    Ref<Entity> alive(made);
    t.Frames(80);
    EXPECT_FALSE(alive) << "the template's feedback removes itself";
}

TEST_F(MatchHudTest, AtAPortraitPhoneSizeNothingCoversTheBoardOrTheCannon) {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // Turns a world point on the z = 0 plane into pixels, so the playing field can be compared
    // with the HUD's rectangles.
    const auto screen = [&](float x, float y) {
        const Vec3 p = camera->WorldToScreenPoint({x, y, 0.0f});
        return Vec2{p.x, p.y};
    };
    // The board from its top row down to the water line, and the cannon's sweep above it.
    const Rect board = Rect::MinMax(screen(-3.375f, -4.95f), screen(3.375f, 3.75f));
    // Starts at y = 3.75, where the board ends, so the two areas meet without a gap.
    const Rect cannon = Rect::MinMax(screen(-1.3f, 3.75f), screen(1.3f, 6.0f));

    std::vector<const RectTransform*> elements;
    for (ScoreManager* score = ScoreManager::Instance(); const auto& e : score->elementsTransforms)
        elements.push_back(e->entity().GetComponent<RectTransform>());
    for (BallsManager* balls = BallsManager::Instance(); const auto& e : balls->elementsTransforms)
        elements.push_back(e->entity().GetComponent<RectTransform>());
    // The added-points text is appended separately and held to the same limits as the panels.
    elements.push_back(ScoreManager::Instance()->addingScoreTrans.get());
    // Keeps the loop below from passing on nearly empty lists: the added-points text is one, so
    // the two managers must supply at least three more.
    ASSERT_GE(elements.size(), 4u);
    // Measured once the set-up has popped every element in to its laid-out size.
    const auto settled = [&] {
        // An element still popping in has a scale away from 1 and would measure too small or too
        // large. Within 0.001 of 1 counts as settled.
        for (const RectTransform* element : elements)
            if (std::abs(element->transform().localScale().x - 1.0f) > 1e-3f) return false;
        return true;
    };
    // Stops at the first settled frame and gives up after 900, which is 15 seconds at 60 frames a
    // second.
    for (int frame = 0; frame < 900 && !settled(); ++frame)
        t.Frames(1);
    // Tells a set-up that never finished apart from a layout that is wrong.
    ASSERT_TRUE(settled());
    for (const RectTransform* element : elements) {
        ASSERT_NE(element, nullptr);
        SCOPED_TRACE(element->entity().name());
        const Rect r = ScreenRect(*element);
        EXPECT_FALSE(Overlaps(r, board));
        EXPECT_FALSE(Overlaps(r, cannon));
        // The rest of the checks keep the element wholly on a 540 by 960 screen, touching an edge
        // being allowed.
        EXPECT_GE(r.x, 0.0f);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.xMax(), 540.0f);
        EXPECT_LE(r.yMax(), 960.0f);
    }
}

TEST_F(MatchHudTest, ThePauseButtonPausesTheMatch) {
    Button* pause = nullptr;
    // The button is found by its entity name across every canvas, so renaming it in the scene
    // breaks this test at the ASSERT below.
    for (Canvas* canvas : Canvas::All())
        for (Button* b : canvas->entity().GetComponentsInChildren<Button>())
            if (b->entity().name() == "PauseButton") pause = b;
    ASSERT_NE(pause, nullptr);
    // The state is set by hand, which spares the wait for the set-up to reach the first aim.
    game->currentGameState = GameState::AbleToShoot;
    // Calls the button directly, without input or hit testing. The next test covers the real tap.
    pause->Click();
    EXPECT_EQ(game->currentGameState, GameState::Paused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// The tap lands on the button and on the playing field behind it: only the button may take it.
TEST(MatchHudPlay, TappingThePauseButtonPausesWithoutFiring) {
    test::TestApp t;
    Settings::SetInt("TutorialComplete", 1);  // straight into play
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    GameManager* game = GameManager::Instance();
    ASSERT_NE(game, nullptr);
    t.Frames(2);
    ASSERT_TRUE(test::PressStart());
    for (int frame = 0; frame < 900 && game->currentGameState != GameState::AbleToShoot; ++frame)
        t.Frames(1);
    ASSERT_EQ(game->currentGameState, GameState::AbleToShoot);
    // Another half second in the aiming state before the ball count is taken as the baseline.
    t.Frames(30);
    const int balls = BallsManager::Instance()->currentBallAmount;

    Button* pause = nullptr;
    for (Canvas* canvas : Canvas::All())
        for (Button* b : canvas->entity().GetComponentsInChildren<Button>())
            if (b->entity().name() == "PauseButton") pause = b;
    ASSERT_NE(pause, nullptr);
    const RectTransform& rect = *pause->entity().GetComponent<RectTransform>();
    // The tap needs screen pixels, so the centre of the local rectangle goes through the element's
    // transform.
    const Vec2 centre = rect.LocalToScreen().Apply(rect.rect().center());
    ScriptedInput touches;
    t.app().SetInputDriver(&touches);
    // Scheduled two frames ahead of the current count, so the frame it belongs to has not yet run.
    // The ten frames below cover it.
    touches.Tap(t.app().engine().clock().frameCount + 2, 0, centre);
    t.Frames(10);
    EXPECT_EQ(game->currentGameState, GameState::Paused);
    EXPECT_EQ(game->previousGameState, GameState::AbleToShoot) << "no shot went off first";
    // A shot fired by the same tap would show up in the earlier state or as a missing ball, so
    // both are checked.
    EXPECT_EQ(BallsManager::Instance()->currentBallAmount, balls);
    // The driver is a local declared after the app and is destroyed first, so it is detached
    // before the app can be left pointing at it.
    t.app().SetInputDriver(nullptr);
}

}  // namespace
}  // namespace hexpeg
