// Lines and trails: colour along the line, dashes that crawl, trails that clear and hide.
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/TrailRenderer.h"

namespace hexpeg::platform::test {
namespace {

// Draws lines and trails along the middle row of the frame and samples pixels on and just beside
// them. World x maps to column 270 + 80x, and both kinds stay on y = 0, which is row 480. The
// trail test is one long sequence: each stage moves the ball onto fresh ground so that its sample
// cannot be lit by an earlier stage.
class LineTrailTest : public RenderTest {};

TEST_F(LineTrailTest, LineBlendsFromItsStartColourToItsEndColour) {
    auto& line = scene.CreateEntity("line").AddComponent<LineRenderer>();
    const Vec3 points[] = {{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}};
    line.SetPositions(points, 3);
    line.startWidth = line.endWidth = 0.5f;
    line.startColor = Color(1, 0, 0);
    line.endColor = Color(0, 0, 1);
    const PixelImage img = Frame();
    // The line covers columns 30 to 510. Column 38 is 8 px into 480, about 1.7% of the way, so red
    // is near 251 and blue near 4; column 502 mirrors it.
    const uint32_t left = img.At(270 - 232, 480), mid = img.At(270, 480),
                   right = img.At(270 + 232, 480);
    EXPECT_GT(R(left), 230);
    EXPECT_LT(B(left), 25);
    EXPECT_NEAR(R(mid), 128, 3);
    EXPECT_NEAR(B(mid), 128, 3);
    EXPECT_GT(B(right), 230);
    EXPECT_LT(R(right), 25);
    EXPECT_EQ(Rgb(img.At(270, 480 - 25)), 0u) << "half a unit wide: 20 pixels each side";
    EXPECT_EQ(Rgb(img.At(270 - 250, 480)), 0u) << "it ends where its points end";
}

TEST_F(LineTrailTest, DashTextureRepeatsAlongTheLineAndItsOffsetMovesIt) {
    PixelImage dash(2, 1);
    dash.Set(0, 0, PixelImage::Pack(255, 255, 255, 255));  // on, then off
    auto& line = scene.CreateEntity("aim").AddComponent<LineRenderer>();
    const Vec3 points[] = {{-3, 0, 0}, {3, 0, 0}};
    line.SetPositions(points, 2);
    line.startWidth = line.endWidth = 0.25f;
    line.texture = Texture::FromImage(dash, TextureWrapMode::Repeat, FilterMode::Point);
    // From the start at x = -3 the dash is on to -2.5, off to -2, then on to -1.5, so the samples
    // at -2.75, -2.25 and -1.75 fall mid-stretch.
    line.textureTileLength = 1.0f;  // 80 px: 40 on, 40 off
    auto lit = [&](const PixelImage& img, float x) {
        return G(img.At(270 + static_cast<int>(x * 80), 480)) > 200;
    };
    PixelImage img = Frame();
    EXPECT_TRUE(lit(img, -2.75f));
    EXPECT_FALSE(lit(img, -2.25f));
    EXPECT_TRUE(lit(img, -1.75f));
    line.SetTextureOffset(0.5f);
    img = Frame();
    EXPECT_FALSE(lit(img, -2.75f)) << "half a repetition on: gaps where the dashes were";
    EXPECT_TRUE(lit(img, -2.25f));
    line.SetPositionCount(1);
    img = Frame();
    EXPECT_FALSE(lit(img, -2.25f)) << "one point draws nothing";
}

TEST_F(LineTrailTest, TrailFollowsFadesClearsAndHides) {
    Entity& ball = scene.CreateEntity("ball");
    auto& trail = ball.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.startWidth = trail.endWidth = 0.5f;
    trail.endColor = Color::White();
    ball.transform().SetPosition({-2, 0, 0});
    t.Frames(1);
    // The ball ends at x = -0.1, so the sample at x = -1 is on its path and the one at x = 1 is
    // not.
    for (int i = 0; i < 20; ++i) {
        ball.transform().SetPosition({-2 + i * 0.1f, 0, 0});
        t.Frames(1);
    }
    EXPECT_GT(trail.pointCount(), 10);
    PixelImage img = Frame();
    EXPECT_GT(G(img.At(270 - 80, 480)), 200) << "the path behind the ball is drawn";
    EXPECT_EQ(G(img.At(270 + 80, 480)), 0) << "nothing ahead of it";
    // These frames must together last longer than trail.time, or old points would remain.
    t.Frames(40);  // standing still: the points older than half a second go
    EXPECT_LE(trail.pointCount(), 1);
    for (int i = 0; i < 10; ++i) {
        ball.transform().SetPosition({0.1f * i, 0, 0});
        t.Frames(1);
    }
    trail.Clear();
    EXPECT_EQ(trail.pointCount(), 0);
    img = Frame();
    // Column 310 is x = 0.5, which the ball crossed before Clear; the ball itself now rests at
    // 0.9.
    EXPECT_EQ(G(img.At(270 + 40, 480)), 0) << "a cleared trail starts again from the ball";
    for (int i = 0; i < 10; ++i) {
        ball.transform().SetPosition({1 + 0.1f * i, 0, 0});
        t.Frames(1);
    }
    trail.SetEnabled(false);
    img = Frame();
    EXPECT_EQ(G(img.At(270 + 120, 480)), 0) << "hidden";
    // Disabling must keep the points: the ball has not moved since, so the path at x = 1.5 could
    // not be drawn anew.
    trail.SetEnabled(true);
    img = Frame();
    EXPECT_GT(G(img.At(270 + 120, 480)), 200) << "shown again with what it had";
}

}  // namespace
}  // namespace hexpeg::platform::test
