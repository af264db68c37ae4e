// The UI canvas: scale to the screen, layout by anchors, groups, fills and text.
#include <algorithm>

#include "platform/input/InputDriver.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hexpeg::platform::test {
namespace {

// Builds small element trees on a canvas and checks them in two ways: by the rectangles and scale
// the layout reports, and by reading pixels of rendered frames. Screen size matters throughout:
// the usual 540 × 960 screen shows a 1080 × 1920 canvas at half scale, so sizes given in canvas
// units cover half as many pixels and the centre is (270, 480). Layout rectangles count y from the
// bottom, while rendered images count rows from the top. A change to an element is seen in pixels
// only after another Frame().
constexpr uint32_t kRed = PixelImage::Pack(255, 0, 0, 255);

class CanvasTest : public RenderTest {
protected:
    Canvas& canvas = Canvas::Create(scene);

    // Both anchors are the same point, so sizeDelta is the full size and does not depend on the
    // parent's.
    Image& Box(Entity& parent, Vec2 anchor, Vec2 pos, Vec2 size, Color color = Color(1, 0, 0)) {
        RectTransform& rt = RectTransform::Create(parent, "box");
        rt.SetAnchors(anchor, anchor);
        rt.SetAnchoredPosition(pos);
        rt.sizeDelta = size;
        auto& img = rt.entity().AddComponent<Image>();
        img.SetColor(color);
        return img;
    }
    // Maps two opposite corners to the screen and sorts them, since a turn can swap which is
    // lower. For the quarter turn, (0, 0) goes to (270, 480) and (200, 100) to (220, 580), giving
    // {220, 480, 50, 100}. Two corners are enough only for turns by multiples of 90 degrees.
    static Rect ScreenRect(const RectTransform& rt) {
        const Rect r = rt.rect();
        const Affine2 m = rt.LocalToScreen();
        const Vec2 a = m.Apply(r.min()), b = m.Apply(r.max());
        return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)});
    }
};

TEST_F(CanvasTest, ReferenceCanvasScalesToTheScreen) {
    // 540 pixels over 1080 reference units give 0.5, and 960 / 0.5 gives the height of 1920.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(canvas.size().x, 1080.0f);
    EXPECT_FLOAT_EQ(canvas.size().y, 1920.0f);
}

TEST(CanvasScaleTest, TallPhonesGetExtraHeightAndKeepTheWidth) {
    auto options = hexpeg::test::HeadlessOptions();
    options.width = 1080;
    options.height = 2340;
    hexpeg::test::TestApp t(options);
    Canvas& canvas = Canvas::Create(SceneManager::CreateScene("Tall"));
    // The scale follows the width alone, 1080 / 1080 = 1, so the extra pixels of height become
    // extra canvas units.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(canvas.size().y, 2340.0f);
    RectTransform& top = RectTransform::Create(canvas.entity(), "hud");
    top.SetAnchors({0.5f, 1}, {0.5f, 1});
    // With the pivot on the top edge and no offset, the rectangle hangs down from the anchor and
    // its upper edge meets the screen's.
    top.pivot = {0.5f, 1};
    top.sizeDelta = {200, 100};
    EXPECT_FLOAT_EQ(top.LocalToScreen().Apply(top.rect().max()).y, 2340.0f)
        << "anchored to the top, it stays at the top";
}

TEST(CanvasScaleTest, AResizeReachesCanvasesAndCamerasFromItsFrameOn) {
    hexpeg::test::TestApp t;
    ScriptedInput script;
    t.app().SetInputDriver(&script);
    Scene& scene = SceneManager::CreateScene("Resized");
    Canvas& canvas = Canvas::Create(scene);
    Camera& camera = Camera::CreateMain(scene);
    script.Resize(3, 1080, 2340);
    // Stops one frame short of the resize, so both canvas and camera must still show the old 540 ×
    // 960 screen.
    t.Frames(2);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    EXPECT_EQ(camera.pixelHeight(), 960);
    t.Frames(1);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(canvas.size().y, 2340.0f);
    EXPECT_EQ(camera.pixelWidth(), 1080);
    EXPECT_EQ(camera.pixelHeight(), 2340);
    EXPECT_EQ(t.app().screenHeight(), 2340);
}

