// Renderer: draws a frame of the loaded scenes, in a window or on a software surface.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace hexpeg::platform {

class Renderer {
public:
    /// Hardware-accelerated drawing into the window (software if no accelerated driver).
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window);
    /// Software drawing on an offscreen surface of width × height pixels.
    static std::unique_ptr<Renderer> CreateHeadless(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Frame step 7: world sprites, then the UI canvas.
    void RenderFrame();
    /// Writes the frame just rendered as PNG; false (and a log line) on failure.
    bool SaveScreenshot(const std::string& path);
    /// Shows the frame (window only).
    void Present();
    /// Output size in pixels.
    int width() const;
    int height() const;
    SDL_Renderer* sdl() const { return renderer_; }

private:
    Renderer() = default;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace hexpeg::platform
