// The lobby in the game's art, over a store with every kind of score and a leaderboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/LobbyView.h"
#include "platform/tournament/StoreFiles.h"
#include "platform/tournament/TournamentPlatform.h"
#include "scenes/Scenes.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Drives matches through TournamentPlatform's own calls instead of playing them, then compares the
// text of the lobby and results views with what the store should hold. A match goes from Play
// through a submitted score or an abort to ReturnToPlatform, with frames run in between.
// NoDelegate lets the platform launch while doing nothing when a match begins. The second test
// keeps its store in a file shared by two apps, one after the other, so that the later one finds
// what the earlier one left open.
struct NoDelegate : MatchDelegate {
    void MatchWillBegin(const TournamentMatch&) override {}
    void PlatformWillExit() override {}
    void ProgressionRoomEntered() override {}
};

// Set HEXPEG_SHOTS to a folder to look at the screens this draws.
void Shot(test::TestApp& t, const std::string& name) {
    // With the variable unset, getenv gives null and no picture is written.
    if (const char* dir = std::getenv("HEXPEG_SHOTS"))
        t.app().SaveScreenshot(std::string(dir) + "/" + name + ".png");
}

TEST(LobbyScreenTest, EveryScoreShowsWhereItStandsBesideARankedLeaderboard) {
    test::TestApp t(test::HeadlessOptions(/*render=*/true));
    t.app().SetFrameHook([](uint64_t) { TournamentPlatform::Pump(); });
    RegisterScenes();
    SceneManager::CreateScene("Game");
    // The check proves any score but 666 and 999, refuses 666, and cannot run for 999.
    TournamentPlatform::SetReplayCheck(
        [](int32_t) { return std::optional<std::string>("replay"); },
        [](const std::string&, const TournamentMatch&, int32_t score) {
            if (score == 666) return ReplayVerdict::Refuse("the replay scores 420");
            // Unchecked is neither proof nor refusal: the score stays pending with this reason
            // beside it.
            if (score == 999)
                return ReplayVerdict::Unchecked("the replay check did not finish within 120 s");
            return ReplayVerdict{};
        });
    TournamentPlatform::Launch(std::make_shared<NoDelegate>());
    // One score for each outcome, with 4078 twice to make a tie. The -1 is not a score but marks
    // the match to abort.
    for (const int32_t score : {2140, 4078, 3315, 4078, 666, -1, 999}) {
        ASSERT_TRUE(TournamentPlatform::Play());
        t.Frames(1);
        if (score < 0) {
            TournamentPlatform::AbortMatch();
        } else {
            // The callbacks are empty because the outcome is read from the lobby's text.
            TournamentPlatform::SubmitScore(
                score, [] {}, [](std::string) {});
        }
        t.Frames(1);
        TournamentPlatform::ReturnToPlatform();
    }
    t.Frames(2);
    LobbyView& view = LobbyView::Ensure();
    // The match list shows the latest four, newest first. The leaderboard ranks only the accepted
    // scores, hence "of 4" after seven matches. The two 4,078s share rank 1, so 3,315 with two
    // scores above it is #3 and 2,140 is #4.
    EXPECT_EQ(view.lobbyText(),
              "Hexpeg Open\n3:00 · 7 balls\nBest: 4,078 (Rank 1 of 4)\n"
              "Match 7 999 PENDING (Still trying: the replay check did not finish within 120 s)\n"
              "Match 6 - ABORTED (Ended without a score)\n"
              "Match 5 666 REFUSED (The replay scores 420)\n"
              "Match 4 4,078 ACCEPTED\n"
              "Leaderboard:\n#1 You  ·  match 2 4,078\n#1 You  ·  match 4 4,078\n"
              "#3 You  ·  match 3 3,315\n#4 You  ·  match 1 2,140");
    Shot(t, "lobby-scores");

    // The results view of a score still pending says so, and why.
    ASSERT_TRUE(TournamentPlatform::Play());
    t.Frames(1);
    // 999 again, so the check cannot run for this eighth match either.
    TournamentPlatform::SubmitScore(
        999, [] {}, [](std::string) {});
    TournamentPlatform::DisplayTournamentResultsWithScore(999);
    t.Frames(2);
    EXPECT_EQ(view.resultsText(),
              "999\nPending. Still trying: the replay check did not finish within 120 s");
    Shot(t, "results-pending");
}

TEST(LobbyScreenTest, AMatchAKilledGameLeftPlayingShowsAsAbandonedAtTheNextStart) {
    test::TempDir dir;
    // The folder is declared outside the inner block, so the store file outlasts the first app.
    const std::string path = dir.File("tournament.db");
    {
        test::TestApp t(test::HeadlessOptions(/*render=*/true));
        TournamentPlatform::SetStorePath(path);
        TournamentPlatform::Launch(std::make_shared<NoDelegate>());
        ASSERT_TRUE(TournamentPlatform::Play());
        t.Frames(2);
        // Match 1 ends properly, which lets the last check show that only the unfinished match is
        // marked.
        TournamentPlatform::SubmitScore(
            1500, [] {}, [](std::string) {});
        t.Frames(1);
        TournamentPlatform::ReturnToPlatform();
        ASSERT_TRUE(TournamentPlatform::Play());  // match 2: the game is killed during it
        t.Frames(2);
    }
    // Created only after the first app is destroyed at the end of the block, as a restarted game
    // would be.
    test::TestApp t(test::HeadlessOptions(/*render=*/true));
    t.app().SetFrameHook([](uint64_t) { TournamentPlatform::Pump(); });
    RegisterScenes();
    SceneManager::CreateScene("Game");
    // The same path as before, set ahead of Launch as in the first app.
    TournamentPlatform::SetStorePath(path);
    TournamentPlatform::Launch(std::make_shared<NoDelegate>());
    t.Frames(2);
    const std::string text = LobbyView::Ensure().lobbyText();
    // Both lines are searched as one string, so they must stand next to each other with the newer
    // match first.
    EXPECT_NE(text.find("Match 2 - ABANDONED (The game closed before it ended)\n"
                        "Match 1 1,500 ACCEPTED"),
              std::string::npos)
        << text;
    Shot(t, "lobby-abandoned");
}

}  // namespace
}  // namespace hexpeg
