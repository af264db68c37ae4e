// The CPU baker: shrunken textures stay smooth, squeezed ones stay sharp across, edges soft.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/SpriteBaker.h"

namespace hexpeg::platform {
namespace {

// Bakes single sprites to pixel arrays on the CPU, with no app or scene, and checks their colours
// and alpha. A SpriteDraw from Quad goes through Bake, which builds the mesh and texture levels
// and hands both to SpriteBaker. The transforms flip y because local y points up while image rows
// run down; at unit scale one local unit is one pixel. Most colour checks read green alone, which
// tells the black, white and red used here apart.
int Channel(uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}
int Green(uint32_t argb) {
    return Channel(argb, 8);
}
int Alpha(uint32_t argb) {
    return Channel(argb, 24);
}

struct Baked {
    BakedImage image;
    bool ok = false;
};

// Draws `texture` (or solid white) over `local` through `linear`.
Baked Bake(const Texture* texture, const SpriteDraw& draw, const Affine2& linear) {
    SpriteMesh mesh;
    mesh.Build(draw);
    TextureLevels levels;
    if (texture) levels.Build(*texture);
    Baked b;
    // Mesh, source and tint have to come from the same draw. Without a texture the levels stay
    // unbuilt, so null is passed in their place.
    b.ok = SpriteBaker::Bake(mesh, linear, texture ? &levels : nullptr, draw.source, draw.tint,
                             b.image);
    return b;
}

SpriteDraw Quad(const Texture* texture, float w, float h) {
    SpriteDraw d;
    d.texture = texture;
    d.local = {0, 0, w, h};
    return d;
}

TEST(SpriteBakerTest, ShrinkingAverages) {
    PixelImage checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.Set(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    const Texture texture(checker);
    // 64 texels into 10 pixels: no pixel may land on a lone black or white texel.
    const Baked b = Bake(&texture, Quad(&texture, 10, 10), Affine2::Scale({1, -1}));
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(b.image.width, 10);
    // Each pixel covers 6.4 texels a side, and the mean of 0 and 255 is about 128. A pixel that
    // took a single texel would be off by 127 or 128, far over the limit of 12.
    int worst = 0;
    for (uint32_t p : b.image.argb)
        worst = std::max(worst, std::abs(Green(p) - 128));
    EXPECT_LT(worst, 12);
}

TEST(SpriteBakerTest, SqueezingOneWayKeepsTheOtherSharp) {
    PixelImage bands(64, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x)
            bands.Set(x, y, y < 4 ? 0xFF000000u : 0xFFFFFFFFu);  // black over white
    const Texture texture(bands);
    const Baked b = Bake(&texture, Quad(&texture, 8, 8), Affine2::Scale({1, -1}));
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(b.image.height, 8);
    // Width shrinks eightfold but height not at all. Averaging both ways by eight would merge the
    // 8 rows into one grey, so rows 1 and 6 would fail.
    EXPECT_LT(Green(b.image.argb[1 * 8 + 3]), 20) << "the black half stays black";
    EXPECT_GT(Green(b.image.argb[6 * 8 + 3]), 235) << "the white half stays white";
}

TEST(SpriteBakerTest, TurnedEdgesAreSoftAndTheInsideSolid) {
    SpriteDraw d = Quad(nullptr, 40, 40);
    const Baked b = Bake(nullptr, d, Affine2::Rotate(30) * Affine2::Scale({1, -1}));
    ASSERT_TRUE(b.ok);
    int partial = 0, solid = 0;
    for (uint32_t p : b.image.argb) {
        partial += Alpha(p) > 20 && Alpha(p) < 235;
        solid += Alpha(p) == 255;
    }
    EXPECT_GT(partial, 100) << "a turned square's outline is blended, not stair-stepped";
    // The square's area is 1600 px whatever its angle; the rim takes some of it, and over 1200
    // must remain fully solid.
    EXPECT_GT(solid, 1200);
    EXPECT_FALSE(b.image.opaque);
    const Baked upright = Bake(nullptr, d, Affine2::Scale({1, -1}));
    EXPECT_TRUE(upright.image.opaque) << "an upright square on whole pixels has no soft rim";
}

TEST(SpriteBakerTest, SlicedBordersKeepTheirSize) {
    PixelImage frame(12, 12, 0xFFFFFFFFu);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 3 || y < 3 || x >= 9 || y >= 9) frame.Set(x, y, 0xFF0000FFu);  // red border
    const Texture texture(frame, TextureWrapMode::Clamp, FilterMode::Point);
    SpriteDraw d = Quad(&texture, 60, 30);
    d.mode = SpriteDrawMode::Sliced;
    d.border = {3, 3, 3, 3};
    const Baked b = Bake(&texture, d, Affine2::Scale({1, -1}));
    ASSERT_TRUE(b.ok);
    auto at = [&](int x, int y) { return b.image.argb[static_cast<size_t>(y) * 60 + x]; };
    // Plain stretching would make the border 15 px wide and 7.5 px tall, turning the white samples
    // at x = 4, x = 55 and y = 4 red.
    EXPECT_EQ(Green(at(1, 15)), 0) << "three red texels at the edge";
    EXPECT_EQ(Green(at(4, 15)), 255) << "then the white centre";
    EXPECT_EQ(Green(at(58, 15)), 0);
    EXPECT_EQ(Green(at(55, 15)), 255);
    EXPECT_EQ(Green(at(30, 1)), 0);
    EXPECT_EQ(Green(at(30, 4)), 255);
}

}  // namespace
}  // namespace hexpeg::platform
