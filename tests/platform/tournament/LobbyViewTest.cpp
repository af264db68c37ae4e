// The local platform's own screens: the lobby and the results view, over the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/app/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/LobbyView.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/Button.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

struct Recorder : MatchDelegate {
    int begun = 0, exited = 0;
    void MatchWillBegin(const TournamentMatch&) override { ++begun; }
    void PlatformWillExit() override { ++exited; }
    void ProgressionRoomEntered() override {}
};

TEST(LobbyViewTest, LobbyPlaysAMatchShowsResultsAndLeaves) {
    test::TestApp t(test::HeadlessOptions(/*render=*/true));
    SceneManager::CreateScene("Game");
    auto delegate = std::make_shared<Recorder>();
    TournamentPlatform::SetLobbyMusic("bgMusic.ogg");
    TournamentPlatform::Launch(delegate);
    t.Frames(2);
    LobbyView& view = LobbyView::Ensure();
    EXPECT_EQ(view.lobbyText(), "Hexpeg Open\nBest: -\nNo matches yet: press Play!");
    if (const char* dir = std::getenv("HEXPEG_SHOTS"))
        t.app().SaveScreenshot(std::string(dir) + "/lobby.png");

    view.playButton()->Click();
    t.Frames(2);
    EXPECT_EQ(delegate->begun, 1);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Match);

    TournamentPlatform::SubmitScore(
        1234, [] {}, [](std::string) {});
    TournamentPlatform::DisplayTournamentResultsWithScore(1234);
    t.Frames(2);
    EXPECT_EQ(view.resultsText(), "1234\nRank 1 of 1");
    if (const char* dir = std::getenv("HEXPEG_SHOTS"))
        t.app().SaveScreenshot(std::string(dir) + "/results.png");

    view.continueButton()->Click();
    t.Frames(2);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    EXPECT_EQ(view.lobbyText(), "Hexpeg Open\nBest: 1234\n1234");
    view.backButton()->Click();
    t.Frames(2);
    EXPECT_EQ(delegate->exited, 1);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Closed);
}

}  // namespace
}  // namespace hexpeg::platform
