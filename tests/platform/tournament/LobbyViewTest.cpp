// The local platform's own screens: the lobby and the results view, over the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/app/Application.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/tournament/LobbyView.h"
#include "platform/tournament/TestTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/Button.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

// Plays through the lobby and results screens by button, by key and by direct platform calls, and
// reads back the text they show. Each step changes the platform's state first, then runs a frame
// or two so that the view can catch up before it is read. The recorder counts what the game would
// be told, so a test can tell a changed screen from a match begun or a platform left.
struct Recorder : MatchDelegate {
    int begun = 0, exited = 0;
    void MatchWillBegin(const TournamentMatch&) override { ++begun; }
    void PlatformWillExit() override { ++exited; }
    void ProgressionRoomEntered() override {}
};

class LobbyViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::CreateScene("Game");
        t.app().SetInputDriver(&input);
        TournamentPlatform::SetLobbyMusic("bgMusic.ogg");
        TournamentPlatform::Launch(delegate);
        t.Frames(2);
    }
    // The style's music function refers to the fixture's own flag, so it has to be replaced before
    // the fixture is destroyed.
    void TearDown() override { LobbyView::SetStyle({}); }
    // The press is set for the coming frame, since the current one has already run; the two frames
    // that follow take it in and let the screen change.
    void Back() {
        input.PressKey(t.app().engine().clock().frameCount + 1, Key::Escape);
        t.Frames(2);
    }
    test::TestApp t{test::HeadlessOptions(/*render=*/true)};
    ScriptedInput input;
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
    bool musicOn = true;  // the game's music switch, as the style hands it over
    // Set up before SetUp runs, and in this order: the app must exist before the view is made, and
    // the flag must have its value before the style refers to it.
    LobbyView& view = Styled(musicOn);

private:
    static LobbyView& Styled(bool& musicOn) {
        LobbyStyle style;
        style.musicOn = [&musicOn] { return musicOn; };
        LobbyView::SetStyle(std::move(style));
        return LobbyView::Ensure();
    }
};

TEST_F(LobbyViewTest, LobbyPlaysAMatchShowsResultsAndLeaves) {
    EXPECT_EQ(view.lobbyText(),
              "Hexpeg Open\n3:00 · 7 balls\nBest: -\nNo matches yet: press PLAY!\n"
              "Leaderboard: No scores yet: be the first!");

    view.playButton()->Click();
    t.Frames(2);
    EXPECT_EQ(delegate->begun, 1);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Match);

    TournamentPlatform::SubmitScore(
        1234, [] {}, [](std::string) {});
    TournamentPlatform::DisplayTournamentResultsWithScore(1234);
    t.Frames(2);
    // The only score stored is the best, so it ranks 1 of 1. Back in the lobby the same score has
    // to appear as the best, in the match's row and on the leaderboard.
    EXPECT_EQ(view.resultsText(), "1,234\nRank 1 of 1");

    view.continueButton()->Click();
    t.Frames(2);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    EXPECT_EQ(view.lobbyText(),
              "Hexpeg Open\n3:00 · 7 balls\nBest: 1,234 (Rank 1 of 1)\nMatch 1 1,234 ACCEPTED\n"
              "Leaderboard:\n#1 You  ·  match 1 1,234");
    view.backButton()->Click();
    t.Frames(2);
    EXPECT_EQ(delegate->exited, 1);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Closed);
}

TEST_F(LobbyViewTest, APendingScoreSaysWhyUntilARetryIsStored) {
    auto backend = std::make_shared<TestTournamentBackend>();
    TournamentPlatform::SetBackend(backend);
    ASSERT_TRUE(TournamentPlatform::Play());
    t.Frames(2);
    // One failure only: the first submission uses it up, so the same score sent again below goes
    // through.
    backend->FailNextSubmissions(1, "could not save the score: database is locked");
    TournamentPlatform::SubmitScore(
        820, [] {}, [](std::string) {});
    TournamentPlatform::DisplayTournamentResultsWithScore(820);
    t.Frames(1);
    EXPECT_EQ(view.resultsText(),
              "820\nPending. Still trying: could not save the score: database is locked");
    TournamentPlatform::ReturnToPlatform();
    t.Frames(1);
    EXPECT_NE(view.lobbyText().find("Match 1 820 PENDING (Still trying: could not save the score: "
                                    "database is locked)"),
              std::string::npos)
        << view.lobbyText();

    // The retry is stored: the very next frame says so.
    TournamentPlatform::SubmitScore(
        820, [] {}, [](std::string) {});
    // The retry is sent from the lobby, after its match was left, and still settles match 1. The
    // row must change from pending to accepted, not gain a second entry.
    t.Frames(1);
    EXPECT_NE(view.lobbyText().find("Match 1 820 ACCEPTED"), std::string::npos) << view.lobbyText();
    EXPECT_EQ(view.lobbyText().find("PENDING"), std::string::npos);
}

TEST_F(LobbyViewTest, TheBackKeyLeavesTheResultsForTheLobbyAndTheLobbyForHome) {
    ASSERT_TRUE(TournamentPlatform::Play());
    t.Frames(2);
    TournamentPlatform::DisplayTournamentResultsWithScore(10);
    t.Frames(1);
    Back();
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    // One press moves one screen. The helper runs two frames, so a press that counted twice would
    // have closed the lobby as well.
    EXPECT_EQ(delegate->exited, 0);
    Back();
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Closed);
    EXPECT_EQ(delegate->exited, 1);
}

TEST_F(LobbyViewTest, TheLobbyPlaysItsTrackAsLoudAsTheMusicSwitchSays) {
    AudioLibrary::Add(AudioClip::Create("bgMusic.ogg", std::vector<float>(4410, 0.1f), 44100));
    TournamentPlatform::ReturnToPlatform();  // shown again, now that the clip exists
    // SetUp showed the lobby before the clip was in the library. Going into a match and back shows
    // it once more, which gives it a chance to find the track.
    ASSERT_TRUE(TournamentPlatform::Play());
    t.Frames(1);
    TournamentPlatform::ReturnToPlatform();
    t.Frames(1);
    ASSERT_NE(view.music(), nullptr);
    EXPECT_TRUE(view.music()->isPlaying());
    EXPECT_EQ(view.music()->clip().name(), "bgMusic.ogg");
    EXPECT_GT(view.music()->volume(), 0.0f);
    // The style holds a function, not a value, so flipping the flag is enough: the volume follows
    // by the next frame without setting the style again.
    musicOn = false;
    t.Frames(1);
    EXPECT_EQ(view.music()->volume(), 0.0f);
    musicOn = true;
    t.Frames(1);
    EXPECT_GT(view.music()->volume(), 0.0f);
}

}  // namespace
}  // namespace hexpeg::platform
