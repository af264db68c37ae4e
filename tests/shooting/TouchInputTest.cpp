// Touch dispatch and the touch area: taps fire, drags aim, fingers that slide in are ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "presentation/PlayerOptions.h"
#include "shooting/Canon.h"
#include "shooting/ITouchable.h"
#include "shooting/InputManager.h"
#include "shooting/TouchArea.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Stands in for the canon so that a test sees only what the touch area asks of it: each shot adds
// one to shots, and each aim step is appended to aims in arrival order, with nothing fired or
// turned here.
struct SpyCanon : Canon {
    int shots = 0;
    std::vector<float> aims;
    void ShootCanon() override { ++shots; }
    void UpdateCanonAim(float deltaPosX) override { aims.push_back(deltaPosX); }
};

// A receiver that takes every finger passing over it and counts what it is told.
struct Greedy : Component, ITouchable {
    int began = 0, moved = 0, ended = 0, entered = 0;
    void TouchBegan(Vec2) override { ++began; }
    void TouchMoved(Vec2, Vec2) override { ++moved; }
    void TouchEnded(Vec2) override { ++ended; }
    // Returning true accepts a finger that went down elsewhere or is already held, so every move
    // over the collider can register this receiver once more.
    bool TouchEntered(Vec2) override {
        ++entered;
        return true;
    }
};

// The default 540 × 960 screen under a size-6 camera: 80 pixels per unit, (270, 480) at the
// origin. The touch area covers pixels y 0 to 640; the greedy receiver sits above it.
constexpr Vec2 kOnField{270, 300};
// In world units this is (0, 4), the centre of the greedy collider, which spans y 3 to 5, or
// pixels 720 to 880.
constexpr Vec2 kOnGreedy{270, 800};

// Builds a scene with a real InputManager, a touch area and a greedy receiver, and replaces only
// the canon and the input source. A test queues events in script for coming frames, steps the app,
// then reads the counters.
class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plain rules first; the fine-aim tests turn it on.
        PlayerOptions::SetOn(PlayerOption::FineAim, false);
        t.app().SetInputDriver(&script);
        Camera::CreateMain(scene);
        scene.CreateEntity("Input").AddComponent<InputManager>();
        canon = &scene.CreateEntity("Canon").AddComponent<SpyCanon>();

        Entity& field = scene.CreateEntity("TouchArea");
        field.transform().SetPosition({0, -2, 0});
        field.AddComponent<BoxCollider2D>().SetSize({6, 8});
        area = &field.AddComponent<TouchArea>();

        Entity& top = scene.CreateEntity("Greedy");
        top.transform().SetPosition({0, 4, 0});
        top.AddComponent<BoxCollider2D>().SetSize({6, 2});
        greedy = &top.AddComponent<Greedy>();
    }
    // The first frame a script may use.
    uint64_t Next() const { return Time::frameCount() + 1; }
    // Valid only after SetUp has added the InputManager, since the instance pointer is
    // dereferenced unchecked.
    InputManager& input() { return *InputManager::Instance(); }

    // Members initialise in declaration order, so the application must stay above scene, whose
    // initialiser already calls CreateScene.
    test::TestApp t;
    ScriptedInput script;
    Scene& scene = SceneManager::CreateScene("Main");
    SpyCanon* canon = nullptr;
    TouchArea* area = nullptr;
    Greedy* greedy = nullptr;
};

