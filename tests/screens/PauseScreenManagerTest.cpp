// The pause panel: what it shows, its switches, resuming exactly where play stopped, and ending
// the match from it, all while the time scale is 0.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/HexManager.h"
#include "hud/ResultsManager.h"
#include "hud/ScoreManager.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/AudioManager.h"
#include "scenes/ScreensContent.h"
#include "screens/PauseScreenManager.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Runs the pause panel made by BuildPauseScreen against a real GameManager, ScoreManager,
// HexManager and TimerManager, while subclasses of the audio and results managers record the calls
// that reach them. A test pauses through the game, an app event or a key, steps a set number of
// frames at 60 a second, then reads texts, alphas, touch flags and the time scale. The time scale
// is 0 while paused, so whatever moves on the panel must run on real time. The fixture's SetUp has
// to finish first, because it links the game, the panel and the results.
struct SpyAudio : AudioManager {
    std::vector<float> hexLits;
    void PlayHexLit(float strength) override { hexLits.push_back(strength); }
};

// Opening the results is all this side needs to see; the results' own sequence is theirs.
struct SpyResults : ResultsManager {
    int opened = 0;
    bool sawFromPause = false;
    // Starts at a value the tests do not expect, so a 0 read later must have come from OnEnable.
    float sawTimeScale = -1.0f;
    // Copies both values during activation itself: fromPause has to be set before the entity is
    // made active, and setting it afterwards would be recorded as false.
    void OnEnable() override {
        ++opened;
        sawFromPause = fromPause;
        sawTimeScale = Time::timeScale();
    }
};

float Alpha(const Ref<Image>& image) {
    return image->color().a;
}

class PauseScreenTest : public ::testing::Test {
protected:
    // Order matters here: BuildPauseScreen receives the game, and pause is then read back out of
    // game->pauseScreenManager, so the GameManager has to exist before either step.
    void SetUp() override {
        audio = &scene.CreateEntity("Audio").AddComponent<SpyAudio>();
        score = &scene.CreateEntity("Score").AddComponent<ScoreManager>();
        hexes = &scene.CreateEntity("Hexes").AddComponent<HexManager>();
        timer = &scene.CreateEntity("Timer").AddComponent<TimerManager>();
        Entity& resultsEntity = scene.CreateEntity("Results");
        results = &resultsEntity.AddComponent<SpyResults>();
        // Inactive from the start, so that showing the results later is a real activation and runs
        // OnEnable again.
        resultsEntity.SetActive(false);
        game = &scene.CreateEntity("Match").AddComponent<GameManager>();
        game->resultsManager = Ref<ResultsManager>(*results);
        BuildPauseScreen(scene, *game);
        pause = dynamic_cast<PauseScreenManager*>(game->pauseScreenManager.get());
        t.Frames(1);
        results->opened = 0;  // its creation on an active entity enabled it once
    }

    Entity& Panel() { return pause->canvasGroup->entity(); }
    // Both flags must be on for a true result; a false one tells only that at least one of them is
    // off.
    bool PanelTakesTouches() {
        return pause->canvasGroup->interactable && pause->canvasGroup->blocksRaycasts;
    }

    // Declared before scene because members are initialised in declaration order: the app has to
    // exist when CreateScene runs.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    SpyAudio* audio = nullptr;
    ScoreManager* score = nullptr;
    HexManager* hexes = nullptr;
    TimerManager* timer = nullptr;
    SpyResults* results = nullptr;
    GameManager* game = nullptr;
    PauseScreenManager* pause = nullptr;
};

