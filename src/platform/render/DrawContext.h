// DrawContext: what renderers draw with during a frame; hides SDL and the caches behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Affine2.h"
#include "platform/render/SpriteMesh.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace hexpeg::platform {

class Camera;

/// A vertex of untextured geometry: screen pixels (origin top left, y down), straight alpha.
struct Vertex2D {
    Vec2 position;  ///< pixels, origin top left
    Color color;    ///< straight alpha
};

/// Counters of the frame being drawn (tests and benchmarks read them).
struct DrawStats {
    int sprites = 0;          ///< DrawSprite calls that showed something
    int bakes = 0;            ///< sprite images made this frame (cache misses)
    int64_t bakedPixels = 0;  ///< pixels of those images
    int fallbacks = 0;        ///< sprites drawn as plain triangles (over the bake budget)
    int meshes = 0;           ///< DrawTriangles calls
    size_t cacheBytes = 0;    ///< bytes held by baked images
    size_t cacheEntries = 0;  ///< baked images kept
};

/// Sprite-like draws are made into images at their exact screen size, tint and angle (with
/// proper filtering) and cached, so a steady frame is plain copies: the software renderer
/// modulates colours about three times slower than it copies. Least recently used images go
/// when the cache passes its budget.
class DrawContext {
public:
    /// Draws through `renderer`; `software` when it draws on the CPU.
    DrawContext(SDL_Renderer* renderer, bool software);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    /// The surface a software renderer draws on, when it is known (headless, or the window's):
    /// triangles then go straight into it. Null: everything goes through SDL.
    void SetSoftwareTarget(SDL_Surface* surface);
    /// Starts a frame on an output of width × height pixels. `realtime` limits how many
    /// pixels may be baked in one frame (the rest draw as triangles until a later frame).
    void BeginFrame(int width, int height, bool realtime);
    /// Ends the frame: trims the caches.
    void EndFrame();
    int width() const;   ///< of the output, pixels
    int height() const;  ///< of the output, pixels

    /// Fills the whole output.
    void Clear(Color color);
    /// One sprite-like draw (see SpriteDraw); off-screen draws cost next to nothing.
    void DrawSprite(const SpriteDraw& draw);
    /// Untextured triangles with colours blended per vertex (lines, trails, particles);
    /// `additive` adds light instead of painting over (flashes, glows).
    void DrawTriangles(const Vertex2D* vertices, int vertexCount, const int* indices,
                       int indexCount, bool additive = false);

    /// The camera whose world is being drawn, and its world-to-screen map (set by Renderer).
    void SetCamera(const Camera* camera, const Affine2& worldToScreen, float pixelsPerUnit);
    const Camera* camera() const;          ///< null while overlays draw
    const Affine2& worldToScreen() const;  ///< world units to pixels (y down)
    /// Screen pixels per world unit of the current camera.
    float pixelsPerUnit() const;

    /// Scratch storage for callers building geometry; reused frame to frame.
    std::vector<Vertex2D>& vertexScratch();
    std::vector<int>& indexScratch();  ///< see vertexScratch

    /// Counters of the frame being drawn (or the last one).
    const DrawStats& stats() const;
    /// The most baked-image bytes kept between frames.
    void SetCacheBudget(size_t bytes);
    /// Drops every uploaded texture and baked image (the next frame rebuilds what it needs).
    void ReleaseAll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hexpeg::platform
