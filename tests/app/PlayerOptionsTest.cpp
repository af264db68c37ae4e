// The player's feel and access switches change how a match feels, never what it scores.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "platform/core/SceneManager.h"
#include "platform/haptics/HapticsSystem.h"
#include "platform/tournament/TournamentPlatform.h"
#include "presentation/PlayerOptions.h"
#include "scenes/Scenes.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Plays the same seeded match twice by bot, once with every listed option at its default and once
// with each inverted, then compares the two. PlayWith returns the captured standard output and the
// haptic pulses of one run. The test requires identical output from both, then checks the pulse
// counts against the JSON summary in that output.
constexpr PlayerOption kAll[] = {PlayerOption::Vibration, PlayerOption::FineAim,
                                 PlayerOption::Warnings, PlayerOption::HighContrast};

struct Played {
    std::string line;
    std::vector<HapticPulse> pulses;
};

Played PlayWith(bool flipped, uint64_t seed) {
    test::TestApp t;
    // The != acts as an exclusive or: a default of true stays true when flipped is false and
    // becomes false when it is true.
    for (PlayerOption option : kAll)
        PlayerOptions::SetOn(option, PlayerOptions::Default(option) != flipped);
    TournamentPlatform::SetRunSeed(seed);
    RegisterScenes();
    SceneManager::LoadScene("Home");
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunAutoplay(t.app(), {.seed = seed}), 0);
    // Both results are held by value, so they outlive the TestApp, which is destroyed on return.
    return {testing::internal::GetCapturedStdout(), HapticsSystem::Current().pulses()};
}

int Count(const std::vector<HapticPulse>& pulses, const std::string& name) {
    int n = 0;
    for (const HapticPulse& p : pulses)
        n += p.name == name;
    return n;
}

TEST(PlayerOptionsTest, EverySwitchFlippedLeavesTheMatchAndItsScoreAsTheyWere) {
    for (uint64_t seed : {1u, 3u}) {
        SCOPED_TRACE(seed);
        const Played defaults = PlayWith(false, seed);
        const Played flipped = PlayWith(true, seed);
        // Two empty captures would compare equal, and parsing one would throw.
        ASSERT_FALSE(defaults.line.empty());
        // The whole summary line: board, every category, shots, frames.
        EXPECT_EQ(defaults.line, flipped.line);

        const nlohmann::json summary = nlohmann::json::parse(defaults.line);
        // Every shot vibrates; so does each catch that gave a ball back, and a clear.
        const int shots = summary["shots"].get<int>();
        EXPECT_EQ(Count(defaults.pulses, "fire"), shots);
        if (summary["end"] == "balls") {
            // Shots equal 7 plus the balls given back, so 10 shots need 3 catch pulses.
            EXPECT_EQ(Count(defaults.pulses, "catch"), shots - 7);
        }
        if (summary["end"] == "clear") {
            EXPECT_EQ(Count(defaults.pulses, "clear"), 1);
        }
        EXPECT_TRUE(flipped.pulses.empty()) << "the vibration switch is off";
    }
}

}  // namespace
}  // namespace hexpeg