TEST_F(PauseScreenTest, OpensWithTheBreakdownTheHexValueAndTheStoredSwitches) {
    // Stored after SetUp has built the panel, so the switches can match only if the settings are
    // read when the pause opens. Sound is off and music on to cover both looks at once.
    Settings::SetInt("SoundOn", 0);
    Settings::SetInt("MusicOn", 1);
    // A hex in litHexes[i] is worth i + 1 points: 4 hexes at level 0 give 4, 3 at level 1 give 3 *
    // 2 = 6, and together they make the 10 expected below.
    hexes->litHexes[0].resize(4);
    hexes->litHexes[1].resize(3);
    score->AddScore(120, ScoreType::Peg);
    score->AddScore(50, ScoreType::Bonus);
    score->AddScore(99, ScoreType::Hex);      // the hex category so far is not what the panel shows
    pause->hexesScoreTexts[2]->SetText("7");  // left from an earlier pause

    game->PauseGame();
    EXPECT_TRUE(Panel().activeSelf());
    EXPECT_EQ(pause->pegsScoreText->text(), "120");
    EXPECT_EQ(pause->hexesScoreTexts[0]->text(), "4");
    EXPECT_EQ(pause->hexesScoreTexts[1]->text(), "6");
    EXPECT_EQ(pause->hexesScoreTexts[2]->text(), "0") << "an empty level shows no stale value";
    EXPECT_EQ(pause->hexesScoreText->text(), "10");
    EXPECT_EQ(pause->clearScoreText->text(), "0");
    EXPECT_EQ(pause->bonusScoreText->text(), "50");
    // 120 pegs + 10 lit hexes + 0 clear + 50 bonus = 180. The 99 already scored as Hex is left
    // out; counting it would give 279.
    EXPECT_EQ(pause->totalScoreText->text(), "180");
    EXPECT_EQ(pause->hexesNoteText->text(), "includes 10 hex points still to come")
        << "the total says why it is more than the HUD's score";

    t.Frames(13);  // 0.2 s of real time, with the time scale at 0
    EXPECT_FALSE(pause->soundOn);
    // A switch that is off shows its icon at half alpha under a full block image; one that is on
    // shows the icon at 1 and the block image at 0.
    EXPECT_FLOAT_EQ(Alpha(pause->soundImage), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(pause->blockSoundImage), 1.0f);
    EXPECT_TRUE(pause->musicOn);
    EXPECT_FLOAT_EQ(Alpha(pause->musicImage), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(pause->blockMusicImage), 0.0f);

    pause->ToggleSound();
    t.Frames(13);
    EXPECT_TRUE(pause->soundOn);
    // The -1 default keeps a missing key apart from a stored 0 or 1.
    EXPECT_EQ(Settings::GetInt("SoundOn", -1), 1);
    EXPECT_TRUE(game->soundOn);
    EXPECT_FLOAT_EQ(Alpha(pause->soundImage), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(pause->blockSoundImage), 0.0f);

    pause->ToggleMusic();
    t.Frames(13);
    EXPECT_FALSE(pause->musicOn);
    EXPECT_EQ(Settings::GetInt("MusicOn", -1), 0);
    EXPECT_FLOAT_EQ(Alpha(pause->musicImage), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(pause->blockMusicImage), 1.0f);
}

TEST_F(PauseScreenTest, TakesTouchesOnlyOnceFadedInAndSettlesItsElementsTiltedInTurn) {
    game->PauseGame();
    ASSERT_EQ(Time::timeScale(), 0.0f);
    t.Frames(20);  // 0.33 s: still fading
    EXPECT_FALSE(PanelTakesTouches());
    // 26 frames in all, about 0.43 s, so the fade has to end between 0.33 s and here.
    t.Frames(6);
    EXPECT_TRUE(PanelTakesTouches());
    EXPECT_TRUE(pause->soundCanvasGroup->interactable);

    const size_t n = pause->elementsTransform.size();
    ASSERT_GE(n, 4u);
    // Allows 0.05 s per element plus one spare step, then 0.25 s for the last to settle. With 4
    // elements that is 60 * (0.25 + 0.25) = 30 frames, on top of the 26 already run.
    t.Frames(static_cast<uint64_t>(60 * (0.05 * (n + 1) + 0.25)));
    // No expected angle equals -1, so the first element passes the alternation check.
    float previous = -1.0f;
    for (size_t i = 0; i < n; ++i) {
        const Transform& element = *pause->elementsTransform[i];
        EXPECT_FLOAT_EQ(element.localScale().x, 1.0f) << i;
        EXPECT_FLOAT_EQ(pause->elementsCanvasGroups[i]->alpha(), 1.0f) << i;
        const float angle = element.localEulerAngles().z;
        // A tilt of one degree the other way is read back as 359, not -1, so both forms are
        // accepted.
        EXPECT_TRUE(std::abs(angle - 1.0f) < 1e-3f || std::abs(angle - 359.0f) < 1e-3f) << angle;
        EXPECT_NE(angle, previous) << "tilts alternate, element " << i;
        previous = angle;
    }
    // Comparing whole vectors checks the number of sounds and their strength together: exactly n
    // entries, each 5.
    EXPECT_EQ(audio->hexLits, std::vector<float>(n, 5.0f)) << "one pop sound per element";
}

