// The tween core: timing, callbacks, loops, killing and lifetime, driven by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace hexpeg::platform {
namespace {

class TweenTest : public ::testing::Test {
protected:
    // Both clocks advance alike unless a test says otherwise.
    static void Step(float dt) { TweenManager::Current().Update(dt, dt); }

    // A plain number on the entity, with a log of the tween's events.
    Tween Number(float end, float duration) {
        return Tweens::To(
            entity, [this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    Tween Logged(Tween tween) {
        return tween.OnStart([this] { log.push_back("start@" + std::to_string(value)); })
            .OnUpdate([this] { log.push_back("update"); })
            .OnComplete([this] { log.push_back("complete@" + std::to_string(value)); });
    }

    Engine engine;
    Scene& scene = SceneManager::CreateScene("T");
    Entity& entity = scene.CreateEntity("x");
    float value = 0.0f;
    std::vector<std::string> log;
};

TEST_F(TweenTest, HelloWorldMovesALocalPositionAndLandsOnTheEnd) {
    Transform& t = entity.transform();
    Tween move = Tweens::LocalPosition(t, {2.0f, 4.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-6f);
    EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-6f);
    EXPECT_TRUE(move.IsPlaying());
    Step(1.0f);  // overshooting the duration stops on the end, not past it
    EXPECT_EQ(t.localPosition(), (Vec3{2.0f, 4.0f, 0.0f}));
    EXPECT_FALSE(move.IsActive());

    // No easing named: OutQuad.
    Number(1.0f, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(value, 0.75f, 1e-6f);
}

TEST_F(TweenTest, StartsAfterItsDelayFromTheValueItFindsThen) {
    Tween tween = Logged(Number(20.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f));
    Step(0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    value = 10.0f;  // changed while the tween waits: this is where it starts
    Step(0.375f);   // the delay ends 0.125 s into this update; the rest plays at once
    EXPECT_EQ(log, (std::vector<std::string>{"start@10.000000", "update"}));
    EXPECT_NEAR(value, 11.25f, 1e-5f);
    EXPECT_TRUE(tween.IsPlaying());
    Step(0.5f);
    Step(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"start@10.000000", "update", "update", "update",
                                             "complete@20.000000"}));
    Step(0.5f);
    EXPECT_EQ(log.size(), 5u);  // once only
}

TEST_F(TweenTest, CompletionSetsTheExactEndBeforeOnComplete) {
    // Values and frame times that do not add up exactly in floats.
    value = 0.7f;
    float seen = 0.0f;
    Number(0.1f, 0.3f).SetEase(Ease::InBack).OnComplete([&] { seen = value; });
    for (int i = 0; i < 30; ++i)
        Step(1.0f / 60.0f);
    EXPECT_EQ(seen, 0.1f);
}

TEST_F(TweenTest, KillLeavesTheValueAndFiresNothingMore) {
    Tween tween = Logged(Number(1.0f, 1.0f).SetEase(Ease::Linear));
    Step(0.5f);
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    Step(1.0f);
    EXPECT_NEAR(value, 0.5f, 1e-6f);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0.000000", "update"}));
    tween.Kill();  // a second kill, and setters on a dead handle, do nothing
    tween.SetDelay(1.0f).SetEase(Ease::InQuad).OnComplete([this] { log.push_back("late"); });
    EXPECT_EQ(log.size(), 2u);

    // Killed from its own callbacks: in OnStart nothing is written, in OnUpdate no completion.
    value = 0.0f;
    Tween selfStart = Number(5.0f, 0.1f);
    selfStart.OnStart([&] { selfStart.Kill(); });
    Tween selfUpdate = Number(5.0f, 0.1f);
    bool completed = false;
    selfUpdate.OnUpdate([&] { selfUpdate.Kill(); }).OnComplete([&] { completed = true; });
    Step(1.0f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(value, 5.0f);  // selfUpdate wrote its end, then died before completing
    EXPECT_FALSE(selfStart.IsActive());
    EXPECT_FALSE(selfUpdate.IsActive());
}

TEST_F(TweenTest, UnscaledTweensRunWhileScaledOnesAreFrozen) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tween real = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; })
                     .SetEase(Ease::Linear)
                     .SetDelay(0.25f)
                     .SetUpdate(true);
    for (int i = 0; i < 3; ++i)
        TweenManager::Current().Update(0.0f, 0.25f);  // time scale 0
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-6f);  // the delay counts real time too
    TweenManager::Current().Update(0.0f, 1.0f);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_FALSE(real.IsActive());
}

TEST_F(TweenTest, ACurveEasingThatEndsAtZeroReturnsToTheStart) {
    const AnimationCurve halfSine =
        AnimationCurve::Smooth({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    Transform& t = entity.transform();
    t.SetLocalScale({1.0f, 1.0f, 0.0f});
    Tween pulse = Tweens::Scale(t, 0.3f, 0.5f).SetEase(halfSine);
    Step(0.25f);
    EXPECT_NEAR(t.localScale().x, 0.3f, 1e-6f);  // the peak of the pulse is the end value
    EXPECT_NEAR(t.localScale().z, 0.3f, 1e-6f);
    Step(0.25f);
    EXPECT_EQ(t.localScale(), (Vec3{1.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(pulse.IsActive());

    // The curve's value is not clamped: 2 at the middle means twice the distance.
    const AnimationCurve overshoot(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    value = 1.0f;
    Number(3.0f, 1.0f).SetEase(overshoot);
    Step(0.5f);
    EXPECT_NEAR(value, 5.0f, 1e-6f);
}

TEST_F(TweenTest, EndlessLoopsRestartOrYoyoAndNeverComplete) {
    float restart = 0.0f;
    float yoyo = 0.0f;
    bool completed = false;
    Tween a = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { restart = v; })
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Restart)
                  .OnComplete([&] { completed = true; });
    Tween b = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { yoyo = v; })
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnComplete([&] { completed = true; });
    struct Sample {
        float step;
        float restart;
        float yoyo;
    };
    const Sample samples[] = {
        {0.75f, 0.75f, 0.75f},  // t 0.75: first cycle, forwards
        {0.5f, 0.25f, 0.75f},   // t 1.25: restart jumped back; yoyo on its way down
        {1.0f, 0.25f, 0.25f},   // t 2.25: yoyo forwards again
        {3.0f, 0.25f, 0.75f},   // t 5.25: several cycles in one update
        {1000.0f, 0.25f, 0.75f},
    };
    for (const Sample& s : samples) {
        Step(s.step);
        EXPECT_NEAR(restart, s.restart, 1e-4f) << s.step;
        EXPECT_NEAR(yoyo, s.yoyo, 1e-4f) << s.step;
    }
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, FiniteLoopsCompleteOnceOnTheirLastCycle) {
    // A sine-eased endless bounce comes back to its start every cycle; a yoyo of two ends there.
    const AnimationCurve sine = AnimationCurve::Smooth(
        {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}});
    Transform& t = entity.transform();
    t.SetLocalPosition({3.0f, 1.0f, 0.0f});
    Tweens::LocalPositionX(t, 3.5f, 2.0f).SetEase(sine).SetLoops(-1);
    Tweens::LocalPositionY(t, 1.25f, 2.0f).SetEase(sine).SetLoops(-1);
    Step(1.5f);  // three quarters of a cycle: the far side, below the start
    EXPECT_NEAR(t.localPosition().x, 2.5f, 1e-5f);
    EXPECT_NEAR(t.localPosition().y, 0.75f, 1e-5f);
    Step(0.5f);
    EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-5f);
    EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-5f);

    int completions = 0;
    Tween yoyo = Number(1.0f, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Step(0.75f);
    EXPECT_TRUE(yoyo.IsActive());
    Step(0.75f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(completions, 1);

    float restart = 0.0f;
    Tweens::Value(0.0f, 1.0f, 0.5f, [&](float v) { restart = v; }).SetLoops(3).OnComplete([&] {
        ++completions;
    });
    Step(5.0f);
    EXPECT_EQ(restart, 1.0f);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, CallbacksMayStartTweensThatWaitForTheNextUpdate) {
    float second = -1.0f;
    Tween chained;
    Number(1.0f, 0.25f).OnComplete([&] {
        chained =
            Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { second = v; }).SetEase(Ease::Linear);
    });
    Step(0.5f);
    EXPECT_TRUE(chained.IsActive());
    EXPECT_EQ(second, -1.0f);  // created during this update: not advanced by it
    Step(0.5f);
    EXPECT_NEAR(second, 0.5f, 1e-6f);

    // Creation order is update order: the later tween's write wins.
    value = 0.0f;
    Number(10.0f, 1.0f).SetEase(Ease::Linear);
    Number(20.0f, 1.0f).SetEase(Ease::Linear);
    Step(1.0f);
    EXPECT_EQ(value, 20.0f);

    // A callback killing a tween that comes later in the same update stops it at once.
    Tween victim;
    Number(1.0f, 1.0f).OnStart([&] { victim.Kill(); });
    float untouched = 0.0f;
    victim = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { untouched = v; });
    Step(0.5f);
    EXPECT_EQ(untouched, 0.0f);

    // A callback may replace itself while it runs; the replacement takes over.
    int first = 0;
    int replacement = 0;
    Tween swapper = Number(1.0f, 1.0f);
    swapper.OnUpdate([&] {
        ++first;
        swapper.OnUpdate([&] { ++replacement; });
    });
    Step(0.25f);
    Step(0.25f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(replacement, 1);
}

TEST_F(TweenTest, ReusedSlotsIgnoreStaleHandles) {
    Tween old = Number(1.0f, 0.1f);
    Step(1.0f);
    ASSERT_FALSE(old.IsActive());
    const std::size_t pool = TweenManager::Current().poolSize();

    // The finished slot is handed to the next tween; the old handle must not reach it.
    float fresh = 0.0f;
    Tween next = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { fresh = v; }).SetEase(Ease::Linear);
    EXPECT_EQ(TweenManager::Current().poolSize(), pool);
    old.Kill();
    old.SetDelay(5.0f);
    EXPECT_FALSE(old.IsActive());
    Step(0.5f);
    EXPECT_NEAR(fresh, 0.5f, 1e-6f);
    EXPECT_TRUE(next.IsActive());

    // A steady stream of short tweens, one a frame, keeps reusing a handful of slots.
    for (int i = 0; i < 600; ++i) {
        Tweens::Value(0.0f, 1.0f, 0.1f, [](float) {});
        Step(1.0f / 60.0f);
    }
    EXPECT_LE(TweenManager::Current().poolSize(), 10u);
}

TEST_F(TweenTest, ZeroDurationsAndEmptyHandlesAreHarmless) {
    bool completed = false;
    Number(4.0f, 0.0f).OnComplete([&] { completed = true; });
    float endless = 0.0f;
    Tween spin = Tweens::Value(0.0f, 2.0f, 0.0f, [&](float v) { endless = v; }).SetLoops(-1);
    Step(1.0f / 60.0f);
    EXPECT_EQ(value, 4.0f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(endless, 2.0f);
    EXPECT_TRUE(spin.IsActive());
    spin.Kill();

    Tween empty;
    empty.SetEase(Ease::InQuad).SetLoops(-1).OnComplete([] { FAIL(); }).Kill();
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(Tweens::To(
                     entity, nullptr, [](float) {}, 1.0f, 1.0f)
                     .IsActive());
    // Bad frame times count as none.
    value = 0.0f;
    Number(1.0f, 1.0f).SetEase(Ease::Linear);
    TweenManager::Current().Update(-1.0f, -1.0f);
    TweenManager::Current().Update(std::nanf(""), std::nanf(""));
    Step(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-6f);
}

TEST(TweenAcrossEngines, AHandleFromAnEarlierEngineDoesNothing) {
    Tween old;
    {
        Engine engine;
        old = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {});
    }
    old.Kill();  // no engine at all
    EXPECT_FALSE(old.IsActive());

    Engine engine;
    float v = 0.0f;
    Tween current = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear);
    old.Kill();  // same slot and generation in the new engine's pool, but not its tween
    EXPECT_TRUE(current.IsActive());
    TweenManager::Current().Update(0.5f, 0.5f);
    EXPECT_NEAR(v, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace hexpeg::platform
