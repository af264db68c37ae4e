/*
 * Owns the SDL renderer and draws a frame through one DrawContext. RenderFrame sets the viewport,
 * then for each enabled camera gathers, sorts and draws the world renderers its mask lets through,
 * and finally draws the overlays. The lists it sorts are member vectors, cleared and refilled so
 * that their memory is reused. ReadPixels and SaveScreenshot take the finished frame, and Present
 * shows it in a window.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/WorldRenderer.h"

namespace hexpeg::platform {

namespace {
// Stable and in place: std::stable_sort takes a buffer from the heap, every frame.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    // Everything before i is already sorted. Swapping stops at an equal element, which keeps ties
    // in their first order. The time grows with the square of the length, so this suits short
    // lists.
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j)
            std::swap(v[j], v[j - 1]);
}
}  // namespace

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->window_ = window;
    r->renderer_ =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Second try without acceleration or vsync, for machines where the first kind cannot be
    // created.
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        Log::Error(std::string("No renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r->renderer_, &info);
    // Asks SDL what it really created, since software_ decides both the letterboxing and the
    // target surface in RenderFrame.
    r->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    r->Init();
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer());
    // At least 1 × 1, so a zero or negative size still gives a surface to draw on.
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) return nullptr;
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    // The destructor frees the surface already made, as r still owns it.
    if (!r->renderer_) return nullptr;
    r->software_ = true;
    r->Init();
    return r;
}

// Shared last step of both factories; renderer_ and software_ must be set before it, because the
// context is built from them.
void Renderer::Init() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    context_ = std::make_unique<DrawContext>(renderer_, software_);
}

Renderer::~Renderer() {
    context_.reset();  // its textures belong to the SDL renderer
    // Before the surface, because a headless renderer draws into it. The window is not destroyed
    // here; it belongs to the caller.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Renderer::Box Renderer::GameBox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // A window wider than portrait shows the game in a centred 9:16 column with bars beside
    // it; taller windows use all of it (the cameras fit tall screens themselves).
    if (window_ && !software_ && static_cast<int64_t>(w) * 16 > static_cast<int64_t>(h) * 9 + 16) {
        // 1920 × 1080 gives a column 607 wide starting at x = 656. The + 16 in the test above lets
        // a window be up to one pixel too wide before bars appear.
        const int gameWidth = std::max(1, h * 9 / 16);
        return {(w - gameWidth) / 2, gameWidth, h};
    }
    return {0, w, h};
}

int Renderer::width() const {
    return GameBox().width;
}

int Renderer::viewportX() const {
    return GameBox().x;
}

int Renderer::height() const {
    return GameBox().height;
}

void Renderer::RenderFrame() {
    const Box box = GameBox();
    const int w = box.width, h = box.height;
    // Blackens the whole output first, which colours the bars, then moves the viewport so that x =
    // 0 is the column's left edge.
    if (box.x > 0) {
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect game{box.x, 0, box.width, box.height};
        SDL_RenderSetViewport(renderer_, &game);
    } else if (window_ && !software_) {
        // The viewport persists between frames, so a column set while the window was wider must be
        // undone.
        SDL_RenderSetViewport(renderer_, nullptr);
    }
    DrawContext& ctx = *context_;
    // The software renderer of a window draws on the window's surface (which a resize replaces).
    ctx.SetSoftwareTarget(
        surface_ ? surface_ : (software_ && window_ ? SDL_GetWindowSurface(window_) : nullptr));
    ctx.BeginFrame(w, h, window_ != nullptr);
    // Without an engine there is no registry to ask, so the frame is just black.
    if (!Engine::Exists()) {
        ctx.Clear(Color::Black());
        ctx.EndFrame();
        return;
    }
    RenderRegistry& registry = RenderRegistry::Current();
    cameras_.clear();
    for (Camera* c : registry.cameras())
        if (c->IsActiveAndEnabled()) cameras_.push_back(c);
    InsertionSort(cameras_, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Clearing is otherwise left to the cameras, so with none the last frame would stay.
    if (cameras_.empty()) ctx.Clear(Color::Black());

    for (Camera* camera : cameras_) {
        // A camera with other flags draws over what earlier cameras left.
        if (camera->clearFlags == CameraClearFlags::SolidColor) ctx.Clear(camera->backgroundColor);
        // Pixels per world unit: 1920 pixels high at an orthographicSize of 5 gives 192.
        const float ppu = camera->orthographicSize > 0 ? h / (2.0f * camera->orthographicSize) : 0;
        ctx.SetCamera(camera, camera->WorldToDrawMatrix(w, h), ppu);
        items_.clear();
        for (WorldRenderer* r : registry.worldRenderers()) {
            const Entity& e = r->entity();
            // Layer n is tested against bit n of the mask, so layer 3 needs the bit worth 8. The
            // layer must be 0 to 31 for the shift to be defined.
            if (!(camera->cullingMask & (1u << e.layer())) || !r->IsActiveAndEnabled()) continue;
            items_.push_back({r->sortingOrder, e.transform().position().z, r->creationOrder(), r});
        }
        // std::sort is not stable and the registry's order shifts as renderers leave, so the
        // creation number must settle ties; otherwise equal sprites could swap places between
        // frames.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.z != b.z) return a.z > b.z;  // farther from the camera first
            return a.creation < b.creation;
        });
        for (const Item& item : items_)
            item.renderer->Render(ctx);
    }
    // Overlays work in screen pixels, so no camera is set and one unit is one pixel.
    ctx.SetCamera(nullptr, {}, 1.0f);

    // Overlays keep registration order among equals.
    const auto& overlays = registry.overlays();
    // Sorts a copy, leaving the registry's list in registration order for the next frame.
    overlayScratch_.assign(overlays.begin(), overlays.end());
    InsertionSort(overlayScratch_, [](const ScreenOverlay* a, const ScreenOverlay* b) {
        return a->overlayOrder() < b->overlayOrder();
    });
    for (ScreenOverlay* o : overlayScratch_)
        o->RenderOverlay(ctx);
    ctx.EndFrame();
}

bool Renderer::ReadPixels(PixelImage& out) {
    const int w = width(), h = height();
    // Replaced before reading, so after a failure out holds a frame-sized image, not its former
    // content.
    out = PixelImage(w, h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, out.pixels.data(),
                             w * 4) != 0)
        return false;
    // The frame is opaque whatever blending left in its alpha channel.
    for (uint32_t& p : out.pixels)
        p |= 0xFF000000u;
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    PixelImage frame;
    bool ok = ReadPixels(frame);
    if (ok) ok = SavePng(frame, path);
    if (!ok) Log::Warning("Screenshot not written to " + path + ": " + SDL_GetError());
    return ok;
}

void Renderer::Present() {
    // SDL does not promise the back buffer's content after presenting, so read the frame before
    // this call. Without a window the picture simply stays on surface_.
    if (window_) SDL_RenderPresent(renderer_);
}

}  // namespace hexpeg::platform