TEST_F(PauseScreenTest, ResumeReturnsToTheStateBeforeThePauseAndTheSecondInProgress) {
    game->currentGameState = GameState::AbleToShoot;
    timer->SetTimer(100);
    timer->StarTimer();
    t.Frames(30);  // half of the current second

    game->PauseGame();
    // If this call stored the current state again, previousGameState would become Paused and
    // resuming would lead back into the pause.
    game->PauseGame();  // a second pause keeps what the first one remembered
    EXPECT_EQ(game->currentGameState, GameState::Paused);
    EXPECT_EQ(game->previousGameState, GameState::AbleToShoot);
    // Two seconds of real time, enough for a running timer to drop below 100.
    t.Frames(120);
    EXPECT_EQ(timer->GetSeconds(), 100) << "no time passes while paused";

    pause->ResumeButtonAction();
    EXPECT_FALSE(PanelTakesTouches()) << "refused at once";
    // 0.2 s after the press, inside the 0.3 s fade; the 8 frames further down bring it to 20, or
    // 0.33 s, just past the end.
    t.Frames(12);
    EXPECT_EQ(game->currentGameState, GameState::Paused) << "play waits for the panel's fade";
    EXPECT_EQ(Time::timeScale(), 0.0f);
    t.Frames(8);  // the fade ends 0.3 s after the press
    EXPECT_EQ(game->currentGameState, GameState::AbleToShoot);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Panel().activeSelf());
    // The newest sound is the resume's own, at strength 2, unlike the pops of strength 5 when the
    // panel opens.
    EXPECT_EQ(audio->hexLits.back(), 2.0f);

    int frames = 0;
    // Counts frames until the second ticks over. Half of it was used before the pause, so about 30
    // of 60 remain, while a restarted second would take about 60. The tolerance of 2 covers the
    // frames that may pass between the end of the fade and this loop, and the limit of 120 ends
    // the loop if the timer never moves.
    while (timer->GetSeconds() == 100 && frames < 120) {
        t.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 2) << "the rest of the second, not a whole new one";
}

TEST_F(PauseScreenTest, EndMatchAsksFirstAndShowsTheQuestionAtOnce) {
    game->currentGameState = GameState::BallInMovement;
    game->PauseGame();
    t.Frames(30);
    const Button* resume = scene.FindEntity("ResumeButton")->GetComponent<Button>();
    Button* end = scene.FindEntity("EndMatchButton")->GetComponent<Button>();
    Button* confirm = scene.FindEntity("ConfirmEndButton")->GetComponent<Button>();
    Button* back = scene.FindEntity("CancelEndButton")->GetComponent<Button>();
    CanvasGroup& dialog = *pause->dialogCanvasGroup;

    // Click acts at once and no frame is run before the checks, so the dialog must be fully shown
    // by the handler itself, without waiting for a fade.
    end->Click();
    EXPECT_EQ(results->opened, 0) << "one touch does not end the match";
    EXPECT_TRUE(dialog.entity().activeInHierarchy()) << "asked in the frame of the press";
    EXPECT_FLOAT_EQ(dialog.alpha(), 1.0f);
    EXPECT_EQ(pause->dialogTitleText->text(), "End the match?");
    EXPECT_EQ(pause->dialogConfirmText->text(), "END");
    EXPECT_TRUE(confirm->IsInteractable());
    EXPECT_FALSE(resume->IsInteractable()) << "only the question takes touches";

    back->Click();
    t.Frames(20);
    EXPECT_FALSE(dialog.entity().activeInHierarchy());
    EXPECT_TRUE(resume->IsInteractable());
    EXPECT_EQ(results->opened, 0);
    EXPECT_EQ(game->currentGameState, GameState::Paused) << "still paused after BACK";

    end->Click();
    // Follows the reopening click with no frame between, so the dialog has to accept an answer as
    // soon as it is up again.
    confirm->Click();
    EXPECT_EQ(results->opened, 1);
    EXPECT_TRUE(results->sawFromPause);
    EXPECT_EQ(results->sawTimeScale, 0.0f);
    EXPECT_TRUE(Panel().activeSelf()) << "the panel stays under the results";
    // A resume pressed late must not restart the clock under the results.
    EXPECT_FALSE(resume->IsInteractable());
    confirm->Click();
    EXPECT_EQ(results->opened, 1) << "a second confirm opens nothing more";
    // A second is longer than the 0.3 s a resume takes, so a resume still under way would show up
    // as a changed time scale or state.
    t.Frames(60);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(game->currentGameState, GameState::Paused);
}