TEST_F(CanvasTest, AnchorsPivotPositionAndTransformPlaceTheRectangle) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        float scale, degrees;
        Rect screen;  // pixels, bottom-left origin, at half the reference scale
    };
    // Results are the layout in units, halved. The inset corner ends at (1060, 1900) units, or
    // (530, 950) pixels, and its 100 × 50 pixels reach back to (430, 900). Where anchors are
    // apart, sizeDelta is added to the span between them: 1080 - 80 = 1000 units, or 500 pixels,
    // and the bottom strip's 0 leaves the full 540.
    const Case cases[] = {
        {"top-right corner, inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -20},
         {200, 100},
         1,
         0,
         {430, 900, 100, 50}},
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {400, 200},
         1,
         0,
         {170, 430, 200, 100}},
        {"stretched with an inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-80, -80},
         1,
         0,
         {20, 20, 500, 920}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 120}, 1, 0, {0, 20, 540, 60}},
        {"scaled about its pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 100},
         2,
         0,
         {270, 480, 100, 100}},
        {"turned a quarter about its pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {200, 100},
         1,
         90,
         {220, 480, 50, 100}},
    };
    for (const Case& c : cases) {
        // The elements pile up on the canvas, but each hangs directly from it, so earlier ones do
        // not affect later results.
        RectTransform& rt = RectTransform::Create(canvas.entity(), c.what);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.pivot = c.pivot;
        rt.SetAnchoredPosition(c.position);
        rt.sizeDelta = c.sizeDelta;
        rt.transform().SetLocalScale({c.scale, c.scale, 1});
        rt.transform().SetLocalEulerAngles({0, 0, c.degrees});
        const Rect r = ScreenRect(rt);
        EXPECT_NEAR(r.x, c.screen.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.screen.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.width, c.screen.width, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, c.screen.height, 1e-3f) << c.what;
    }
}

TEST_F(CanvasTest, GroupAlphaMultipliesDownAndZeroHidesEverythingBelow) {
    RectTransform& outer = RectTransform::Create(canvas.entity(), "outer");
    outer.Stretch();
    auto& outerGroup = outer.entity().AddComponent<CanvasGroup>();
    RectTransform& inner = RectTransform::Create(outer.entity(), "inner");
    inner.Stretch();
    auto& innerGroup = inner.entity().AddComponent<CanvasGroup>();
    Box(inner.entity(), {0.5f, 0.5f}, {0, 0}, {400, 400});
    EXPECT_EQ(R(Frame().At(270, 480)), 255);
    outerGroup.SetAlpha(0.5f);
    innerGroup.SetAlpha(0.5f);
    // 0.5 × 0.5 leaves a quarter of 255, about 64; the margin allows for rounding.
    EXPECT_NEAR(R(Frame().At(270, 480)), 64, 2);
    outerGroup.SetAlpha(0.0f);
    // The inner group is fully opaque again, so the hiding can come only from the outer one.
    innerGroup.SetAlpha(1.0f);
    EXPECT_EQ(Rgb(Frame().At(270, 480)), 0u);
    EXPECT_EQ(t.app().renderer()->lastFrameStats().sprites, 0) << "nothing below is even visited";
}

