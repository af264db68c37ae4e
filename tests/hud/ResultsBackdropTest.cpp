// The still behind the results: a shrunk, blurred copy of the frame, or only the tint when
// nothing is drawn.
#include <gtest/gtest.h>

#include "hud/ResultsBackdrop.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

TEST(ResultsBackdropTest, BlurShrinksAndSoftensEdgesButKeepsFlatColour) {
    // Left half black, right half white.
    PixelImage frame(64, 32, PixelImage::Pack(0, 0, 0, 255));
    // The edge lies between columns 31 and 32, which in the half-size still falls between columns
    // 15 and 16.
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            frame.Set(x, y, PixelImage::Pack(255, 255, 255, 255));
    const PixelImage still = ResultsBackdrop::Blur(frame, 2, 2, 3);
    ASSERT_EQ(still.width, 32);
    ASSERT_EQ(still.height, 16);
    EXPECT_EQ(still.At(0, 8), PixelImage::Pack(0, 0, 0, 255)) << "far from the edge: untouched";
    EXPECT_EQ(still.At(31, 8), PixelImage::Pack(255, 255, 255, 255));
    // The two columns either side of the edge, in a row halfway down.
    const int left = PixelImage::Red(still.At(15, 8)), right = PixelImage::Red(still.At(16, 8));
    // Above 30 shows that white has bled into the black side, and below 225 that black has bled
    // into the white.
    EXPECT_GT(left, 30);
    EXPECT_LT(right, 225);
    EXPECT_LT(left, right);
    // Brightness may only rise from left to right, so the blur leaves no bands or ringing.
    for (int x = 1; x < 32; ++x)
        EXPECT_GE(PixelImage::Red(still.At(x, 8)), PixelImage::Red(still.At(x - 1, 8)));
    // An image without pixels comes back empty.
    EXPECT_TRUE(ResultsBackdrop::Blur(PixelImage(), 4, 2, 3).Empty());
}

TEST(ResultsBackdropTest, TakesTheFrameWhenFramesAreSeenAndStandsAsideWhenNot) {
    for (const bool render : {true, false}) {
        SCOPED_TRACE(render ? "drawn" : "not drawn");
        // Headless, frames are drawn only for saving: a run that saves some shows the still.
        ApplicationOptions options = test::HeadlessOptions(render);
        if (render) {
            options.screenshotDir = testing::TempDir();
            options.screenshotEvery = 1000.0;
        }
        test::TestApp t(options);
        Scene& scene = SceneManager::CreateScene("Main");
        // One flat colour fills the frame. Blurring leaves it unchanged, so a pixel of the still
        // can be compared with it directly.
        Camera::CreateMain(scene).backgroundColor = Color::FromHex(0xC03020);
        Canvas& canvas = Canvas::Create(scene);
        RectTransform& rt = RectTransform::Create(canvas.entity(), "Backdrop");
        rt.Stretch();
        RawImage& still = rt.entity().AddComponent<RawImage>();
        // Switched off before the backdrop is added, so its activation comes later, with the image
        // already wired and a frame already run.
        rt.entity().SetActive(false);
        ResultsBackdrop& backdrop = rt.entity().AddComponent<ResultsBackdrop>();
        backdrop.image = Ref<RawImage>(still);
        t.Frames(1);
        rt.entity().SetActive(true);
        // Checked straight after the activation with no frame between: the image is on or off at
        // once.
        EXPECT_EQ(still.enabled(), render);
        if (!render) continue;
        ASSERT_NE(still.texture, nullptr);
        // Both divisions drop the remainder. With a target of 200, 540 / 200 gives a factor of 2
        // and a width of 270, so the still can be wider than its target.
        EXPECT_EQ(still.texture->width(), 540 / (540 / backdrop.targetWidth));
        const Color middle = still.texture->GetPixel(still.texture->width() / 2, 10);
        // 0xC0 is 192, or about 0.753. The tolerance of 0.02 allows some five steps of 255 for
        // rounding.
        EXPECT_NEAR(middle.r, 0xC0 / 255.0f, 0.02f);
        EXPECT_NEAR(middle.g, 0x30 / 255.0f, 0.02f);
    }
}

}  // namespace
}  // namespace hexpeg
