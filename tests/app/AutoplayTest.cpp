// The bot plays whole matches through the real flow; the same seed gives the same line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Autoplay.h"
#include "content/Scenes.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/TournamentPlatform.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

std::string PlayOnce(uint64_t seed, int matches) {
    test::TestApp t;
    TournamentPlatform::SetRunSeed(seed);
    RegisterScenes();
    SceneManager::LoadScene("Home");
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunAutoplay(t.app(), seed, matches), 0);
    return testing::internal::GetCapturedStdout();
}

TEST(AutoplayTest, PlaysTheBallsLightsPegsAndRepeatsItself) {
    const std::string first = PlayOnce(7, 2);
    EXPECT_EQ(first, PlayOnce(7, 2));
    std::istringstream lines(first);
    std::string line;
    int match = 0;
    while (std::getline(lines, line)) {
        const nlohmann::json summary = nlohmann::json::parse(line);
        ++match;
        EXPECT_EQ(summary["seed"], 7);
        EXPECT_EQ(summary["match"], match);
        EXPECT_EQ(summary["shots"], 7);
        EXPECT_GT(summary["lit"].get<int>(), 0);
        EXPECT_EQ(summary["board"]["wood"].size(), 6u);
        EXPECT_NE(summary["board"]["sections"][0], -1);
    }
    EXPECT_EQ(match, 2);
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
