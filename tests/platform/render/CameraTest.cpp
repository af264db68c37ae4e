// Cameras: screen and world points, several cameras in depth order, culling by layer.
#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"

namespace hexpeg::platform::test {
namespace {

// Checks a camera's mapping between screen and world, then how two cameras share a frame. The
// mapping is pure arithmetic on the camera's position and size, while the layering test draws real
// frames and samples pixels. Its second half reuses the first half's scene and changes just the
// main camera's clear flags.
class CameraTest : public RenderTest {};

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    camera.transform().SetPosition({1.5f, -2, -10});
    camera.orthographicSize = 7.5f;
    // 960 px over 15 units: 64 px a unit; the screen's bottom-left is the origin.
    const Vec3 corner = camera.ScreenToWorldPoint({0, 0, 10});
    // Half of 540 px is 270 px, or 4.21875 units at 64 px a unit, so the left edge is at 1.5 -
    // 4.21875 = -2.71875.
    EXPECT_NEAR(corner.x, 1.5f - 270.0f / 64, 1e-4f);
    EXPECT_NEAR(corner.y, -2 - 7.5f, 1e-4f);
    // The third screen coordinate is the distance ahead of the camera: -10 + 10 gives z 0.
    EXPECT_NEAR(corner.z, 0, 1e-5f);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{540, 960, 0}, Vec3{123.5f, 777.25f, 3}}) {
        const Vec3 back = camera.WorldToScreenPoint(camera.ScreenToWorldPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_NEAR(back.z, p.z, 1e-4f);
    }
    EXPECT_EQ(Camera::main(), &camera);
}

TEST_F(CameraTest, CamerasDrawInDepthOrderAndCullByLayer) {
    Entity& bgEntity = scene.CreateEntity("Background Camera");
    bgEntity.transform().SetPosition({0, 0, -10});
    Camera& background = bgEntity.AddComponent<Camera>();
    background.depth = -1;
    background.backgroundColor = Color(0, 1, 0);
    background.cullingMask = 1u << 8;
    // The two masks are complements, so an entity is drawn by one camera and not by both.
    camera.cullingMask = ~(1u << 8);
    camera.clearFlags = CameraClearFlags::Nothing;  // layered over the background camera

    Entity& far = scene.CreateEntity("backdrop");
    far.SetLayer(8);
    far.transform().SetPosition({-2, 0, 0});
    far.AddComponent<SpriteRenderer>().SetSprite(Square(PixelImage::Pack(0, 0, 255, 255)));
    Entity& near = scene.CreateEntity("piece");
    near.transform().SetPosition({2, 0, 0});
    near.AddComponent<SpriteRenderer>().SetSprite(Square(PixelImage::Pack(255, 0, 0, 255)));

    PixelImage img = Frame();
    EXPECT_EQ(Rgb(img.At(10, 10)), Rgb(PixelImage::Pack(0, 255, 0, 255)))
        << "the first camera's background shows through the second";
    EXPECT_EQ(B(img.At(270 - 160, 480)), 255) << "layer 8 is drawn by the background camera";
    EXPECT_EQ(R(img.At(270 + 160, 480)), 255);

    camera.clearFlags = CameraClearFlags::SolidColor;
    img = Frame();
    // The clear colour is the black set by the fixture, and the main camera's mask leaves out
    // layer 8, so the blue square is not redrawn.
    EXPECT_EQ(Rgb(img.At(10, 10)), 0u) << "a clearing camera wipes what came before it";
    EXPECT_EQ(B(img.At(270 - 160, 480)), 0);
    EXPECT_EQ(R(img.At(270 + 160, 480)), 255);
    EXPECT_EQ(Camera::main(), &camera) << "the camera tagged MainCamera, whatever its depth";
}

}  // namespace
}  // namespace hexpeg::platform::test
