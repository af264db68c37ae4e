// The vibration output: every pulse recorded, nothing felt or failing without a device.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/haptics/HapticsSystem.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

TEST(HapticsSystemTest, HeadlessPulsesAreRecordedWithTheirFrameAndClampedValues) {
    test::TestApp t;
    HapticsSystem& haptics = HapticsSystem::Current();
    EXPECT_EQ(haptics.output(), HapticsOutput::Recording);
    t.Frames(3);
    haptics.Pulse("fire", 0.4f, 25);
    haptics.Pulse("loud", 7.0f, 0);
    haptics.Pulse("nan", std::nanf(""), -5);
    ASSERT_EQ(haptics.pulses().size(), 3u);
    const HapticPulse& fire = haptics.pulses()[0];
    EXPECT_EQ(fire.name, "fire");
    EXPECT_FLOAT_EQ(fire.strength, 0.4f);
    EXPECT_EQ(fire.milliseconds, 25);
    EXPECT_EQ(fire.frame, 3u);
    EXPECT_FALSE(fire.felt);
    EXPECT_FLOAT_EQ(haptics.pulses()[1].strength, 1.0f);
    EXPECT_EQ(haptics.pulses()[1].milliseconds, 1);
    EXPECT_FLOAT_EQ(haptics.pulses()[2].strength, 0.0f);
    haptics.ClearPulses();
    EXPECT_TRUE(haptics.pulses().empty());
}

TEST(HapticsSystemTest, LookingForADeviceWhereThereIsNoneStillRecords) {
    test::TestApp t;
    HapticsSystem& haptics = HapticsSystem::Current();
    // This machine has no vibrator and no controller: the search finds nothing and says so.
    haptics.SetTryDevice(true);
    EXPECT_EQ(haptics.output(), HapticsOutput::Recording);
    haptics.Pulse("catch", 0.6f, 60);
    ASSERT_EQ(haptics.pulses().size(), 1u);
    EXPECT_FALSE(haptics.pulses()[0].felt);
    haptics.SetTryDevice(false);
    EXPECT_EQ(haptics.output(), HapticsOutput::Recording);
}

}  // namespace
}  // namespace hexpeg::platform
