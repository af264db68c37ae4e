// Helpers for tests that draw a frame headless and look at its pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "support/TestApp.h"

namespace hexpeg::platform::test {

/// A headless app that draws at 540 × 960 with a main camera of size 6 (80 pixels a unit).
class RenderTest : public ::testing::Test {
protected:
    hexpeg::test::TestApp t{hexpeg::test::HeadlessOptions(/*render=*/true)};
    Scene& scene = SceneManager::CreateScene("R");
    Camera& camera = Camera::CreateMain(scene);

    RenderTest() { camera.backgroundColor = Color::Black(); }

    /// Runs one frame with drawing on and returns it.
    PixelImage Frame() {
        t.app().RequestRender();
        t.Frames(1);
        PixelImage img;
        EXPECT_TRUE(t.app().renderer()->ReadPixels(img));
        return img;
    }

    /// A square sprite of one colour, `units` world units wide.
    static SpritePtr Square(uint32_t rgba, int pixels = 16, float units = 1.0f) {
        return Sprite::FromImage("square", PixelImage(pixels, pixels, rgba), {0.5f, 0.5f},
                                 pixels / units);
    }
};

inline uint32_t Rgb(uint32_t p) {
    return p & 0xFFFFFFu;
}
inline int R(uint32_t p) {
    return PixelImage::Red(p);
}
inline int G(uint32_t p) {
    return PixelImage::Green(p);
}
inline int B(uint32_t p) {
    return PixelImage::Blue(p);
}

}  // namespace hexpeg::platform::test