TEST_F(CanvasTest, PopMotionTweensDriveAnElementsGroupScaleAndRotation) {
    Image& box = Box(canvas.entity(), {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto& group = box.entity().AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    Transform& tr = box.transform();
    // The pop starts from nothing: no size, no alpha and a tilt, so the first frame must be black.
    tr.SetLocalScale({0, 0, 0});
    tr.SetLocalEulerAngles({0, 0, -30});
    EXPECT_EQ(Rgb(Frame().At(270, 480)), 0u);
    Tweens::Alpha(group, 1.0f, 0.2f).SetEase(Ease::OutBack);
    Tweens::Scale(tr, 1.0f, 0.2f).SetEase(Ease::OutBack);
    Tweens::LocalRotation(tr, {0, 0, 0}, 0.2f).SetEase(Ease::OutBack);
    t.Frames(1);
    const PixelImage mid = Frame();
    EXPECT_GT(R(mid.At(270, 480)), 0) << "on its way in";
    // The finished box reaches 100 pixels from the centre, so a point 95 out on both axes is
    // covered only when the box is nearly full size and upright.
    EXPECT_EQ(R(mid.At(270 + 95, 480 + 95)), 0) << "not yet at full size";
    // The tweens last 0.2 seconds, 12 frames at 60 a second, and have already had a start.
    t.Frames(12);
    const PixelImage done = Frame();
    EXPECT_EQ(R(done.At(270 + 95, 480 + 95)), 255) << "upright, opaque, full size";
    // Five pixels beyond the right edge: OutBack overshoots its goal on the way, and this shows it
    // has settled back.
    EXPECT_EQ(R(done.At(270 + 105, 480)), 0);
}

TEST_F(CanvasTest, LaterSiblingsAndChildrenDrawOverEarlierOnes) {
    Image& back = Box(canvas.entity(), {0.5f, 0.5f}, {0, 0}, {400, 400}, Color(0, 0, 1));
    Box(back.entity(), {0.5f, 0.5f}, {0, 0}, {100, 100}, Color(0, 1, 0));
    // Centred 50 pixels to the right, it covers x 295..345. The green child ends at 295, so each
    // sample point has one clear topmost box.
    Box(canvas.entity(), {0.5f, 0.5f}, {100, 0}, {100, 100}, Color(1, 0, 0));
    const PixelImage img = Frame();
    EXPECT_EQ(Rgb(img.At(270, 480)), Rgb(PixelImage::Pack(0, 255, 0, 255)));
    EXPECT_EQ(Rgb(img.At(320, 480)), Rgb(kRed));
    EXPECT_EQ(Rgb(img.At(200, 480)), Rgb(PixelImage::Pack(0, 0, 255, 255)));
}

TEST_F(CanvasTest, FillAmountShowsPartOfTheImage) {
    Image& img = Box(canvas.entity(), {0.5f, 0.5f}, {0, 0}, {400, 400});
    img.SetSprite(Sprite::FromImage("white", PixelImage(8, 8, 0xFFFFFFFFu)));
    img.type = ImageType::Filled;
    img.fillMethod = FillMethod::Radial360;
    img.fillOrigin = 2;  // from the top, clockwise
    img.SetFillAmount(0.25f);
    // Half brightness separates filled from empty and ignores blending at the edges.
    auto on = [](const PixelImage& f, int x, int y) { return R(f.At(x, y)) > 128; };
    PixelImage f = Frame();
    EXPECT_TRUE(on(f, 270 + 60, 480 - 60)) << "the top-right quarter";
    EXPECT_FALSE(on(f, 270 - 60, 480 - 60));
    EXPECT_FALSE(on(f, 270 + 60, 480 + 60));
    // Clockwise from the top, three quarters take in top right, bottom right and bottom left.
    img.SetFillAmount(0.75f);
    f = Frame();
    EXPECT_TRUE(on(f, 270 + 60, 480 + 60));
    EXPECT_TRUE(on(f, 270 - 60, 480 + 60));
    EXPECT_FALSE(on(f, 270 - 60, 480 - 60)) << "the last quarter stays empty";
    img.fillMethod = FillMethod::Horizontal;
    img.fillOrigin = 0;
    img.SetFillAmount(0.5f);
    f = Frame();
    // The box spans x 170..370, so half of it filled from the left ends at 270; the samples sit 10
    // pixels either side.
    EXPECT_TRUE(on(f, 270 - 10, 480));
    EXPECT_FALSE(on(f, 270 + 10, 480));
    // Amounts beyond the range are clamped when set, so reading it back gives 1.
    img.SetFillAmount(2.0f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
}

TEST_F(CanvasTest, TextDrawsInsideItsRectangleByItsAlignment) {
    RectTransform& rt = RectTransform::Create(canvas.entity(), "label");
    rt.SetAnchors({0, 1}, {1, 1});
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {0, 400};  // the top 400 units, full width
    auto& text = rt.entity().AddComponent<Text>();
    text.SetText("SCORE");
    text.fontSize = 100;
    text.alignment = TextAnchor::UpperLeft;
    // Counts bright pixels in a window whose upper bounds are excluded, so neighbouring windows
    // share no pixel.
    auto inkIn = [](const PixelImage& img, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += G(img.At(x, y)) > 128;
        return n;
    };
    PixelImage img = Frame();
    EXPECT_GT(inkIn(img, 0, 200, 0, 60), 300) << "top left";
    // Searches the full height, so text pushed to the right shows up wherever it lands.
    EXPECT_EQ(inkIn(img, 300, 540, 0, 960), 0);
    text.alignment = TextAnchor::LowerRight;
    img = Frame();
    EXPECT_GT(inkIn(img, 340, 540, 140, 200), 300) << "bottom right of its 200-pixel strip";
    EXPECT_EQ(inkIn(img, 0, 300, 0, 960), 0);
    // The strip is 400 units, or 200 pixels, high; ink from row 200 down would have left the
    // rectangle.
    EXPECT_EQ(inkIn(img, 0, 540, 200, 960), 0);
}

}  // namespace
}  // namespace hexpeg::platform::test
