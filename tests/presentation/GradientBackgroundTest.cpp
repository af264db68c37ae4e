// The two-colour gradient: its tiny texture and how it looks stretched over the screen.
#include <gtest/gtest.h>

#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "presentation/GradientBackground.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Puts a RawImage stretched over the canvas, with a GradientBackground beside it, in front of a
// plain camera, so tests can compare the texture the component makes with the pixels that reach
// the screen.
class GradientBackgroundTest : public ::testing::Test {
protected:
    GradientBackgroundTest() {
        // Magenta has full red, so a strip at the top that the gradient left bare would fail the
        // checks there for a red of 5 or less.
        Camera::CreateMain(scene).backgroundColor = Color::FromHex(0xFF00FF);
        Canvas& canvas = Canvas::Create(scene);
        RectTransform& rect = RectTransform::Create(canvas.entity(), "Background");
        rect.Stretch();
        image = &rect.entity().AddComponent<RawImage>();
        gradient = &rect.entity().AddComponent<GradientBackground>();
        gradient->image = image;
    }

    PixelImage Frame() {
        t.app().RequestRender();
        t.Frames(1);
        PixelImage frame;
        EXPECT_TRUE(t.app().renderer()->ReadPixels(frame));
        return frame;
    }

    // Members are built in this order: the app has to be up before SceneManager makes the scene,
    // and both before the constructor body fills it.
    test::TestApp t{test::HeadlessOptions(/*render=*/true)};
    Scene& scene = SceneManager::CreateScene("Main");
    RawImage* image = nullptr;
    GradientBackground* gradient = nullptr;
};

int Red(const PixelImage& frame, float fromTop) {
    // fromTop is a fraction of the height, with row 0 at the top: 0.5 of 100 rows is row 50. It
    // has to stay below 1, since 1.0 would give the row after the last.
    return PixelImage::Red(frame.At(frame.width / 2, static_cast<int>(fromTop * frame.height)));
}

TEST_F(GradientBackgroundTest, ByDefaultWhiteAtTheBottomBlackAtTheTopAndABlendBetween) {
    const PixelImage frame = Frame();
    const TexturePtr& texture = gradient->texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 1);
    EXPECT_EQ(texture->height(), 2);
    // The two texel centres lie at a quarter and three quarters of the height. Bilinear filtering
    // blends between them, and clamping holds the end colours beyond them.
    EXPECT_EQ(texture->wrapMode(), TextureWrapMode::Clamp);
    EXPECT_EQ(texture->filterMode(), FilterMode::Bilinear);
    EXPECT_EQ(image->texture, texture);

    // The lowest and highest quarters are flat; the middle half blends.
    EXPECT_GE(Red(frame, 0.98f), 250);
    EXPECT_GE(Red(frame, 0.80f), 250);
    EXPECT_LE(Red(frame, 0.20f), 5);
    EXPECT_LE(Red(frame, 0.02f), 5);
    EXPECT_NEAR(Red(frame, 0.5f), 128, 12);
    EXPECT_GT(Red(frame, 0.6f), Red(frame, 0.4f));
}

TEST_F(GradientBackgroundTest, SetColorRepaintsTheSameTexture) {
    // The first frame makes sure there is a texture whose pointer and version can be noted before
    // the repaint.
    Frame();
    const TexturePtr texture = gradient->texture();
    const uint32_t version = texture->version();
    gradient->SetColor(Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
    EXPECT_EQ(gradient->texture(), texture);
    EXPECT_GT(texture->version(), version) << "the change must reach the renderer";

    const PixelImage frame = Frame();
    // Rows count down from the top, so height - 2 is close to the bottom edge. SetColor takes the
    // bottom colour first, here red, then the top one, here blue.
    const uint32_t bottom = frame.At(frame.width / 2, frame.height - 2);
    const uint32_t top = frame.At(frame.width / 2, 1);
    EXPECT_GE(PixelImage::Red(bottom), 250);
    EXPECT_LE(PixelImage::Blue(bottom), 5);
    EXPECT_GE(PixelImage::Blue(top), 250);
    EXPECT_LE(PixelImage::Red(top), 5);
}

}  // namespace
}  // namespace hexpeg
