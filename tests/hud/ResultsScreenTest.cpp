// The results screen as the match scene builds it: ten items and a button wired in, a tap that
// counts only once the button is up, and the way back to the lobby with the score stored.
#include <gtest/gtest.h>

#include <memory>

#include "hud/ResultsManager.h"
#include "hud/ScoreManager.h"
#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/app/System.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/tournament/TestTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Scenes.h"
#include "screens/PauseScreenManager.h"
#include "support/PreMatch.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// The match scene after the lobby's Play, with the bridge from Home and no tutorial.
GameManager* StartMatch(test::TestApp& t) {
    Settings::SetInt("TutorialComplete", 1);
    RegisterScenes();
    // Any step that fails returns null, so callers assert on the result before using it. They also
    // install their backend first, as Launch and Play run in here.
    if (!SceneManager::LoadScene("Home")) return nullptr;  // makes the bridge, which stays
    TournamentPlatform::Launch(nullptr);
    // Main is loaded only if Play succeeded, because the test stops short at the first failure.
    if (!TournamentPlatform::Play() || !SceneManager::LoadScene("Main")) return nullptr;
    t.Frames(2);
    return GameManager::Instance();
}

// Taps the button twice at the same place, once too early and once when it is live. Only the
// second may leave the match.
TEST(ResultsScreenTest, TheSceneButtonTakesATapOnlyOnceShownAndReturnsWithTheScoreStored) {
    test::TestApp t;
    auto backend = std::make_shared<TestTournamentBackend>();
    TournamentPlatform::SetBackend(backend);
    GameManager* game = StartMatch(t);
    ASSERT_NE(game, nullptr);
    ResultsManager* results = game->resultsManager.get();
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(results->entity().activeSelf()) << "off during play";
    EXPECT_EQ(results->scoreTextTransforms.size(), size_t(ResultsManager::kItemCount));
    EXPECT_EQ(results->scoreValueTexts.size(), size_t(ResultsManager::kItemCount));
    // Fatal on failure, since the steps below dereference these fields.
    ASSERT_TRUE(results->submitButtonTransform && results->submitButtonCanvasGroup &&
                results->submitFillImage && results->resultsCanvasGroup &&
                results->evaluationText && results->postProcessingObject);
    EXPECT_EQ(results->autoSubmitTime, 10);

    ScriptedInput touches;
    t.app().SetInputDriver(&touches);
    const RectTransform* button =
        results->submitButtonTransform->entity().GetComponent<RectTransform>();
    ASSERT_NE(button, nullptr);
    // The rectangle is read anew for each tap, so the tap follows the button if it has moved or
    // changed size.
    const auto tapButton = [&] {
        const Rect r = button->rect();
        // Due on the next frame, which is the first of the four run below.
        touches.Tap(t.app().engine().clock().frameCount + 1, 0,
                    button->LocalToScreen().Apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f}));
        t.Frames(4);
    };

    game->EndMatch();
    int frames = 0;
    // Waits at most 600 frames. The ASSERT after the loop reports a breakdown that never came.
    while (!results->postProcessingObject->activeSelf() && frames++ < 600)
        t.Frames(1);
    ASSERT_TRUE(results->postProcessingObject->activeSelf());
    // One second into the breakdown, while the button appears only after 5.31 s.
    t.Frames(60);
    tapButton();
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Match)
        << "a tap before the button is up does nothing";

    // With the 64 frames before, this is about 6 s into the breakdown: after the button is up, but
    // well before the countdown would return by itself at 15.51 s. Leaving the match is therefore
    // the tap's doing.
    t.Frames(5 * 60);
    EXPECT_TRUE(results->submitButtonCanvasGroup->interactable);
    tapButton();
    t.Frames(15);  // the screen fades out first
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    ASSERT_EQ(backend->scores().size(), 1u);
    // The stored value must equal what the results screen itself reports as final.
    EXPECT_EQ(backend->scores().begin()->second, results->GetFinalScore());
    t.app().SetInputDriver(nullptr);
}

