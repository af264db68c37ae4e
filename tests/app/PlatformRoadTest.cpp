// The whole road through the real scenes, driven by touches: Home → lobby → Main → lobby → Home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "match/VontraManager.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/tournament/LobbyView.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SceneValues.h"
#include "scenes/Scenes.h"
#include "screens/PreMatchScreenManager.h"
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
    // Coming from Home, the lobby plays its own track.
    const AudioSource* music = LobbyView::Ensure().music();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip().name(), "bgMusic.ogg");
    // The game's music switch reaches it.
    Settings::SetInt("MusicOn", 0);
    t.Frames(1);
    EXPECT_EQ(music->volume(), 0.0f);
    Settings::SetInt("MusicOn", 1);
    t.Frames(1);
    EXPECT_GT(music->volume(), 0.0f);

    touches.Tap(frame() + 2, 0, Screen(150, -850));  // lobby: PLAY
    t.Frames(10);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"Start Scene Load", "Finish Scene Load"}));

    // Playing the match out is the autoplay tests' part; the road only needs the way back.
    TournamentPlatform::ReturnToPlatform();
    t.Frames(3);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    touches.Tap(frame() + 2, 0, Screen(-330, -850));  // lobby: BACK
    t.Frames(10);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Closed);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Home");
    EXPECT_NE(VontraManager::Instance(), nullptr);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

Vec2 CentreOf(const Entity& e) {
    const RectTransform& rt = *e.GetComponent<RectTransform>();
    return rt.LocalToScreen().Apply(rt.rect().center());
}

// The lobby's PLAY sits where the results' SUBMIT was: a tap meant for SUBMIT that comes down
// as the results hand over to the lobby must not start a match, and a match the lobby does
// start waits on its pre-match screen, clock stopped, until its own start button.
TEST(PlatformRoadTest, ATapMeantForTheResultsNeverStartsTheNextMatchsClock) {
    test::TestApp t;
    Settings::SetInt("TutorialComplete", 1);
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadScene("Home"));
    ScriptedInput touches;
    t.app().SetInputDriver(&touches);
    const auto frame = [&] { return t.app().engine().clock().frameCount + 1; };
    t.Frames(230);
    touches.Tap(frame() + 2, 0, Screen(0, -300));  // Home: PLAY
    t.Frames(40);
    ASSERT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    const Vec2 play = CentreOf(LobbyView::Ensure().playButton()->entity());
    touches.Tap(frame() + 2, 0, play);
    t.Frames(10);
    GameManager* game = GameManager::Instance();
    ASSERT_NE(game, nullptr);

    // The pre-match screen: the match's length and balls; nothing laid, no clock, and a
    // second tap where PLAY was starts nothing.
    auto& preMatch = dynamic_cast<PreMatchScreenManager&>(*game->preMatchScreenManager);
    EXPECT_TRUE(preMatch.IsActiveAndEnabled());
    EXPECT_EQ(preMatch.timeText->text(), "3:00");
    EXPECT_EQ(preMatch.ballsText->text(), "7");
    touches.Tap(frame() + 2, 0, play);
    t.Frames(10 * 60);
    EXPECT_FALSE(game->matchStarted);
    EXPECT_EQ(game->currentGameState, GameState::BallInMovement);
    EXPECT_EQ(TimerManager::Instance()->GetSeconds(), 180);
    const Entity& start = *SceneManager::GetActiveScene()->FindEntity("StartMatchButton");
    touches.Tap(frame() + 2, 0, CentreOf(start));
    for (int i = 0; i < 600 && game->currentGameState != GameState::AbleToShoot; ++i)
        t.Frames(1);
    ASSERT_EQ(game->currentGameState, GameState::AbleToShoot) << "its start begins the match";

    // The results count down and hand over to the lobby; the finger comes down in the next
    // frame, before the player could have seen the lobby.
    game->EndMatch();
    for (int i = 0;
         i < 40 * 60 && TournamentPlatform::screen() == TournamentPlatform::Screen::Match; ++i)
        t.Frames(1);
    ASSERT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    touches.Tap(frame(), 0, play);
    t.Frames(30);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    EXPECT_EQ(TournamentPlatform::currentMatch()->id, 1) << "no second match";

    // A tap on the lobby once it is up plays; that match waits on its own pre-match screen.
    touches.Tap(frame() + 2, 0, play);
    t.Frames(10 * 60);
    EXPECT_EQ(TournamentPlatform::currentMatch()->id, 2);
    game = GameManager::Instance();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->matchStarted);
    EXPECT_EQ(TimerManager::Instance()->GetSeconds(), 180);
    t.app().SetInputDriver(nullptr);
}

