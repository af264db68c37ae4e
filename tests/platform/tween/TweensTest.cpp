// The typed tweens: what each one reads and writes, and how each dies with its target.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

// Stand-ins with the same faces as the render and UI components.
struct FakeSprite : Component {
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Four different channel values, so a fade that disturbed red, green or blue would show up in
    // the comparison at the end.
    Color color_{0.2f, 0.4f, 0.6f, 1.0f};
};
struct FakeGroup : Component {
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    float alpha_ = 1.0f;
};
struct FakeImage : Component {
    float fillAmount() const { return fill_; }
    void SetFillAmount(float f) { fill_ = f; }
    float fill_ = 0.0f;
};
struct FakeRect : Component {
    Vec2 anchoredPosition() const { return position_; }
    void SetAnchoredPosition(Vec2 p) { position_ = p; }
    Vec2 position_{5.0f, -70.0f};
};

class TweensTest : public ::testing::Test {
protected:
    // Passes the same step as scaled and as unscaled time, so a tween advances equally whichever
    // clock it follows.
    static void Step(float dt) { TweenManager::Current().Update(dt, dt); }

    // Must stay the first member: members are built in declaration order, and the initialisers
    // below create the scene and entity inside this engine.
    Engine engine;
    Scene& scene = SceneManager::CreateScene("T");
    Entity& entity = scene.CreateEntity("x");
};

