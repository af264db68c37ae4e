// World sprites: where they land, how they stack and blend, and what the image cache keeps.
#include "platform/render/QuadRenderer.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"

namespace hexpeg::platform::test {
namespace {

// Draws world sprites and textured quads, then checks exact pixels, stacking, blending, image
// reuse and screenshots. Put places a sprite through the fixture's scene, Frame draws it, and the
// sample points follow from 80 pixels a unit around the centre (270, 480). Image rows count
// downwards, so a higher world y means a smaller row. The reuse test reads the renderer's
// statistics as well, and these describe the last frame drawn.
constexpr uint32_t kRed = PixelImage::Pack(255, 0, 0, 255);
constexpr uint32_t kBlue = PixelImage::Pack(0, 0, 255, 255);

class SpriteRenderTest : public RenderTest {
protected:
    // Red sprites share the one held in `red`, while another colour gets a new sprite at each
    // call. The bake counts further down rely on that sharing.
    SpriteRenderer& Put(uint32_t rgba, Vec3 at, int order = 0) {
        Entity& e = scene.CreateEntity("s");
        e.transform().SetPosition(at);
        auto& r = e.AddComponent<SpriteRenderer>();
        r.SetSprite(rgba == kRed ? red : Square(rgba));
        r.sortingOrder = order;
        return r;
    }
    SpritePtr red = Square(kRed);
};

TEST_F(SpriteRenderTest, SpriteLandsWhereItsWorldPositionMaps) {
    Put(kRed, {1, 2, 0});
    const PixelImage img = Frame();
    // (1, 2) is 80 px right of the centre and 160 px above it: pixel (350, 320) from the top.
    EXPECT_EQ(R(img.At(350, 320)), 255);
    // The square spans columns 310 to 390 and rows 280 to 360, so these samples sit just inside
    // two opposite corners and the next two just outside its sides.
    EXPECT_EQ(R(img.At(311, 281)), 255) << "one unit wide: 80 pixels, corners included";
    EXPECT_EQ(R(img.At(389, 359)), 255);
    EXPECT_EQ(R(img.At(309, 320)), 0);
    EXPECT_EQ(R(img.At(391, 320)), 0);
}

TEST_F(SpriteRenderTest, RotationAndScaleComeFromTheEntity) {
    Entity& parent = scene.CreateEntity("p");
    parent.transform().SetLocalScale({2, 2, 1});
    Entity& child = scene.CreateEntity("c", &parent);
    child.transform().SetLocalEulerAngles({0, 0, 90});
    auto& r = child.AddComponent<SpriteRenderer>();
    // A 2 × 1 unit bar turned upright, then doubled by the parent: 2 wide, 4 tall.
    r.SetSprite(Sprite::FromImage("bar", PixelImage(32, 16, kRed), {0.5f, 0.5f}, 16));
    const PixelImage img = Frame();
    // The bar is 160 by 320 px, reaching 80 px sideways and 160 px up and down from the centre.
    // Applying the steps wrongly, such as leaving out the turn, would leave it too short at 150.
    EXPECT_EQ(R(img.At(270, 480 - 150)), 255);
    EXPECT_EQ(R(img.At(270, 480 + 150)), 255);
    EXPECT_EQ(R(img.At(270 + 75, 480)), 255);
    EXPECT_EQ(R(img.At(270 + 90, 480)), 0);
    EXPECT_EQ(R(img.At(270, 480 - 170)), 0);
}

TEST_F(SpriteRenderTest, SortingOrderThenDepthThenAge) {
    struct Case {
        const char* what;
        int orderA, orderB;
        float zA, zB;
        bool redOnTop;  // red (A) is made first, blue (B) second
    };
    // Red is at z 5 in the second case, farther away than blue, and still wins by its order.
    // Smaller z is nearer the camera.
    const Case cases[] = {
        {"higher sorting order on top", 1, 0, 0, 0, true},
        {"sorting order beats depth", 1, 0, 5, -5, true},
        {"same order: nearer the camera on top", 0, 0, -1, 1, true},
        {"same order and depth: the younger on top", 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SpriteRenderer& a = Put(kRed, {0, 0, c.zA}, c.orderA);
        SpriteRenderer& b = Put(kBlue, {0, 0, c.zB}, c.orderB);
        const PixelImage img = Frame();
        EXPECT_EQ(R(img.At(270, 480)), c.redOnTop ? 255 : 0) << c.what;
        a.entity().Destroy();
        b.entity().Destroy();
        // A frame passes after Destroy so that this pair is gone before the next one is placed on
        // the same spot.
        t.Frames(1);
    }
}

TEST_F(SpriteRenderTest, ColourAlphaBlendsOverWhatIsBelow) {
    Put(kBlue, {0, 0, 0}, 0);
    SpriteRenderer& top = Put(kRed, {0, 0, 0}, 1);
    top.SetColor(Color(1, 1, 1, 0.5f));
    PixelImage img = Frame();
    EXPECT_NEAR(R(img.At(270, 480)), 128, 2);
    EXPECT_NEAR(B(img.At(270, 480)), 127, 2);
    // Alpha is back to 1, so the black result hides the blue square instead of letting it through.
    top.SetColor(Color(0, 1, 1, 1));  // the tint multiplies: red times cyan is black
    img = Frame();
    EXPECT_EQ(Rgb(img.At(270, 480)), 0u);
}

TEST_F(SpriteRenderTest, SteadyFramesReuseTheirImagesAndATintChangeMakesOne) {
    for (int i = 0; i < 30; ++i)
        Put(kRed, {-2.5f + (i % 6), -2.0f + (i / 6), 0}).SetColor(Color(1, 0.5f, 0.5f, 1));
    Frame();
    const DrawStats first = t.app().renderer()->lastFrameStats();
    EXPECT_EQ(first.sprites, 30);
    // All thirty use the same sprite, tint, size and angle; just their positions differ.
    EXPECT_EQ(first.bakes, 1) << "thirty sprites of one look share one image";
    Frame();
    EXPECT_EQ(t.app().renderer()->lastFrameStats().bakes, 0);
    SpriteRenderer& changed = Put(kRed, {0, 3, 0});
    changed.SetColor(Color(0, 1, 0, 1));
    const PixelImage img = Frame();
    // The tint is part of the baked image, so the new colour costs one bake although the sprite is
    // the shared red one, and the other thirty cost none.
    EXPECT_EQ(t.app().renderer()->lastFrameStats().bakes, 1);
    EXPECT_EQ(Rgb(img.At(270, 480 - 240)), 0u) << "red texels tinted green show black";
}

TEST_F(SpriteRenderTest, OneByTwoGradientStretchesIntoQuartersAndABlend) {
    // Row 0 is the bottom: white there, black at the top.
    auto texture = Texture::Create(1, 2, TextureWrapMode::Clamp, FilterMode::Bilinear);
    texture->SetPixel(0, 0, Color::White());
    texture->SetPixel(0, 1, Color::Black());
    texture->Apply();
    Entity& e = scene.CreateEntity("bg");
    auto& quad = e.AddComponent<QuadRenderer>();
    // 6.75 by 12 units is 540 by 960 px, exactly the frame.
    quad.size = {6.75f, 12};
    quad.material().mainTexture = texture;
    const PixelImage img = Frame();
    auto grey = [&](int y) { return G(img.At(270, y)); };
    // The two texel centres fall on rows 720 and 240. Beyond them clamping holds the colour flat;
    // between them it runs straight over 480 rows, so row 600 is (600 - 240) / 480 = 0.75 white,
    // about 191.
    EXPECT_NEAR(grey(955), 255, 1) << "the lowest quarter is the bottom colour";
    EXPECT_NEAR(grey(725), 255, 1);
    EXPECT_NEAR(grey(235), 0, 1) << "the highest quarter is the top colour";
    EXPECT_NEAR(grey(5), 0, 1);
    EXPECT_NEAR(grey(480), 128, 2) << "halfway between in the middle";
    EXPECT_NEAR(grey(600), 191, 2) << "and a straight blend on the way";
}

TEST_F(SpriteRenderTest, MaterialOffsetScrollsARepeatingTexture) {
    PixelImage halves(2, 1);
    halves.Set(0, 0, kRed);
    halves.Set(1, 0, kBlue);
    Entity& e = scene.CreateEntity("sky");
    auto& quad = e.AddComponent<QuadRenderer>();
    quad.size = {6.75f, 12};
    quad.material().mainTexture =
        Texture::FromImage(halves, TextureWrapMode::Repeat, FilterMode::Point);
    PixelImage img = Frame();
    EXPECT_EQ(R(img.At(100, 480)), 255);
    EXPECT_EQ(B(img.At(440, 480)), 255);
    quad.material().mainTextureOffset = {0.5f, 0};
    img = Frame();
    EXPECT_EQ(B(img.At(100, 480)), 255) << "half a repetition along: the halves swap";
    EXPECT_EQ(R(img.At(440, 480)), 255);
    // Repeat drops the whole 3 and leaves 0.25, so the left edge starts halfway through the red
    // texel. The colour changes at columns 135 and 405, and the samples lie 5 px to either side.
    quad.material().mainTextureOffset = {3.25f, 0};
    img = Frame();
    // A quarter repetition of red, half of blue, a quarter of red: 135, 270, 135 pixels.
    EXPECT_EQ(R(img.At(5, 480)), 255);
    EXPECT_EQ(R(img.At(130, 480)), 255);
    EXPECT_EQ(B(img.At(140, 480)), 255);
    EXPECT_EQ(B(img.At(400, 480)), 255);
    EXPECT_EQ(R(img.At(410, 480)), 255);
    EXPECT_EQ(R(img.At(535, 480)), 255);
}

TEST_F(SpriteRenderTest, ScreenshotIsAnOpaquePngOfTheFrame) {
    Put(kRed, {0, 0, 0}).SetColor(Color(1, 1, 1, 0.5f));
    const std::string path = ::testing::TempDir() + "/hexpeg-shot.png";
    // No Frame call comes first, so SaveScreenshot has to provide the picture itself.
    ASSERT_TRUE(t.app().SaveScreenshot(path));
    PixelImage shot;
    ASSERT_TRUE(LoadPng(path, shot));
    EXPECT_EQ(shot.width, 540);
    EXPECT_EQ(shot.height, 960);
    // The sprite's half alpha is blended into the black background, giving red 128, and must not
    // reach the file's alpha.
    EXPECT_EQ(PixelImage::Alpha(shot.At(270, 480)), 255);
    EXPECT_NEAR(R(shot.At(270, 480)), 128, 2);
    EXPECT_FALSE(t.app().SaveScreenshot("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace hexpeg::platform::test