// Away from the game the clock stops: focus lost or the background opens the pause screen.
TEST_F(PauseScreenTest, LosingFocusOrGoingToTheBackgroundPausesAMatchBeingPlayed) {
    ScriptedInput events;
    t.app().SetInputDriver(&events);
    for (AppEvent event : {AppEvent::FocusLost, AppEvent::Background}) {
        SCOPED_TRACE(static_cast<int>(event));
        // The second round needs this reset, since the first one left matchStarted true. The state
        // alone says the match is playable, so only this flag holds the pause back.
        game->matchStarted = false;
        game->currentGameState = GameState::AbleToShoot;
        // The event is stamped for the coming frame, the one that Frames(1) runs next.
        events.PostAppEvent(t.app().engine().clock().frameCount + 1, event);
        t.Frames(1);
        EXPECT_EQ(game->currentGameState, GameState::AbleToShoot) << "no match begun yet";

        game->matchStarted = true;
        timer->SetTimer(100);
        timer->StarTimer();
        events.PostAppEvent(t.app().engine().clock().frameCount + 1, event);
        t.Frames(1);
        EXPECT_EQ(game->currentGameState, GameState::Paused);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        t.Frames(120);
        EXPECT_EQ(timer->GetSeconds(), 100) << "the clock waits";
        pause->ResumeButtonAction();
        // Half a second, past the resume's 0.3 s fade, so the state and time scale are back before
        // the next round.
        t.Frames(30);
        EXPECT_EQ(game->currentGameState, GameState::AbleToShoot);
        timer->StopTimer();
    }
    // The driver is a local that is destroyed before the fixture's app, so it has to be detached
    // or the app would keep a dangling pointer.
    t.app().SetInputDriver(nullptr);
}

// The back key pauses a match being played and, on the pause screen, goes back one step.
TEST_F(PauseScreenTest, TheBackKeyPausesAndThenGoesBackOneStep) {
    ScriptedInput keys;
    t.app().SetInputDriver(&keys);
    // Schedules Escape for the next frame and runs exactly that frame, so each call is one press
    // already handled on return.
    const auto press = [&] {
        keys.PressKey(t.app().engine().clock().frameCount + 1, Key::Escape);
        t.Frames(1);
    };
    game->currentGameState = GameState::AbleToShoot;
    press();
    EXPECT_EQ(game->currentGameState, GameState::AbleToShoot) << "no match begun: no pause";

    game->matchStarted = true;
    press();
    EXPECT_EQ(game->currentGameState, GameState::Paused);
    EXPECT_TRUE(Panel().activeSelf());
    t.Frames(30);

    // Opens the question so that the next press has two things it could close; it must take the
    // dialog and leave the pause alone.
    pause->EndMatchButtonAction();
    press();
    EXPECT_FALSE(pause->dialogOpen()) << "first the question goes";
    EXPECT_EQ(game->currentGameState, GameState::Paused);
    t.Frames(10);

    press();
    // Going back from the panel is a normal resume, so its fade has to run out before the state
    // and time scale return.
    t.Frames(30);
    EXPECT_EQ(game->currentGameState, GameState::AbleToShoot) << "then the pause";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Panel().activeSelf());
    EXPECT_EQ(results->opened, 0);
    t.app().SetInputDriver(nullptr);
}

}  // namespace
}  // namespace hexpeg
