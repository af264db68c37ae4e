// The seeded random: the reference generator's numbers, and the platform's bounded draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/tournament/Pcg32.h"
#include "platform/tournament/TournamentPlatform.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

// Checks the seeded generator against known numbers, then checks that the platform's draws come
// from it. A match's seed and id together choose the sequence, so a test can build its own
// generator from the same pair and compare draw by draw. Both must then draw equally often, or
// every later comparison is off.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(TournamentRandom, MatchesTheReferenceGenerator) {
    Pcg32 g(42, 54);
    EXPECT_EQ(g.Next(), 0xa15c02b7u);
    EXPECT_EQ(g.Next(), 0x7b47f409u);
    EXPECT_EQ(g.Next(), 0xba1d3330u);

    // Bound 2^31 + 1 rejects draws below 2^31 - 1: the second raw draw above is one of them.
    Pcg32 bounded(42, 54);
    // The first draw is at least the bound and less than twice it, so its remainder is one
    // subtraction. The next, 0x7b47f409, is below 0x7fffffff and is skipped, so the second call
    // uses the third raw draw.
    EXPECT_EQ(bounded.Bounded(0x80000001u), 0xa15c02b7u - 0x80000001u);
    EXPECT_EQ(bounded.Bounded(0x80000001u), 0xba1d3330u - 0x80000001u);
}

TEST(TournamentRandom, RunSeedGivesTheSameBoardDrawsEveryRun) {
    const std::vector<int32_t> expected{1, 2, 4, 9, 6, 0, 0, 2, 5, 4};
    for (int run = 0; run < 2; ++run) {
        // A new app for each run starts the match ids at 1 again; the stream depends on the id, so
        // the draws could not repeat otherwise.
        test::TestApp t;
        TournamentPlatform::SetRunSeed(42);
        TournamentPlatform::Launch(nullptr);
        ASSERT_TRUE(TournamentPlatform::Play());
        EXPECT_EQ(TournamentPlatform::currentMatch()->seed, 42u);
        EXPECT_EQ(TournamentPlatform::currentMatch()->id, 1);
        std::vector<int32_t> draws;
        for (int i = 0; i < 10; ++i)
            draws.push_back(TournamentPlatform::Random(0, 10));
        EXPECT_EQ(draws, expected) << "run " << run;

        // Match 2 keeps the seed but not the stream.
        TournamentPlatform::ReturnToPlatform();
        ASSERT_TRUE(TournamentPlatform::Play());
        EXPECT_EQ(TournamentPlatform::currentMatch()->seed, 42u);
        EXPECT_EQ(TournamentPlatform::currentMatch()->id, 2);
        // The ten draws of match 1 leave no trace: match 2 starts at the beginning of its own
        // stream.
        Pcg32 reference(42, 2);
        EXPECT_EQ(TournamentPlatform::Random(0, 1000),
                  static_cast<int32_t>(reference.Bounded(1000)));
    }
}

TEST(TournamentRandom, WithoutARunSeedEachMatchDrawsAFreshSeed) {
    test::TestApp t;
    TournamentPlatform::Launch(nullptr);
    ASSERT_TRUE(TournamentPlatform::Play());
    const uint64_t first = TournamentPlatform::currentMatch()->seed;
    TournamentPlatform::ReturnToPlatform();
    ASSERT_TRUE(TournamentPlatform::Play());
    EXPECT_NE(TournamentPlatform::currentMatch()->seed, first);
}

TEST(TournamentRandom, BoundsAtTheEdgesOfInt32) {
    test::TestApp t;
    TournamentPlatform::SetRunSeed(7);
    TournamentPlatform::Launch(nullptr);
    ASSERT_TRUE(TournamentPlatform::Play());
    Pcg32 reference(7, 1);  // the same stream, to check empty ranges draw nothing

    struct Case {
        int32_t min, max;
        bool draws;
    };
    // The empty and reversed ranges come first, so a draw wasted on one of them would put all the
    // later cases out of step with the reference.
    const Case cases[] = {
        {5, 5, false},          {5, 4, false},          {kMax, kMin, false}, {0, 1, true},
        {kMin, kMin + 1, true}, {kMax - 1, kMax, true}, {-3, 3, true},       {kMin, kMax, true},
        {kMin, 0, true},        {-1, kMax, true},
    };
    for (const Case& c : cases) {
        const int32_t got = TournamentPlatform::Random(c.min, c.max);
        if (!c.draws) {
            EXPECT_EQ(got, c.min) << c.min << ", " << c.max;
            continue;
        }
        // Widened to 64 bits because the full range spans 4294967295, too much for int32_t but not
        // for uint32_t. Adding the largest offset, 4294967294, to kMin gives 2147483646, one below
        // the excluded maximum.
        const auto span = static_cast<uint32_t>(static_cast<int64_t>(c.max) - c.min);
        const auto want =
            static_cast<int32_t>(c.min + static_cast<int64_t>(reference.Bounded(span)));
        EXPECT_EQ(got, want) << c.min << ", " << c.max;
        EXPECT_GE(got, c.min);
        EXPECT_LT(got, c.max);
    }
}

}  // namespace
}  // namespace hexpeg::platform