TEST_F(TouchInputTest, GesturesOnTheFieldFireOrAim) {
    struct Case {
        const char* name;
        std::function<void(ScriptedInput&, uint64_t)> play;
        int shots;
        std::vector<float> aims;
    };
    const Case cases[] = {
        {"tap", [](ScriptedInput& s, uint64_t f) { s.Tap(f, 0, kOnField); }, 1, {}},
        {"down and up before one frame (a quick click)",
         [](ScriptedInput& s, uint64_t f) {
             s.Down(f, 0, kOnField);
             s.Up(f, 0);
         },
         1,
         {}},
        {"two quick taps in one frame",
         [](ScriptedInput& s, uint64_t f) {
             // Both pairs land in the same frame on the same finger, so the events have to be
             // handled in order and one by one; keeping only the finger's last state would lose a
             // shot.
             for (int i = 0; i < 2; ++i) {
                 s.Down(f, 0, kOnField);
                 s.Up(f, 0);
             }
         },
         2,
         {}},
        {"a flick released in the frame it moved stays a drag",
         [](ScriptedInput& s, uint64_t f) {
             // On this 540-pixel-wide screen one pixel is worth 0.1 of aim, so -20 px gives -2.0.
             // The move also has to be handled before the lift of the same frame, or the lift
             // would count as a tap.
             s.Down(f, 0, kOnField);
             s.Move(f + 1, 0, kOnField + Vec2{-20, 0});
             s.Up(f + 1, 0);
         },
         0,
         {-2.0f}},
        {"jitter: 25 px² a frame, 20 px in all",
         [](ScriptedInput& s, uint64_t f) {
             // Offsets are measured from the start, so each frame moves 5 px, or 25 px², below the
             // limit of 30. The steps are not added up: 20 px in a single frame would be 400 px²
             // and a drag.
             s.Down(f, 0, kOnField);
             for (int i = 1; i <= 4; ++i)
                 s.Move(f + i, 0, kOnField + Vec2{5.0f * i, 0});
             s.Up(f + 5, 0);
         },
         1,
         {}},
        {"drag, then every move aims",
         [](ScriptedInput& s, uint64_t f) {
             s.Down(f, 0, kOnField);
             // The first move, 400 px², starts the drag. The next is only 2 px, or 4 px², yet
             // still aims by 0.2 because the limit matters only until a drag has begun.
             s.Move(f + 1, 0, kOnField + Vec2{-20, 0});
             s.Move(f + 2, 0, kOnField + Vec2{-18, 0});
             s.Up(f + 3, 0);
         },
         0,
         {-2.0f, 0.2f}},
        {"drag, then a tap fires",
         [](ScriptedInput& s, uint64_t f) {
             // The tap reuses the finger that dragged, so it fires only if the drag's lift has
             // cleared the flag.
             s.Drag(f, 0, kOnField, kOnField + Vec2{30, 0}, 1);
             s.Tap(f + 4, 0, kOnField);
         },
         1,
         {3.0f}},
        {"cancel counts as a lift",
         [](ScriptedInput& s, uint64_t f) {
             s.Down(f, 0, kOnField);
             s.Cancel(f + 2, 0);
         },
         1,
         {}},
        {"down off the field, slid on",
         [](ScriptedInput& s, uint64_t f) {
             // Pixel y 950 lies above both colliders, so nobody owns the finger when it goes down.
             // The area refuses it on the way in, so neither the 40 px move nor the lift reaches
             // the canon.
             s.Down(f, 0, {270, 950});
             s.Move(f + 1, 0, kOnField);
             s.Move(f + 2, 0, kOnField + Vec2{40, 0});
             s.Up(f + 3, 0);
         },
         0,
         {}},
    };
    // All cases share one scene, so a flag left set by one would spoil the next; hence the check
    // on dragged at the end. Ten frames outlast the longest script.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canon->shots = 0;
        canon->aims.clear();
        c.play(script, Next());
        t.Frames(10);
        EXPECT_EQ(canon->shots, c.shots);
        EXPECT_EQ(canon->aims, c.aims);
        EXPECT_FALSE(area->dragged) << "every gesture ends undragged";
    }
}

TEST_F(TouchInputTest, ADragStartsAtThirtySquarePixelsInOneFrame) {
    const Vec2 atThreshold{5.0f, std::sqrt(5.0f)};
    const Vec2 justBelow{5.0f, 2.236f};  // 29.9997 px²
    // Guards the test's own numbers: the square root is rounded, and the boundary is only tested
    // if 25 + 5 comes out as exactly 30 in float.
    ASSERT_EQ(atThreshold.SqrMagnitude(), 30.0f);
    ASSERT_LT(justBelow.SqrMagnitude(), 30.0f);

    area->TouchMoved(kOnField, justBelow);
    EXPECT_TRUE(canon->aims.empty());
    EXPECT_FALSE(area->dragged);

    // Exactly 30 px² already counts as a drag. Only the horizontal part aims: 5 px gives 0.5.
    area->TouchMoved(kOnField, atThreshold);
    EXPECT_EQ(canon->aims, (std::vector<float>{0.5f}));
    EXPECT_TRUE(area->dragged);
    area->TouchEnded(kOnField);
    EXPECT_EQ(canon->shots, 0);
}