TEST(ResultsScreenTest, EndingFromThePauseScreenPlaysTheResultsWhileTimeStaysFrozen) {
    test::TestApp t;
    auto backend = std::make_shared<TestTournamentBackend>();
    TournamentPlatform::SetBackend(backend);
    GameManager* game = StartMatch(t);
    ASSERT_NE(game, nullptr);
    // The match holds the pause screen under another type. The cast gives null if it is not this
    // class, which the ASSERT catches.
    auto* pause = dynamic_cast<PauseScreenManager*>(game->pauseScreenManager.get());
    ASSERT_NE(pause, nullptr);
    ResultsManager* results = game->resultsManager.get();
    t.Frames(120);
    game->PauseGame();
    t.Frames(30);
    // Ending takes two steps: the first call asks, the second confirms.
    pause->EndMatchButtonAction();
    pause->ConfirmEndMatch();
    // No frame runs between the confirmation and these checks, so the match has ended at once.
    EXPECT_TRUE(results->fromPause);
    EXPECT_EQ(game->currentGameState, GameState::Ended);
    EXPECT_FALSE(results->evaluationText->entity().activeSelf()) << "no evaluation text";

    // The breakdown is due after 0.5 s, or 30 frames, with one more to spare.
    t.Frames(31);
    EXPECT_TRUE(results->postProcessingObject->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(backend->CountCalls("SubmitScore"), 1) << "submitted, not aborted";
    int frames = 0;
    // The counter rises only when a frame is about to run, so it ends as the number of frames
    // played. If the lobby never comes it ends at 1201, far outside the range below.
    while (TournamentPlatform::screen() != TournamentPlatform::Screen::Lobby && frames++ < 1200)
        t.Frames(1);
    EXPECT_NEAR(frames, 15.51 * 60, 3) << "the countdown runs on real time";
    // The last item is the total.
    EXPECT_EQ(results->scoreValueTexts.back()->text(),
              ResultsManager::GroupDigits(results->GetFinalScore()));
}

// Closing the game mid-match: the pause screen asks; confirmed, the match ends as END MATCH
// does, its score is submitted, and only then does the game quit.
TEST(ResultsScreenTest, ClosingMidMatchAsksThenSubmitsTheScoreAndQuits) {
    test::TestApp t;
    auto backend = std::make_shared<TestTournamentBackend>();
    TournamentPlatform::SetBackend(backend);
    GameManager* game = StartMatch(t);
    ASSERT_NE(game, nullptr);
    ScriptedInput input;
    t.app().SetInputDriver(&input);
    EXPECT_FALSE(System::closeGuard()) << "before the start a close simply quits";
    ASSERT_TRUE(test::PressStart());
    // The set-up has to finish first, as the close guard and the score below are tested in open
    // play.
    for (int i = 0; i < 600 && game->currentGameState != GameState::AbleToShoot; ++i)
        t.Frames(1);
    ASSERT_EQ(game->currentGameState, GameState::AbleToShoot);
    // The guard has come on since the start was pressed, so a close request is now held back.
    EXPECT_TRUE(System::closeGuard());
    ScoreManager::Instance()->AddScore(120, ScoreType::Peg);

    // Posted for the next frame, which is the one run below.
    input.PostAppEvent(t.app().engine().clock().frameCount + 1, AppEvent::CloseRequested);
    t.Frames(1);
    // Cast to a reference, which throws on a wrong type, so no null check is needed.
    auto& pause = dynamic_cast<PauseScreenManager&>(*game->pauseScreenManager);
    EXPECT_EQ(game->currentGameState, GameState::Paused);
    EXPECT_TRUE(pause.dialogOpen());
    EXPECT_EQ(pause.dialogTitleText->text(), "Leave the match?");
    EXPECT_EQ(pause.dialogConfirmText->text(), "LEAVE");
    // A full second without an answer must leave the game open.
    t.Frames(60);
    EXPECT_FALSE(t.app().quitRequested()) << "nothing goes without the player's word";

    SceneManager::GetActiveScene()->FindEntity("ConfirmEndButton")->GetComponent<Button>()->Click();
    EXPECT_TRUE(game->resultsManager->fromPause);
    // Ten seconds at most, which is less than the results' own 15.51 s countdown: the quit may not
    // wait for that to run out.
    for (int i = 0; i < 600 && !t.app().quitRequested(); ++i)
        t.Frames(1);
    EXPECT_TRUE(t.app().quitRequested());
    ASSERT_EQ(backend->scores().size(), 1u) << "submitted before quitting";
    // No hex was lit, so the 120 peg points are the whole score.
    EXPECT_EQ(backend->scores().begin()->second, 120);
    t.app().SetInputDriver(nullptr);
}

}  // namespace
}  // namespace hexpeg
