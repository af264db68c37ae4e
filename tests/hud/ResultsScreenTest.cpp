// The results screen as the match scene builds it: ten items and a button wired in, a tap that
// counts only once the button is up, and the way back to the lobby with the score stored.
#include <gtest/gtest.h>

#include <memory>

#include "content/Scenes.h"
#include "hud/ResultsManager.h"
#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/tournament/TestTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/RectTransform.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

TEST(ResultsScreenTest, TheSceneButtonTakesATapOnlyOnceShownAndReturnsWithTheScoreStored) {
    test::TestApp t;
    auto backend = std::make_shared<TestTournamentBackend>();
    TournamentPlatform::SetBackend(backend);
    Settings::SetInt("TutorialComplete", 1);
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadScene("Home"));  // makes the bridge, which outlives the load
    TournamentPlatform::Launch(nullptr);
    ASSERT_TRUE(TournamentPlatform::Play());
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    t.Frames(2);
    GameManager* game = GameManager::Instance();
    ASSERT_NE(game, nullptr);
    ResultsManager* results = game->resultsManager.get();
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(results->entity().activeSelf()) << "off during play";
    EXPECT_EQ(results->scoreTextTransforms.size(), size_t(ResultsManager::kItemCount));
    EXPECT_EQ(results->scoreValueTexts.size(), size_t(ResultsManager::kItemCount));
    ASSERT_TRUE(results->submitButtonTransform && results->submitButtonCanvasGroup &&
                results->submitFillImage && results->resultsCanvasGroup &&
                results->evaluationText && results->postProcessingObject);
    EXPECT_EQ(results->autoSubmitTime, 10);

    ScriptedInput touches;
    t.app().SetInputDriver(&touches);
    const RectTransform* button =
        results->submitButtonTransform->entity().GetComponent<RectTransform>();
    ASSERT_NE(button, nullptr);
    const auto tapButton = [&] {
        const Rect r = button->rect();
        touches.Tap(t.app().engine().clock().frameCount + 1, 0,
                    button->LocalToScreen().Apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f}));
        t.Frames(4);
    };

    game->EndMatch();
    int frames = 0;
    while (!results->postProcessingObject->activeSelf() && frames++ < 600)
        t.Frames(1);
    ASSERT_TRUE(results->postProcessingObject->activeSelf());
    t.Frames(60);
    tapButton();
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Match)
        << "a tap before the button is up does nothing";

    t.Frames(5 * 60);
    EXPECT_TRUE(results->submitButtonCanvasGroup->interactable);
    tapButton();
    t.Frames(15);  // the screen fades out first
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    ASSERT_EQ(backend->scores().size(), 1u);
    EXPECT_EQ(backend->scores().begin()->second, results->GetFinalScore());
    t.app().SetInputDriver(nullptr);
}

}  // namespace
}  // namespace hexpeg
