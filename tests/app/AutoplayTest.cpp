// The bot plays whole matches through the real flow, results and submission included; the
// same seed gives the same lines.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Autoplay.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/TestTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "scenes/Scenes.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

std::string PlayOnce(uint64_t seed, int matches, std::optional<uint64_t> botSeed = std::nullopt) {
    test::TestApp t;
    TournamentPlatform::SetRunSeed(seed);
    RegisterScenes();
    SceneManager::LoadScene("Home");
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunAutoplay(t.app(), {.seed = seed, .matches = matches, .botSeed = botSeed}), 0);
    return testing::internal::GetCapturedStdout();
}

TEST(AutoplayTest, PlaysWholeMatchesThroughTheResultsAndRepeatsItself) {
    const std::string first = PlayOnce(7, 3);
    EXPECT_EQ(first, PlayOnce(7, 3));
    std::istringstream lines(first);
    std::string line;
    int match = 0;
    while (std::getline(lines, line)) {
        const nlohmann::json summary = nlohmann::json::parse(line);
        ++match;
        SCOPED_TRACE(line);
        EXPECT_EQ(summary["seed"], 7);
        EXPECT_EQ(summary["match"], match);
        EXPECT_GE(summary["shots"].get<int>(), 7) << "every ball is played";
        EXPECT_GT(summary["lit"].get<int>(), 0);
        EXPECT_EQ(summary["board"]["wood"].size(), 6u);
        EXPECT_NE(summary["board"]["sections"][0], -1);
        const int parts = summary["hex"].get<int>() + summary["peg"].get<int>() +
                          summary["clear"].get<int>() + summary["bonus"].get<int>();
        EXPECT_EQ(summary["final"].get<int>(), parts);
        EXPECT_GT(summary["final"].get<int>(), 0);
        EXPECT_TRUE(summary["submitted"].get<bool>()) << "the platform took the score";
        const std::string end = summary["end"];
        EXPECT_TRUE(end == "balls" || end == "time" || end == "clear") << end;
        if (end == "balls") {
            EXPECT_EQ(summary["balls_left"], 0);
        }
    }
    EXPECT_EQ(match, 3);
}

// Many different matches of one board (a load test's corpus): the bot's seed moves its aim only.
TEST(AutoplayTest, ABotSeedChangesThePlayNotTheBoard) {
    const nlohmann::json own = nlohmann::json::parse(PlayOnce(7, 1));
    const nlohmann::json other = nlohmann::json::parse(PlayOnce(7, 1, 99));
    EXPECT_EQ(other["seed"], 7);
    EXPECT_EQ(other["match"], own["match"]);
    EXPECT_EQ(other["board"], own["board"]);
    EXPECT_NE(other["frames"], own["frames"]) << "another aim plays another match";
    EXPECT_EQ(nlohmann::json::parse(PlayOnce(7, 1, 7)), own) << "the run's seed is the default";
}

// The aim follows the gesture's share of the screen, and the bot drags the same share on
// every screen: one seed gives one match on a small and a large phone of the same shape. (Sizes
// twice apart keep every step of the sums exact; at others the aims agree to a rounding, which
// a whole match of bounces then grows.)
TEST(AutoplayTest, TheSameGesturesPlayTheSameMatchAtEveryPixelSize) {
    std::vector<std::string> lines;
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        ApplicationOptions o = test::HeadlessOptions();
        o.width = w;
        o.height = h;
        test::TestApp t(o);
        TournamentPlatform::SetRunSeed(3);
        RegisterScenes();
        SceneManager::LoadScene("Home");
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunAutoplay(t.app(), {.seed = 3}), 0);
        lines.push_back(testing::internal::GetCapturedStdout());
    }
    EXPECT_EQ(lines[0], lines[1]);
}

TEST(AutoplayTest, EachMatchsScoreIsTheOneStoredByThePlatform) {
    test::TestApp t;
    auto backend = std::make_shared<TestTournamentBackend>();
    TournamentPlatform::SetBackend(backend);
    TournamentPlatform::SetRunSeed(5);
    RegisterScenes();
    SceneManager::LoadScene("Home");
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunAutoplay(t.app(), {.seed = 5, .matches = 2}), 0);
    std::istringstream lines(testing::internal::GetCapturedStdout());
    std::string line;
    std::map<int64_t, int32_t> printed;
    while (std::getline(lines, line)) {
        const nlohmann::json summary = nlohmann::json::parse(line);
        printed[summary["match"].get<int64_t>()] = summary["final"].get<int32_t>();
    }
    EXPECT_EQ(printed, backend->scores());
    EXPECT_EQ(backend->CountCalls("AbortMatch"), 0);
}

TEST(AutoplayTest, TheBoardFollowsThePlatformSeedNotTheBot) {
    const auto board = [](const std::string& out) {
        return nlohmann::json::parse(out.substr(0, out.find('\n')))["board"];
    };
    EXPECT_EQ(board(PlayOnce(11, 1)), board(PlayOnce(11, 1)));
    EXPECT_NE(board(PlayOnce(11, 1)), board(PlayOnce(12, 1)));
}

}  // namespace
}  // namespace hexpeg
