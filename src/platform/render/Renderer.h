// Renderer: draws a frame of the loaded scenes, in a window or on a software surface.
//
// The screen is the whole output: no letterbox bars. Cameras fit themselves to its aspect
// (ApplicationSetup in the game) and canvases scale their 1080 × 1920 reference to it, so a
// touch's pixel position needs no mapping beyond the one Application already does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawContext.h"
#include "platform/render/PixelImage.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace hexpeg::platform {

class Camera;
class ScreenOverlay;
class WorldRenderer;

class Renderer {
public:
    /// Hardware-accelerated drawing into the window (software if no accelerated driver).
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window);
    /// Software drawing on an offscreen surface of width × height pixels.
    static std::unique_ptr<Renderer> CreateHeadless(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Frame step 9: each camera's world in depth order (sprites by sorting order, then
    /// depth, then age), then the screen overlays (UI canvases) in their order.
    void RenderFrame();
    /// Writes the frame just rendered as PNG; false (and a log line) on failure.
    bool SaveScreenshot(const std::string& path);
    /// The frame just rendered, opaque (row 0 at the top); false on failure.
    bool ReadPixels(PixelImage& out);
    /// Shows the frame (window only).
    void Present();
    /// Output size in pixels.
    /// The game's screen in pixels: the whole output, or the centred 9:16 column of a window
    /// wider than portrait (letterboxed).
    int width() const;
    int height() const;
    /// Where the game's screen starts in the window, pixels from the left (0 unless letterboxed).
    int viewportX() const;
    /// Whether drawing happens on the CPU (headless, or no accelerated driver).
    bool software() const { return software_; }
    /// Counters of the last frame drawn.
    const DrawStats& lastFrameStats() const { return context_->stats(); }
    DrawContext& context() { return *context_; }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    struct Box {
        int x, width, height;
    };
    Box GameBox() const;
    Renderer() = default;
    void Init();

    struct Item {
        int order;
        float z;
        uint64_t creation;
        WorldRenderer* renderer;
    };

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = true;
    std::unique_ptr<DrawContext> context_;
    std::vector<Camera*> cameras_;  // reused every frame
    std::vector<Item> items_;
    std::vector<ScreenOverlay*> overlayScratch_;
};

}  // namespace hexpeg::platform