// A copy of the shipped content with one file's text edited; HEXPEG_CONTENT_DIR points at it
// for the copy's life.
class EditedContent {
public:
    EditedContent(const std::string& file, const std::string& from, const std::string& to) {
        namespace fs = std::filesystem;
        const fs::path shipped = SceneValues::ContentDir();
        dir_ = fs::temp_directory_path() / "hexpeg-edited-content";
        fs::remove_all(dir_);
        fs::copy(shipped, dir_, fs::copy_options::recursive);
        std::stringstream text;
        text << std::ifstream(dir_ / file).rdbuf();
        std::string edited = text.str();
        const std::size_t at = edited.find(from);
        EXPECT_NE(at, std::string::npos) << file << " has no " << from;
        if (at != std::string::npos) edited.replace(at, from.size(), to);
        std::ofstream(dir_ / file, std::ios::trunc) << edited;
        setenv("HEXPEG_CONTENT_DIR", dir_.c_str(), 1);
    }
    ~EditedContent() {
        unsetenv("HEXPEG_CONTENT_DIR");
        std::filesystem::remove_all(dir_);
    }
    std::string dir() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

TEST(PlatformRoadTest, AMatchWhoseContentDoesNotLoadIsCalledOffWithNoScore) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* error;  // after the copy's folder
    } cases[] = {
        {"boards/03-diamond.json", "\"scaleX\": 1.0", "\"scaleX\": 1000",
         "/boards/03-diamond.json: pegs[0].scaleX: must be from 0.25 to 3 (is 1000)"},
        {"boards/14-waves.json", "{", "[", "/boards/14-waves.json: (file): not valid JSON"},
        {"values/main.json", "\"numberOfWoodenPegs\": 6", "\"numberOfWoodenPegs\": 60",
         "/boards: board sections: the board"},
        {"values/main.json", "\"ballAmount\": 7", "\"ballAmount\": 100000",
         "/values/main.json: GameManager.ballAmount: must be from 1 to 50 (is 100000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const EditedContent content(c.file, c.from, c.to);
        test::TestApp t;
        LogCapture log;
        RegisterScenes();
        ASSERT_TRUE(SceneManager::LoadScene("Home"));
        ScriptedInput touches;
        t.app().SetInputDriver(&touches);
        const auto frame = [&] { return t.app().engine().clock().frameCount + 1; };
        t.Frames(230);
        touches.Tap(frame() + 2, 0, Screen(0, -300));  // Home: PLAY
        t.Frames(40);
        touches.Tap(frame() + 2, 0, Screen(150, -850));  // lobby: PLAY
        t.Frames(30);

        ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Main");
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << "one reason, logged once";
        EXPECT_EQ(errors[0].rfind(content.dir() + c.error, 0), 0u) << errors[0];
        EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Aborted);
        EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Match)
            << "the player reads the message before leaving";
        for (const std::string& info : log.Texts(LogLevel::Info))
            EXPECT_EQ(info.rfind("SUBMITTING", 0), std::string::npos) << "nothing is submitted";

        touches.Tap(frame() + 2, 0, Screen(0, 40 - 250));  // the card's BACK
        t.Frames(5);
        EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
        EXPECT_FALSE(TournamentPlatform::acceptedScore());
    }
}

}  // namespace
}  // namespace hexpeg
