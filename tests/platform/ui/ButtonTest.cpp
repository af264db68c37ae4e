// Buttons: what counts as a click, and what keeps touches away from them.
#include <algorithm>
#include "platform/input/InputDriver.h"

#include "platform/core/Clock.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIInput.h"

namespace hexpeg::platform::test {
namespace {

// Plays scripted touches into a test app and checks when a button clicks, what keeps touches from
// it and how it looks while pressed. Events are queued on a ScriptedInput by frame number, counted
// from the app's frameCount, and show no effect until t.Frames or Frame has run those frames, so
// queueing comes first, then running, then checking. The app is handed a bare pointer to the
// driver, so the driver is detached before it goes away. The click tests share one fixture with a
// click counter; the drawing test compares two rendered frames instead.
class ButtonRenderTest : public RenderTest {
protected:
    ScriptedInput input;
};

class ButtonTest : public ::testing::Test {
protected:
    // Declared first so that the app exists before the scene and canvas below are created, and is
    // destroyed after the driver.
    hexpeg::test::TestApp t;
    ScriptedInput input;
    Scene& scene = SceneManager::CreateScene("UI");
    Canvas& canvas = Canvas::Create(scene);
    int clicks = 0;

    ButtonTest() { t.app().SetInputDriver(&input); }
    // This body runs before any member is destroyed. Since input is destroyed before t, the app
    // would otherwise hold a dangling driver while it shuts down.
    ~ButtonTest() override { t.app().SetInputDriver(nullptr); }

