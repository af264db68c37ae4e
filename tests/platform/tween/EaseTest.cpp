// Named easings against the standard formulas, and keyframed curves against hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace hexpeg::platform {
namespace {

constexpr Ease kAllEases[] = {Ease::Linear, Ease::InQuad,  Ease::OutQuad,
                              Ease::InBack, Ease::OutBack, Ease::OutQuint};

TEST(TweenEase, MatchesTheStandardFormulasAtSamplePoints) {
    // Worked out by hand from the formulas (back overshoot 1.70158).
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},        {Ease::Linear, 0.75f, 0.75f},
        {Ease::InQuad, 0.25f, 0.0625f},      {Ease::InQuad, 0.75f, 0.5625f},
        {Ease::OutQuad, 0.25f, 0.4375f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InBack, 0.25f, -0.0641366f},  {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InBack, 0.75f, 0.1825903f},   {Ease::OutBack, 0.25f, 0.8174097f},
        {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::OutBack, 0.75f, 1.0641366f},
        {Ease::OutQuint, 0.25f, 0.7626953f}, {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::OutQuint, 0.75f, 0.9990234f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(TweenEase, EndsAreExactAndProgressIsClamped) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
        EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST(TweenAnimationCurve, HermiteBetweenKeysUsesOutTangentThenInTangent) {
    // Key 1 has different in and out tangents; listed out of order on purpose.
    const AnimationCurve curve(
        {{3.0f, 5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 1.0f, -1.0f, 0.0f}});
    // Segment 0..2 at t = 0.5: s = 0.25, m0 = 2*2 = 4, m1 = -1*2 = -2:
    // 0.140625*4 + 0.15625*1 + (-0.046875)*(-2) = 0.8125.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.8125f, 1e-6f);
    // Segment 2..3 at t = 2.5: both tangents flat (key 1's out, key 2's in): halfway, 3.
    EXPECT_NEAR(curve.Evaluate(2.5f), 3.0f, 1e-6f);
    // On the keys, and held flat outside them.
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 1.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), 5.0f);
    EXPECT_EQ(curve.Evaluate(-4.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(9.0f), 5.0f);
}

TEST(TweenAnimationCurve, DegenerateCurvesReadSafely) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    const AnimationCurve single({{0.3f, 7.0f, 0.0f, 0.0f}});
    EXPECT_EQ(single.Evaluate(0.0f), 7.0f);
    EXPECT_EQ(single.Evaluate(1.0f), 7.0f);

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An infinite tangent steps; a NaN time (or a key without one) does not derail the search.
    const AnimationCurve stepped({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 2.0f, 0.0f, 0.0f}});
    EXPECT_EQ(stepped.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(nan), 1.0f);
    AnimationCurve withBadKey = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    withBadKey.AddKey({nan, 9.0f, 0.0f, 0.0f});
    EXPECT_EQ(withBadKey.length(), 2);
    EXPECT_NEAR(withBadKey.Evaluate(0.5f), 0.5f, 1e-6f);
}

TEST(TweenAnimationCurve, BuildersGiveTheirShapes) {
    const AnimationCurve linear = AnimationCurve::Linear(0.0f, 2.0f, 4.0f, 6.0f);
    EXPECT_NEAR(linear.Evaluate(1.0f), 3.0f, 1e-6f);
    EXPECT_NEAR(linear.Evaluate(3.0f), 5.0f, 1e-6f);

    const AnimationCurve easeInOut = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(easeInOut.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(easeInOut.Evaluate(0.1f), 0.028f, 1e-6f);  // smoothstep: 3t² - 2t³

    // The scene data's pulses: a half sine out and back, and a full sine for endless motion.
    const AnimationCurve halfSine =
        AnimationCurve::Smooth({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    EXPECT_EQ(halfSine.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(halfSine.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(halfSine.Evaluate(1.0f), 0.0f);
    EXPECT_NEAR(halfSine.Evaluate(0.25f), halfSine.Evaluate(0.75f), 1e-6f);
    EXPECT_GT(halfSine.Evaluate(0.25f), 0.5f);  // rounded like a sine, not a tent
    EXPECT_LT(halfSine.Evaluate(0.25f), 1.0f);

    const AnimationCurve sine = AnimationCurve::Smooth(
        {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}});
    for (float t : {0.1f, 0.2f, 0.3f, 0.4f})
        EXPECT_NEAR(sine.Evaluate(t), -sine.Evaluate(t + 0.5f), 1e-6f) << t;
    EXPECT_EQ(sine.Evaluate(0.75f), -1.0f);
    // Seamless when looped: the slope leaving the start equals the slope arriving at the end.
    EXPECT_EQ(sine.keys().front().outTangent, sine.keys().back().inTangent);
    // No overshoot past the peaks between them.
    for (float t = 0.0f; t <= 1.0f; t += 1.0f / 64.0f) {
        EXPECT_LE(sine.Evaluate(t), 1.0f + 1e-6f);
        EXPECT_GE(sine.Evaluate(t), -1.0f - 1e-6f);
    }
}

}  // namespace
}  // namespace hexpeg::platform