// Each case plays half its second, then the other half, so its tween has finished before the next
// case sets a new angle. From -30, read back as 330, the short way to 0 is +30: halfway is 345,
// and the end, 360, reads as 0.
TEST_F(TweensTest, RotationTurnsTheShortWayFromTheReadBackAngle) {
    Transform& t = entity.transform();
    struct Case {
        float from;
        float to;
        float halfway;  // as read back, in [0, 360)
        float end;
    };
    const Case cases[] = {
        {-30.0f, 0.0f, 345.0f, 0.0f},  // starts from a read-back 330
        {0.0f, -30.0f, 345.0f, 330.0f},
        {10.0f, 350.0f, 0.0f, 350.0f},  // through 0, not round through 180
        {20.0f, 40.0f, 30.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        t.SetLocalEulerAngles({0.0f, 0.0f, c.from});
        Tweens::LocalRotation(t, {0.0f, 0.0f, c.to}, 1.0f).SetEase(Ease::Linear);
        Step(0.5f);
        // Wraps the reading so that an angle just below 360 compares as near 0. For example
        // 359.9999 becomes 360.4999, wraps to 0.4999 and ends as -0.0001, while 345 stays 345.
        EXPECT_NEAR(Mathf::Repeat360(t.localEulerAngles().z + 0.5f) - 0.5f, c.halfway, 1e-3f);
        Step(0.5f);
        EXPECT_NEAR(t.localEulerAngles().z, c.end, 1e-3f);
    }
}

TEST_F(TweensTest, PositionsAndScalesReachTheirEndInTheirOwnSpace) {
    // An offset parent makes world and local values differ: the child's local (1, 2, 3) is world
    // (11, 22, 3).
    entity.transform().SetPosition({10.0f, 20.0f, 0.0f});
    Transform& t = scene.CreateEntity("child", &entity).transform();
    t.SetLocalPosition({1.0f, 2.0f, 3.0f});

    Tweens::Position(t, {20.0f, 4.0f, 3.0f}, 1.0f).SetEase(Ease::Linear);  // world x 11 -> 20
    Step(0.5f);
    EXPECT_NEAR(t.position().x, 15.5f, 1e-5f);
    EXPECT_NEAR(t.localPosition().x, 5.5f, 1e-5f);
    Step(0.5f);
    // World end minus parent position: 20 - 10 = 10 and 4 - 20 = -16.
    EXPECT_EQ(t.localPosition(), (Vec3{10.0f, -16.0f, 3.0f}));

    // Position and scale are separate properties, so both tweens can run on one transform at once.
    // Only the end is checked, so the default easing does not matter here.
    Tweens::LocalPosition(t, {0.0f, 0.0f, 1.0f}, 0.5f);
    Tweens::Scale(t, {2.0f, 3.0f, 1.0f}, 0.5f);
    Step(0.5f);
    EXPECT_EQ(t.localPosition(), (Vec3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(t.localScale(), (Vec3{2.0f, 3.0f, 1.0f}));
}

TEST_F(TweensTest, OneAxisTweensLeaveTheOtherAxesToWhoeverMovesThem) {
    entity.transform().SetPosition({10.0f, 20.0f, 0.0f});
    Transform& t = scene.CreateEntity("child", &entity).transform();
    struct Case {
        const char* name;
        Tween (*start)(Transform&, float, float);
        bool xAxis;
        Vec3 endLocal;  // the animated axis goes to 0 in its own space; the other was set to 9
    };
    const Case cases[] = {
        {"PositionX", &Tweens::PositionX, true, {-10.0f, 9.0f, 3.0f}},
        {"PositionY", &Tweens::PositionY, false, {9.0f, -20.0f, 3.0f}},
        {"LocalPositionX", &Tweens::LocalPositionX, true, {0.0f, 9.0f, 3.0f}},
        {"LocalPositionY", &Tweens::LocalPositionY, false, {9.0f, 0.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetLocalPosition({1.0f, 2.0f, 3.0f});
        c.start(t, 0.0f, 1.0f);
        Step(0.5f);
        // The animated axis is written back as it was read. A tween that stored the whole start
        // vector would put the old 1 or 2 back over the 9 on its next update.
        Vec3 p = t.localPosition();
        (c.xAxis ? p.y : p.x) = 9.0f;  // someone else moves the other axis meanwhile
        t.SetLocalPosition(p);
        Step(0.5f);
        EXPECT_EQ(t.localPosition(), c.endLocal);
    }
}

TEST_F(TweensTest, ComponentHelpersAnimateTheirOneProperty) {
    auto& sprite = entity.AddComponent<FakeSprite>();
    auto& group = entity.AddComponent<FakeGroup>();
    auto& image = entity.AddComponent<FakeImage>();
    auto& rect = entity.AddComponent<FakeRect>();
    // Alpha accepts both shapes: a type with color() and SetColor(), and one with alpha() and
    // SetAlpha().
    Tweens::Alpha(sprite, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Alpha(group, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::FillAmount(image, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::AnchoredPositionY(rect, -20.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    sprite.color_.r = 0.9f;  // recoloured mid-fade: the fade keeps the new red
    rect.position_.x = 8.0f;
    Step(0.5f);
    EXPECT_EQ(sprite.color(), (Color{0.9f, 0.4f, 0.6f, 0.0f}));
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    EXPECT_EQ(rect.anchoredPosition(), (Vec2{8.0f, -20.0f}));

    // Starts from (8, -20), where the lines above left the rect, so halfway is (4, -10).
    Tweens::AnchoredPosition(rect, {0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(rect.anchoredPosition().x, 4.0f, 1e-6f);
    EXPECT_NEAR(rect.anchoredPosition().y, -10.0f, 1e-6f);
}

TEST_F(TweensTest, IntCountsInWholeNumbersToTheExactTotal) {
    std::vector<int> shown;
    Tweens::Int(entity, 0, 1234, 0.5f, [&](int v) { shown.push_back(v); })
        .SetEase(Ease::Linear)
        .SetDelay(0.2f);
    // One second of frames, enough for the 0.2 s delay plus the 0.5 s count.
    for (int i = 0; i < 60; ++i)
        Step(1.0f / 60.0f);
    // Must stop the test here, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 1234);
    EXPECT_GE(shown.front(), 0);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1], shown[i]);
    // 1234 over 30 frames is about 41 a frame, so each frame of the count brings a new number.
    EXPECT_GE(shown.size(), 30u);  // about one per frame of its 0.5 s
}

// Covers a tween still waiting in its delay, one already running on the same entity, and one whose
// component alone is destroyed.
TEST_F(TweensTest, DiesWithoutTouchingADestroyedOwnerOrTarget) {
    Entity& doomed = scene.CreateEntity("doomed");
    int reads = 0;
    int writes = 0;
    bool called = false;
    auto mark = [&] { called = true; };
    Tween number = Tweens::To(
                       doomed, [&] { return static_cast<float>(++reads); },
                       [&](float) { ++writes; }, 10.0f, 1.0f)
                       .SetDelay(0.25f)
                       .OnStart(mark)
                       .OnUpdate(mark)
                       .OnComplete(mark);
    Tween moving = Tweens::LocalPosition(doomed.transform(), {5.0f, 0.0f, 0.0f}, 1.0f)
                       .OnUpdate(mark)
                       .OnComplete(mark);
    // A tween whose component goes while its entity stays.
    auto& sprite = entity.AddComponent<FakeSprite>();
    Tween fade = Tweens::Alpha(sprite, 0.0f, 1.0f).OnUpdate(mark);
    // Shorter than the 0.25 s delay, so the number tween has not read its start yet, while the
    // other two begin and call mark. That is why the flag is cleared next.
    Step(0.125f);
    called = false;

    doomed.Destroy();
    Entity::DestroyComponent(sprite);
    // The handles are checked after the frame has ended, not straight after the Destroy calls.
    Engine::Get().EndFrame();
    EXPECT_FALSE(number.IsActive());
    EXPECT_FALSE(moving.IsActive());
    EXPECT_FALSE(fade.IsActive());
    // Two seconds outlast the longest tween, 0.25 + 1 s, so a survivor would have read, written
    // and completed by now.
    Step(2.0f);  // under ASan a touch of the freed transform or sprite fails here
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(called);
    EXPECT_EQ(TweenManager::Current().activeCount(), 0u);
}

// Runs whole application frames instead of calling the tween manager by hand, so the time scale
// reaches the tweens through the frame loop.
TEST(TweensInTheFrame, UnscaledTweensPlayThroughAPause) {
    test::TestApp app;
    Entity& e = SceneManager::CreateScene("T").CreateEntity("banner");
    Transform& t = e.transform();
    Tweens::LocalPositionX(t, 1.0f, 0.5f).SetUpdate(true);
    Tweens::LocalPositionY(t, 1.0f, 0.5f);
    Time::SetTimeScale(0.0f);
    app.Frames(60);
    EXPECT_EQ(t.localPosition().x, 1.0f);
    EXPECT_EQ(t.localPosition().y, 0.0f);
    // The y tween kept its place during the pause and now plays its full duration. It writes one
    // axis, so x is left alone.
    Time::SetTimeScale(1.0f);
    app.Frames(60);
    EXPECT_EQ(t.localPosition().y, 1.0f);
}

}  // namespace
}  // namespace hexpeg::platform