    /// A 200 × 100 unit button at the centre: screen pixels 220..320 × 455..505.
    Button& MakeButton(Entity& parent) {
        RectTransform& rt = RectTransform::Create(parent, "button");
        rt.sizeDelta = {200, 100};
        // The image is what a touch can hit: with its raycastTarget off, the button gets no
        // clicks, as the group test shows.
        rt.entity().AddComponent<Image>();
        auto& b = rt.entity().AddComponent<Button>();
        b.AddListener([this] { ++clicks; });
        return b;
    }
};

TEST_F(ButtonTest, ATouchThatBeginsAndEndsOnItClicksIt) {
    MakeButton(canvas.entity());
    struct Case {
        const char* what;
        Vec2 down, up;
        int clicks;
    };
    // The button spans x 220..320, so x = 100 and x = 400 miss it, while (230, 460) and (310, 500)
    // lie just inside opposite corners.
    const Case cases[] = {
        {"tap inside", {270, 480}, {270, 480}, 1},
        {"tap outside", {100, 480}, {100, 480}, 0},
        {"slides off before lifting", {270, 480}, {400, 480}, 0},
        {"slides on from outside", {400, 480}, {270, 480}, 0},
        {"wanders inside the button", {230, 460}, {310, 500}, 1},
    };
    uint64_t frame = t.app().engine().clock().frameCount + 1;
    for (const Case& c : cases) {
        clicks = 0;
        input.Down(frame, 0, c.down);
        input.Move(frame + 2, 0, c.up);
        input.Up(frame + 4, 0);
        // Six frames take in the down at +0, the move at +2 and the lift at +4, so each case ends
        // with no finger left down. Adding the same 6 keeps `frame` the next frame to run.
        t.Frames(6);
        frame += 6;
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
    clicks = 0;
    input.Down(frame, 0, {270, 480});
    input.Cancel(frame + 2, 0);
    t.Frames(4);
    EXPECT_EQ(clicks, 0) << "a canceled touch never clicks";
}

TEST_F(ButtonTest, GroupsAndOverlaysDecideWhetherTouchesReachIt) {
    RectTransform& panel = RectTransform::Create(canvas.entity(), "panel");
    panel.Stretch();
    auto& group = panel.entity().AddComponent<CanvasGroup>();
    Button& button = MakeButton(panel.entity());
    // Created after the panel under the same canvas, so it is drawn over the panel and the button
    // inside it.
    RectTransform& cover = RectTransform::Create(canvas.entity(), "cover");
    cover.Stretch();
    auto& coverImage = cover.entity().AddComponent<Image>();
    coverImage.SetColor(Color(0, 0, 0, 0));  // invisible, still a touch target
    auto& coverGroup = cover.entity().AddComponent<CanvasGroup>();

    uint64_t frame = t.app().engine().clock().frameCount + 1;
    // Taps the button's centre, runs the four frames it needs and returns the clicks of that tap
    // alone. The frame count must advance in step with t.Frames, or the next tap would be queued
    // for the wrong frame.
    auto tap = [&] {
        clicks = 0;
        input.Tap(frame, 0, {270, 480});
        t.Frames(4);
        frame += 4;
        return clicks;
    };
    EXPECT_EQ(tap(), 0) << "an image drawn over it catches the touch";
    EXPECT_TRUE(UIInput::IsPointerOverUI({10, 10}));
    coverGroup.blocksRaycasts = false;
    EXPECT_EQ(tap(), 1) << "a group that lets touches through";
    // The panel spans the screen too but has no image, so with the cover letting touches through
    // nothing is left to hit at (10, 10).
    EXPECT_FALSE(UIInput::IsPointerOverUI({10, 10}));
    EXPECT_TRUE(UIInput::IsPointerOverUI({270, 480}));
    group.interactable = false;
    EXPECT_EQ(tap(), 0) << "a group above it that is not interactable";
    // Each setting is put back before the next is tried, so that a tap with no click has one
    // cause. The alpha stays at 0 from here on, which is harmless because the tap right after it
    // still clicks.
    group.interactable = true;
    group.SetAlpha(0.0f);
    EXPECT_EQ(tap(), 1) << "a transparent group still takes touches";
    group.blocksRaycasts = false;
    EXPECT_EQ(tap(), 0) << "unless it stops blocking them";
    group.blocksRaycasts = true;
    button.entity().GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(tap(), 0) << "its image is no touch target";
    button.entity().GetComponent<Image>()->raycastTarget = true;
    button.interactable = false;
    EXPECT_EQ(tap(), 0);
    button.interactable = true;
    button.entity().SetActive(false);
    EXPECT_EQ(tap(), 0);
}

TEST_F(ButtonTest, ListenersMayChangeTheListOrDestroyTheButton) {
    Button& button = MakeButton(canvas.entity());
    // A Ref turns false once its button is destroyed, which the end of the test relies on; the
    // plain reference must not be used after that.
    Ref<Button> ref(button);
    int added = 0;
    button.AddListener([&] { ref->AddListener([&] { ++added; }); });
    input.Tap(t.app().engine().clock().frameCount + 1, 0, {270, 480});
    t.Frames(4);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(added, 0) << "a listener added during a click runs from the next one";
    button.AddListener([&] { ref->entity().Destroy(); });
    // The second tap comes four frames after the first, when the button is already gone. It must
    // neither crash nor count, so clicks stops at 2.
    input.Tap(t.app().engine().clock().frameCount + 1, 0, {270, 480});
    input.Tap(t.app().engine().clock().frameCount + 5, 0, {270, 480});
    t.Frames(10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(clicks, 2);
    // The counting listener added by the first click runs in the second. The one added during the
    // second click never gets a turn.
    EXPECT_EQ(added, 1);
}

TEST_F(ButtonTest, PressShrinksAndDarkensTheButtonWhileHeld) {
    Button& button = MakeButton(canvas.entity());
    const uint64_t frame = t.app().engine().clock().frameCount + 1;
    input.Down(frame, 0, {270, 480});
    t.Frames(1);
    EXPECT_FLOAT_EQ(button.visualScale(), button.pressedScale) << "from the frame it went down";
    EXPECT_FLOAT_EQ(button.visualShade(), button.pressedShade);
    // Frames 0 to 9 of the press have now run, so the move queued for `frame + 10` falls in the
    // next batch.
    t.Frames(9);
    EXPECT_TRUE(button.isPressed());
    EXPECT_NEAR(button.visualScale(), button.pressedScale, 0.01f);
    // The pressed look is kept apart from the local scale, so code that scales the Transform does
    // not fight with it.
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 1.0f) << "its Transform stays free";
    input.Move(frame + 10, 0, {10, 10});
    t.Frames(10);
    EXPECT_FALSE(button.isPressed()) << "slid off";
    EXPECT_NEAR(button.visualScale(), 1.0f, 0.01f);
    // The finger lifts away from the button, so the press that began on it must end without a
    // click.
    input.Up(frame + 20, 0);
    t.Frames(2);
    EXPECT_EQ(clicks, 0);
}

// The quickest tap still shows: a click keeps the pressed look for a moment, then it eases back.
TEST_F(ButtonTest, EvenAQuickTapShowsItsPress) {
    Button& button = MakeButton(canvas.entity());
    input.Tap(t.app().engine().clock().frameCount + 1, 0, {270, 480}, /*holdFrames=*/1);
    t.Frames(2);
    ASSERT_EQ(clicks, 1);
    // Turns the minimum show time into frames at 60 a second, less one: a time of 0.1 would give 6
    // - 1 = 5 checks. The look is checked before each step, so the first check falls on the
    // click's own frame.
    const int held = static_cast<int>(Button::kMinPressShow * 60.0f) - 1;
    for (int i = 0; i < held; ++i) {
        EXPECT_FLOAT_EQ(button.visualScale(), button.pressedScale) << "frame " << i;
        EXPECT_FLOAT_EQ(button.visualShade(), button.pressedShade) << "frame " << i;
        t.Frames(1);
    }
    t.Frames(20);
    // An exact match, not a near one: the easing has to land on 1 and stop there.
    EXPECT_FLOAT_EQ(button.visualScale(), 1.0f);
    EXPECT_FLOAT_EQ(button.visualShade(), 1.0f);
}

// What the player sees: the pressed button and its caption drawn darker, the idle one not.
TEST_F(ButtonRenderTest, APressedButtonIsDrawnDarkerCaptionAndAll) {
    Canvas& ui = Canvas::Create(scene);
    RectTransform& rt = RectTransform::Create(ui.entity(), "button");
    rt.sizeDelta = {400, 200};
    rt.entity().AddComponent<Image>().SetColor(Color::FromHex(0x20C060));
    RectTransform& caption = RectTransform::Create(rt.entity(), "caption");
    caption.sizeDelta = {100, 40};
    caption.entity().AddComponent<Image>().SetColor(Color::White());
    rt.entity().AddComponent<Button>();
    t.app().SetInputDriver(&input);
    const PixelImage idle = Frame();
    // Queued for the very next frame, which is the one the following Frame() runs and draws.
    input.Down(t.app().engine().clock().frameCount + 1, 0, {200, 500});  // off the caption
    const PixelImage pressed = Frame();
    t.app().SetInputDriver(nullptr);
    const auto at = [](const PixelImage& img, int y) { return img.At(img.width / 2, y); };
    // The button is 100 pixels high around the middle row and the caption 20, so 40 rows off the
    // middle is face only. It also stays on the face when the press shrinks it, as long as the
    // scale is above 0.8.
    const int face = idle.height / 2 - 40, middle = idle.height / 2;
    // Green is the face's strongest channel, 0xC0 or 192, so the pressed face must fall below
    // about 163.
    EXPECT_LT(G(at(pressed, face)), G(at(idle, face)) * 0.85) << "the face";
    EXPECT_LT(R(at(pressed, middle)), R(at(idle, middle)) * 0.85) << "the caption on it";
}

// A touch counts against the screen the player saw when the finger went down: a button that
// comes up in that very frame (the lobby replacing the results under a tap) does not take it.
TEST(ButtonAppearingTest, AButtonThatAppearsUnderAFingerTakesNoTouchBegunBeforeIt) {
    hexpeg::test::TestApp t;
    ScriptedInput input;
    t.app().SetInputDriver(&input);
    Scene& scene = SceneManager::CreateScene("UI");
    // Updated before any canvas, as the platform's screens are.
    struct Shower : Component {
        uint64_t showAt = 0;
        Ref<Entity> target;
        void Update() override {
            // Acts in one exact frame, so showAt has to be set before that frame runs.
            if (Time::frameCount() == showAt && target) target->SetActive(true);
        }
    };
    Shower& shower = scene.CreateEntity("Shower").AddComponent<Shower>();
    Canvas& canvas = Canvas::Create(scene);
    RectTransform& rt = RectTransform::Create(canvas.entity(), "button");
    rt.sizeDelta = {200, 100};
    rt.entity().AddComponent<Image>();
    int clicks = 0;
    rt.entity().AddComponent<Button>().AddListener([&] { ++clicks; });
    shower.target = Ref<Entity>(rt.entity());

    struct Case {
        const char* what;
        int downAfterShown;  // frames from the button's showing to the finger going down
        int clicks;
    };
    const Case cases[] = {
        {"down in the frame it appears", 0, 0},
        {"held down before it appears", -3, 0},
        {"down once it was on screen", 1, 1},
    };
    for (const Case& c : cases) {
        rt.entity().SetActive(false);
        clicks = 0;
        const uint64_t now = t.app().engine().clock().frameCount;
        shower.showAt = now + 5;
        // A negative offset wraps round in the unsigned cast, and the addition wraps it back: -3
        // gives showAt - 3.
        const uint64_t down = shower.showAt + static_cast<uint64_t>(c.downAfterShown);
        input.Down(down, 0, {270, 480});
        // Lifts two frames after the later of touch and showing, so the button is on screen at the
        // lift in every case. Only the moment of the down then decides the click.
        input.Up(std::max(down, shower.showAt) + 2, 0);
        t.Frames(12);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
    t.app().SetInputDriver(nullptr);
}

}  // namespace
}  // namespace hexpeg::platform::test
