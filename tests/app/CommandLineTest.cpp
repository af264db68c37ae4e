// The command line: every option, and one clear message for each kind of bad input.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace hexpeg {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    const auto cl =
        ParseCommandLine({"--headless", "--autoplay", "--seed",           "18446744073709551615",
                          "--matches",  "3",          "--settings",       "s.json",
                          "--db",       "t.db",       "--screenshots",    "shots",
                          "--every",    "0.5",        "--record",         "r.json",
                          "--scene",    "Gallery",    "--frames",         "10",
                          "--window",   "1080x2340",  "--variable-frames"},
                         error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_TRUE(cl->autoplay);
    EXPECT_EQ(*cl->seed, 18446744073709551615ull);
    EXPECT_EQ(cl->matches, 3);
    EXPECT_EQ(cl->settingsPath, "s.json");
    EXPECT_EQ(cl->dbPath, "t.db");
    EXPECT_EQ(cl->screenshotDir, "shots");
    EXPECT_DOUBLE_EQ(cl->screenshotEvery, 0.5);
    EXPECT_EQ(cl->recordPath, "r.json");
    EXPECT_EQ(cl->scene, "Gallery");
    EXPECT_EQ(cl->frames, 10u);
    EXPECT_EQ(cl->windowWidth, 1080);
    EXPECT_EQ(cl->windowHeight, 2340);
    EXPECT_TRUE(cl->variableFrames);

    const auto replay = ParseCommandLine({"--replay", "r.json", "--watch"}, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->replayPath, "r.json");
    EXPECT_TRUE(replay->watch);
}

TEST(CommandLine, BadInputIsOneClearMessage) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--seed"}, "option --seed needs a value"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed takes a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {{"--matches", "0"}, "--matches takes a whole number from 1 to 100000, not '0'"},
        {{"--every", "nan"}, "--every takes a number of seconds above 0, not 'nan'"},
        {{"--settings", "--headless"}, "option --settings needs a value"},
        {{"--settings", ""}, "option --settings needs a non-empty value"},
        {{"--fly"}, "unknown option '--fly' (see --help)"},
        {{"--window", "10x10"},
         "--window takes a size WIDTHxHEIGHT from 64x64 to 16384x16384, not '10x10'"},
        {{"--window", "540by960"},
         "--window takes a size WIDTHxHEIGHT from 64x64 to 16384x16384, not '540by960'"},
        {{"--watch"}, "--watch plays back a replay: give it with --replay FILE"},
        {{"--replay", "r.json", "--autoplay"},
         "--replay re-runs a recorded match; it takes neither --autoplay nor --record"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error));
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
}  // namespace hexpeg