TEST_F(TouchInputTest, TwoFingersShareOneDragFlag) {
    const uint64_t f = Next();
    script.Down(f, 0, kOnField);
    script.Down(f, 1, kOnField + Vec2{100, 0});
    script.Move(f + 1, 0, kOnField + Vec2{20, 0});  // finger 0 drags
    script.Up(f + 2, 1);                            // clears the flag: no shot
    script.Move(f + 3, 0, kOnField + Vec2{22, 0});  // small again: ignored
    script.Up(f + 4, 0);                            // counts as a tap
    // Runs frames f and f + 1, up to the drag; the single frame after it handles finger 1's lift,
    // which is where the shared flag drops.
    t.Frames(2);
    EXPECT_TRUE(area->dragged);
    t.Frames(1);
    EXPECT_FALSE(area->dragged);
    EXPECT_EQ(canon->shots, 0);
    t.Frames(3);
    EXPECT_EQ(canon->aims, (std::vector<float>{2.0f}));
    EXPECT_EQ(canon->shots, 1);
}

TEST_F(TouchInputTest, FineAimTurnsAQuarterAsFastForASecondFingerOrASlowDrag) {
    PlayerOptions::SetOn(PlayerOption::FineAim, true);
    // No shot count is needed here, as every case expects none.
    struct Case {
        const char* name;
        std::function<void(ScriptedInput&, uint64_t)> play;
        std::vector<float> aims;
        bool fineMidway;  // at the script's third frame
    };
    // 540 pixels wide at 60 frames a second: a slow drag is under 2.25 px a frame.
    const Case cases[] = {
        {"fast, then slow: the slow end is fine",
         [](ScriptedInput& s, uint64_t f) {
             s.Down(f, 0, kOnField);
             s.Move(f + 1, 0, kOnField + Vec2{-20, 0});
             // 2 px is under the slow limit, so the usual 0.2 is quartered to 0.05.
             s.Move(f + 2, 0, kOnField + Vec2{-18, 0});
             s.Up(f + 4, 0);
         },
         {-2.0f, 0.05f},
         true},
        {"fast throughout: the usual rate",
         [](ScriptedInput& s, uint64_t f) {
             s.Down(f, 0, kOnField);
             s.Move(f + 1, 0, kOnField + Vec2{-20, 0});
             s.Move(f + 2, 0, kOnField + Vec2{-40, 0});
             s.Up(f + 4, 0);
         },
         {-2.0f, -2.0f},
         false},
        {"a second finger held: fine from the first pixel, and no shot at all",
         [](ScriptedInput& s, uint64_t f) {
             s.Down(f, 0, kOnField);
             s.Down(f, 1, kOnField + Vec2{100, 0});
             // With a second finger down, even 1 px aims, far below the drag limit: 0.1 / 4 =
             // 0.025. The following 20 px is fast but still quartered, 2.0 / 4 = 0.5.
             s.Move(f + 1, 0, kOnField + Vec2{1, 0});
             s.Move(f + 2, 0, kOnField + Vec2{21, 0});
             s.Up(f + 3, 0);  // the aiming finger first: the held one's lift must not fire
             s.Up(f + 5, 1);
         },
         {0.025f, 0.5f},
         true},
        {"the held finger lifted first: the aiming finger's lift does not fire either",
         [](ScriptedInput& s, uint64_t f) {
             s.Down(f, 1, kOnField + Vec2{100, 0});
             s.Down(f, 0, kOnField);
             // No finger ever moves, so no drag can explain the missing shot: having had two
             // fingers down is enough to hold it back until both have lifted.
             s.Up(f + 1, 1);
             s.Up(f + 2, 0);
         },
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canon->shots = 0;
        canon->aims.clear();
        c.play(script, Next());
        // Stops after frame f + 2, while the gestures that aim are still held, to read the
        // fine-aim display; the seven frames below play out the rest.
        t.Frames(3);
        EXPECT_EQ(canon->fineAimShown(), c.fineMidway);
        t.Frames(7);
        EXPECT_EQ(canon->shots, 0);
        EXPECT_EQ(canon->aims, c.aims);
        EXPECT_FALSE(canon->fineAimShown()) << "the line looks as usual once the fingers lift";
        EXPECT_FALSE(area->fineAim());
    }
    // A tap still fires once the two-finger gesture is over.
    script.Tap(Next(), 0, kOnField);
    t.Frames(4);
    EXPECT_EQ(canon->shots, 1);
}

// The same share of the screen aims alike on a phone of any pixel size.
TEST(TouchAreaScreenTest, AShareOfTheScreenGivesTheSameAimAtEveryPixelSize) {
    // Every width is divisible by 9, so the 16:9 heights are exact: 960, 1920 and 2560.
    for (int width : {540, 1080, 1440}) {
        SCOPED_TRACE(width);
        ApplicationOptions o = test::HeadlessOptions();
        o.width = width;
        o.height = width * 16 / 9;
        test::TestApp t(o);
        // The fixture's SetUp does not run for this test, so the option is set here for each new
        // application.
        PlayerOptions::SetOn(PlayerOption::FineAim, false);
        Scene& scene = SceneManager::CreateScene("Main");
        SpyCanon& canon = scene.CreateEntity("Canon").AddComponent<SpyCanon>();
        TouchArea& area = scene.CreateEntity("TouchArea").AddComponent<TouchArea>();
        const float w = static_cast<float>(width);
        // Called directly with a pixel delta, so no camera, collider or script is involved. At 540
        // wide this is 135 px, well past the drag limit.
        area.TouchMoved({}, {w * 0.25f, 0.0f});  // a quarter of the screen
        area.TouchMoved({}, {-w, 0.0f});         // and the whole of it back
        ASSERT_EQ(canon.aims.size(), 2u);
        EXPECT_FLOAT_EQ(canon.aims[0], TouchArea::kAimPerScreenWidth * 0.25f);
        EXPECT_FLOAT_EQ(canon.aims[1], -TouchArea::kAimPerScreenWidth);
    }
}

// The list grows by one entry per move: 1 after the down, 2 after the first move, 3 after the
// second. The lift is then reported once per entry.
TEST_F(TouchInputTest, AReceiverThatAcceptsEnteringFingersIsRegisteredAgainOnEveryMove) {
    const uint64_t f = Next();
    script.Down(f, 3, kOnGreedy);
    script.Move(f + 1, 3, kOnGreedy + Vec2{0, 10});
    script.Move(f + 2, 3, kOnGreedy + Vec2{0, 20});
    script.Up(f + 3, 3);
    t.Frames(3);
    EXPECT_EQ(input().iTouchables[3].size(), 3u);
    t.Frames(1);

    EXPECT_EQ(greedy->began, 1);
    EXPECT_EQ(greedy->entered, 2);
    // Each move goes to the entries present before it adds its own: one call, then two.
    // Registering first would give 2 + 3.
    EXPECT_EQ(greedy->moved, 1 + 2);
    EXPECT_EQ(greedy->ended, 3);
    // Checked before the indexing below, which on a map would create the missing entry and hide
    // its loss.
    ASSERT_EQ(input().iTouchables.count(3), 1u) << "the finger's entry stays";
    EXPECT_TRUE(input().iTouchables[3].empty());
    EXPECT_EQ(canon->shots, 0);
}

TEST_F(TouchInputTest, ADestroyedReceiverIsDroppedFromItsFingerAtTheNextMove) {
    const uint64_t f = Next();
    script.Down(f, 0, kOnGreedy);
    // The gap before this move leaves room to destroy the receiver while the finger is still down.
    script.Move(f + 3, 0, kOnGreedy + Vec2{0, 10});
    script.Up(f + 4, 0);
    t.Frames(1);
    ASSERT_EQ(input().iTouchables[0].size(), 1u);
    greedy->entity().Destroy();
    // Runs up to and including the move at f + 3, which drops the dead entry; the last two frames
    // check that the lift copes with an empty list.
    t.Frames(3);
    EXPECT_TRUE(input().iTouchables[0].empty());
    t.Frames(2);
    EXPECT_TRUE(input().iTouchables[0].empty());
}

}  // namespace
}  // namespace hexpeg
