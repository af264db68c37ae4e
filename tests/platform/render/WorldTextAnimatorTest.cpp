// Text in the world (markup, line breaks) and keyframe animation that pauses and resumes.
#include <algorithm>

#include "platform/render/Animator.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/WorldText.h"

namespace hexpeg::platform::test {
namespace {

// Draws text and reads the picture back, then steps an animator and reads the pose it leaves. The
// text tests measure the box around the bright pixels of a frame, so sizes are compared in pixels
// without a stored image. The animator tests look at the entity's transform after a known number
// of frames, sixty to a second, or ask for the pose at a time directly.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    int height() const { return y1 - y0 + 1; }
    int width() const { return x1 - x0 + 1; }
};

// The box starts inside out, so the first bright pixel sets all four edges. With no bright pixel
// the count stays 0 and the width and height come out hugely negative.
Ink FindInk(const PixelImage& img) {
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (G(img.At(x, y)) > 128) {
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
                ++ink.count;
            }
    return ink;
}

class WorldTextTest : public RenderTest {
protected:
    WorldText& text = scene.CreateEntity("label").AddComponent<WorldText>();
};

TEST_F(WorldTextTest, TextIsDrawnCentredOnItsEntityAtItsSize) {
    text.SetText("HEXPEG");
    text.fontSize = 10;  // one unit: 80 px
    const Ink ink = FindInk(Frame());
    ASSERT_GT(ink.count, 500);
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 270, 4);
    EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, 480, 8);
    EXPECT_NEAR(ink.height(), 58, 6) << "capitals are about 0.73 em tall";
    text.SetColor(Color(1, 1, 1, 0));
    EXPECT_EQ(FindInk(Frame()).count, 0) << "transparent text draws nothing";
}

TEST_F(WorldTextTest, SizeMarkupAndLineBreaksShapeTheBlock) {
    text.fontSize = 5;
    text.SetText("H");
    // The yardstick for the sizes below: at size 5 an em is 40 px, so the H stands about 29 px
    // tall.
    const Ink small = FindInk(Frame());
    text.SetText("<size=10>H");
    const Ink big = FindInk(Frame());
    EXPECT_NEAR(big.height(), 2 * small.height(), 2) << "no closing tag: to the end";
    text.SetText("H<size=10></size>H");
    EXPECT_NEAR(FindInk(Frame()).height(), small.height(), 1)
        << "a closed size changes nothing after it";
    text.SetText("H\nH");
    const Ink twoLines = FindInk(Frame());
    EXPECT_GT(twoLines.height(), 2 * small.height());
    EXPECT_NEAR(twoLines.width(), small.width(), 1);
    text.SetText("<b>H</b><unknown>");
    EXPECT_GT(FindInk(Frame()).width(), 3 * small.width()) << "unknown tags are shown as text";
}

class AnimatorTest : public RenderTest {};

TEST_F(AnimatorTest, LoopsOnScaledTimeAndResumesWhereItWasDisabled) {
    Entity& barrel = scene.CreateEntity("barrel");
    auto& anim = barrel.AddComponent<Animator>();
    anim.interpolation = AnimationInterpolation::Linear;
    anim.animateRotation = true;
    // Each key is a time, a position and a rotation in degrees. Half a second in, the pose is
    // halfway to the second key: x is 1 and the angle 15.
    anim.keys = {{0, {0, -5}, 0}, {1, {2, -5}, 30}, {2, {0, -5}, 0}};
    t.Frames(30);
    EXPECT_NEAR(barrel.transform().localPosition().x, 1.0f, 0.02f);
    EXPECT_NEAR(barrel.transform().localEulerAngles().z, 15.0f, 0.5f);
    anim.SetEnabled(false);
    barrel.transform().SetLocalPosition({0, -7, 0});  // a hide tween moves it meanwhile
    t.Frames(30);
    EXPECT_FLOAT_EQ(barrel.transform().localPosition().y, -7.0f);
    EXPECT_NEAR(anim.time(), 0.5f, 0.02f);
    anim.SetEnabled(true);
    // Thirty frames from 0.5 s reach the key at 1 s. Had time run on while disabled, it would now
    // be 1.5 s, with x back at 1.
    t.Frames(30);
    EXPECT_NEAR(barrel.transform().localPosition().x, 2.0f, 0.02f) << "resumed from 0.5 s";
    EXPECT_FLOAT_EQ(barrel.transform().localPosition().y, -5.0f);
    Time::SetTimeScale(0.5f);
    t.Frames(60);
    EXPECT_NEAR(anim.time(), 1.5f, 0.02f) << "scaled time";
    Time::SetTimeScale(1.0f);
    t.Frames(60);
    EXPECT_NEAR(anim.time(), 0.5f, 0.02f) << "looped past the end";
}

TEST_F(AnimatorTest, SmoothPathEasesAtItsTurningPoints) {
    Animator& anim = scene.CreateEntity("a").AddComponent<Animator>();
    // Interpolation stays at its default here. A straight line would cover 0.4 units by 0.1 s,
    // twice what the check below allows.
    anim.keys = {{0, {-2, 0}, 0}, {1, {2, 0}, 0}, {2, {-2, 0}, 0}};
    EXPECT_NEAR(anim.Evaluate(0.5f).position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(anim.Evaluate(1.0f).position.x, 2.0f, 1e-4f);
    // Flat at the ends: the first tenth of the way covers far less than a tenth.
    EXPECT_LT(anim.Evaluate(0.1f).position.x - -2.0f, 0.2f);
    EXPECT_NEAR(anim.Evaluate(2.5f).position.x, 0.0f, 1e-4f) << "wrapped";
}

}  // namespace
}  // namespace hexpeg::platform::test
