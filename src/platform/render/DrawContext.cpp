/*
 * Draws sprites and triangle meshes through an SDL renderer, or with its own pixel loops into a
 * surface when the frame is direct. BeginFrame picks the path and resets the budgets, Clear,
 * SetCamera and the draw calls follow, and EndFrame flushes and evicts. DrawSprite tries a solid
 * fill, then the uploaded texture itself, then a repeated tile, and last a baked image found by a
 * key of its exact look. A realtime frame that has used up its baking budget sends sprites out as
 * stretched triangles instead. The image caches live across frames.
 */
#include "platform/render/DrawContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/core/Fnv.h"
#include "platform/render/SoftwareRaster.h"
#include "platform/render/SpriteBaker.h"

namespace hexpeg::platform {

namespace {

// A whole draw fills 26 of these slots and leaves the last two at zero, so Tiled can use the last
// one as its marker. A new key field has to leave that slot free.
constexpr int kKeyInts = 28;
// Looks that show nothing add no bytes, so this count is what bounds them; the byte budget would
// not notice them.
constexpr size_t kMaxVariants = 6000;
constexpr uint64_t kStaleFrames = 600;  // uploads unused this long are dropped

// Everything that changes a baked image; compared bytewise, so always zero-initialised.
struct BakeKey {
    uint64_t texture = 0;
    uint32_t version = 0;
    uint32_t tint = 0;
    int32_t q[kKeyInts] = {};
    bool operator==(const BakeKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
// Padding bytes would hold arbitrary values, and both the bytewise compare and the hash would then
// tell equal keys apart.
static_assert(sizeof(BakeKey) == 16 + 4 * kKeyInts, "no padding in the key");

struct BakeKeyHash {
    // Hashes the key as 32-bit words, the same bytes that operator== compares, so equal keys get
    // equal hashes. The final shift folds high bits into the low ones.
    size_t operator()(const BakeKey& k) const {
        uint32_t words[sizeof(BakeKey) / 4];
        std::memcpy(words, &k, sizeof words);
        uint64_t h = Fnv::kOffset;
        for (uint32_t w : words)
            h = Fnv::Word(h, w);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// A texture at its own size: an SDL texture, or for the software path our own image.
struct Uploaded {
    SDL_Texture* texture = nullptr;
    SoftwareImage image;
    uint32_t version = 0;
    int width = 0, height = 0;
    uint64_t lastFrame = 0;
};

struct LevelsEntry {
    uint32_t version = 0;
    TextureLevels levels;
    uint64_t lastFrame = 0;
};

// A baked look; empty (no texture, no pixels) when it shows nothing.
struct Variant {
    SDL_Texture* texture = nullptr;
    SoftwareImage image;
    // The offsets run from the sprite's origin, rounded to a pixel, to the image's top left
    // corner. They let one image serve the same look at other places.
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
    uint64_t lastFrame = 0;
    size_t bytes = 0;
    bool empty = false;
};

uint8_t ToByte(float v) {
    // Rounds to the nearest step instead of cutting off, so 0.5 gives 127.5 and then 128, and
    // values outside 0 to 1 are clamped first.
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

uint32_t PackTint(Color c) {
    return uint32_t(ToByte(c.r)) | uint32_t(ToByte(c.g)) << 8 | uint32_t(ToByte(c.b)) << 16 |
           uint32_t(ToByte(c.a)) << 24;
}

// Baking uses this colour and not the caller's, so the image depends on nothing finer than the
// tint in its key. Two tints that pack to the same bytes can share one image whichever is drawn
// first.
Color UnpackTint(uint32_t p) {
    return {(p & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, ((p >> 16) & 0xFF) / 255.0f,
            (p >> 24) / 255.0f};
}

bool Near(float a, float b, float eps = 1e-4f) {
    return std::fabs(a - b) <= eps;
}

int Round(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

struct DrawContext::Impl {
    SDL_Renderer* renderer;
    bool software;
    int width = 0, height = 0;
    bool realtime = false;
    uint64_t frame = 0;
    // Pixels that may still be baked this frame. It can go below zero, because the first bake of a
    // frame is allowed whatever its size.
    int64_t bakeBudget = 0;
    bool bakedThisFrame = false;
    size_t budgetBytes;

    std::unordered_map<uint64_t, Uploaded> uploads;
    std::unordered_map<uint64_t, LevelsEntry> levels;
    // An unordered_map keeps its elements in place when others are added or removed, so a Variant
    // pointer from find or Store holds until that entry itself is erased or the map is cleared.
    std::unordered_map<BakeKey, Variant, BakeKeyHash> variants;
    size_t variantBytes = 0;

    // This mesh and the members down to evictScratch are reused to save allocations. Each draw
    // that needs them overwrites them, so their contents must not be relied on after another draw.
    SpriteMesh mesh;
    BakedImage baked;
    std::vector<uint32_t> convert;
    std::vector<SDL_Vertex> sdlVertices;
    std::vector<int> sdlIndices;
    std::vector<Vertex2D> vertexScratch;
    std::vector<int> indexScratch;
    std::vector<std::pair<uint64_t, const BakeKey*>> evictScratch;

    SDL_Surface* target = nullptr;
    SoftwareTarget frameTarget;  // valid while `direct`
    bool direct = false;         // drawing with our own loops into `target`
    bool clearPending = false;   // a clear waits for the first draw, which may cover it all
    uint32_t clearColor = 0;
    const Camera* camera = nullptr;
    Affine2 worldToScreen;
    float pixelsPerUnit = 1.0f;
    DrawStats stats;

    // The budget limits the bytes of baked images, 160 MiB for software drawing and 96 MiB
    // otherwise. Uploads and texture levels are not counted in it; they go by age.
    Impl(SDL_Renderer* r, bool sw)
        : renderer(r), software(sw), budgetBytes(sw ? (160u << 20) : (96u << 20)) {}

    SDL_Texture* CreateTexture(const uint32_t* argb, int w, int h, bool opaque, bool linear) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, argb, w * 4);
        SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // The software renderer's linear stretch allocates a surface per draw; baked images are
        // never stretched there, and its fallback triangles sample nearest anyway.
        SDL_SetTextureScaleMode(t,
                                linear && !software ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        return t;
    }

    // Returns the texture at its own size, converting the pixels again when its version has
    // changed. The result is null when SDL can't create the texture; the entry then stays without
    // one, so the next call tries again.
    Uploaded* Upload(const Texture& texture) {
        Uploaded& u = uploads[texture.id()];
        u.lastFrame = frame;
        // A new entry has version 0, which a texture may have too, so the version counts only once
        // there is an image.
        if ((u.texture || !u.image.pixels.empty()) && u.version == texture.version()) return &u;
        const PixelImage& img = texture.image();
        convert.resize(img.pixels.size());
        bool opaque = true;
        for (size_t i = 0; i < img.pixels.size(); ++i) {
            const uint32_t p = img.pixels[i];
            // Swaps the lowest and third bytes and keeps alpha and green, turning red-lowest
            // pixels into ARGB: 0xFF112233 becomes 0xFF332211.
            convert[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
            opaque = opaque && (p >> 24) == 255;
        }
        // Must be worked out before the new size is stored below, or it would be true every time
        // and a resized image would be written into a texture of the old size.
        const bool sameSize = u.width == img.width && u.height == img.height;
        u.version = texture.version();
        u.width = img.width;
        u.height = img.height;
        if (direct) {
            u.image.AssignStraight(convert.data(), img.width, img.height);
            return &u;
        }
        // With an unchanged size the SDL texture is kept and refilled. The blend mode is set again
        // because the new pixels may have gained or lost transparency.
        if (u.texture && sameSize) {
            SDL_UpdateTexture(u.texture, nullptr, convert.data(), img.width * 4);
            SDL_SetTextureBlendMode(u.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        } else {
            if (u.texture) SDL_DestroyTexture(u.texture);
            u.texture = CreateTexture(convert.data(), img.width, img.height, opaque,
                                      texture.filterMode() == FilterMode::Bilinear);
        }
        return u.texture ? &u : nullptr;
    }

    // Returns the texture's levels, the input SpriteBaker samples from, and rebuilds them when the
    // version differs or nothing has been built yet. Using them marks the entry as fresh for
    // Evict.
    const TextureLevels* Levels(const Texture& texture) {
        LevelsEntry& e = levels[texture.id()];
        e.lastFrame = frame;
        if (e.version != texture.version() || e.levels.levels.empty()) {
            e.levels.Build(texture);
            e.version = texture.version();
        }
        return &e.levels;
    }

    // Decides whether a new look may be baked now. In a realtime frame on the SDL path the first
    // bake passes whatever its size, so even a look larger than the whole budget gets made; later
    // ones must fit what is left.
    bool MayBake(int64_t pixels) {
        // Software drawing has no cheaper way to show a look, so it always bakes.
        if (direct || !realtime || !bakedThisFrame) return true;
        return pixels <= bakeBudget;
    }

    // A look that shows nothing is remembered too, or it would be baked again every frame.
    void StoreEmpty(const BakeKey& key) {
        Variant v;
        v.lastFrame = frame;
        v.empty = true;
        variants.insert_or_assign(key, std::move(v));
    }

    // Turns the image left in the shared baked buffer into a cache entry, so it has to follow a
    // successful Bake directly. Returns null when SDL can't create the texture, and in that case
    // nothing is cached or charged to the budget.
    Variant* Store(const BakeKey& key) {
        Variant v;
        if (direct) {
            v.image.AssignStraight(baked.argb.data(), baked.width, baked.height);
            v.bytes = v.image.Bytes();
        } else {
            v.texture =
                CreateTexture(baked.argb.data(), baked.width, baked.height, baked.opaque, false);
            if (!v.texture) return nullptr;
            v.bytes = baked.argb.size() * 4;
        }
        ++stats.bakes;
        stats.bakedPixels += static_cast<int64_t>(baked.width) * baked.height;
        bakeBudget -= static_cast<int64_t>(baked.width) * baked.height;
        bakedThisFrame = true;
        v.width = baked.width, v.height = baked.height;
        v.offsetX = baked.offsetX, v.offsetY = baked.offsetY;
        v.lastFrame = frame;
        variantBytes += v.bytes;
        return &variants.insert_or_assign(key, std::move(v)).first->second;
    }

    // Carries out a waiting clear. Every direct draw calls this before it touches the frame, and
    // EndFrame does too, so a frame without draws is still cleared.
    void FlushClear() {
        if (!clearPending) return;
        clearPending = false;
        SoftwareRaster::Clear(frameTarget, clearColor);
    }

    // Copies an image unscaled; `src` picks a part of it (all of it when null).
    void Blit(SDL_Texture* t, const SoftwareImage& image, int x, int y, int w, int h,
              const SDL_Rect* src = nullptr) {
        // The clear may be dropped only when the rectangle covers the frame and the image really
        // has w by h pixels from the source corner on. A shorter image would leave old pixels
        // showing at the edge.
        if (direct) {
            const int sx = src ? src->x : 0, sy = src ? src->y : 0;
            // An opaque backdrop over the whole frame makes the clear under it pointless.
            if (clearPending && image.opaque && x <= 0 && y <= 0 && x + w >= frameTarget.width &&
                y + h >= frameTarget.height && image.width - sx >= w && image.height - sy >= h)
                clearPending = false;
            FlushClear();
            SoftwareRaster::Blit(frameTarget, image, x, y, sx, sy, w, h);
            return;
        }
        const SDL_Rect dst{x, y, w, h};
        if (t) SDL_RenderCopy(renderer, t, src, &dst);
    }

    void Fallback(const SpriteDraw& d);
    void Tiled(const SpriteDraw& d, uint32_t tint);
    void Evict();
};

DrawContext::DrawContext(SDL_Renderer* renderer, bool software)
    : impl_(std::make_unique<Impl>(renderer, software)) {}

DrawContext::~DrawContext() {
    ReleaseAll();
}

// The entries hold plain SDL pointers, so the textures are destroyed before the maps are cleared.
// The destructor comes through here as well, which means the context has to go before its
// renderer, which it doesn't own.
void DrawContext::ReleaseAll() {
    for (auto& [id, u] : impl_->uploads)
        if (u.texture) SDL_DestroyTexture(u.texture);
    for (auto& [key, v] : impl_->variants)
        if (v.texture) SDL_DestroyTexture(v.texture);
    impl_->uploads.clear();
    impl_->variants.clear();
    impl_->levels.clear();
    impl_->variantBytes = 0;
}

// The surface is looked at in BeginFrame, so a change takes effect with the next frame. A context
// not made for software ignores it.
void DrawContext::SetSoftwareTarget(SDL_Surface* surface) {
    impl_->target = impl_->software ? surface : nullptr;
}

void DrawContext::BeginFrame(int width, int height, bool realtime) {
    Impl& m = *impl_;
    m.width = width;
    m.height = height;
    m.realtime = realtime;
    ++m.frame;
    // A third of the screen's pixels, but at least 160000: 1920 × 1080 gives 691200, while 640 ×
    // 480 would give 102400 and is raised to the minimum.
    m.bakeBudget = std::max<int64_t>(160000, static_cast<int64_t>(width) * height / 3);
    m.bakedThisFrame = false;
    m.clearPending = false;
    m.stats = {};
    m.camera = nullptr;
    SDL_Surface* t = m.target;
    // Direct drawing writes 32-bit pixels through a plain pointer, so the surface must need no
    // locking, match the frame's size and keep its colours in ARGB order. Anything else goes
    // through the SDL renderer.
    const bool direct = t && !SDL_MUSTLOCK(t) && t->w == width && t->h == height &&
                        (t->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                         t->format->format == SDL_PIXELFORMAT_RGB888);
    if (direct != m.direct) ReleaseAll();  // cached images are kept in one form or the other
    m.direct = direct;
    // SDL gives the pitch in bytes, and the target counts in 32-bit pixels. The pixel pointer is
    // taken anew each frame, since the surface may have been replaced.
    if (direct) m.frameTarget = {static_cast<uint32_t*>(t->pixels), t->pitch / 4, t->w, t->h};
}

void DrawContext::EndFrame() {
    if (impl_->direct) impl_->FlushClear();
    // Evicts before the cache figures are read, so the stats show what is kept for the next frame.
    impl_->Evict();
    impl_->stats.cacheBytes = impl_->variantBytes;
    impl_->stats.cacheEntries = impl_->variants.size();
}

int DrawContext::width() const {
    return impl_->width;
}
int DrawContext::height() const {
    return impl_->height;
}

void DrawContext::Clear(Color c) {
    if (impl_->direct) {
        // Only noted here; the first draw or EndFrame carries it out, unless an opaque image
        // covers the whole frame first.
        impl_->clearPending = true;
        impl_->clearColor =
            0xFF000000u | uint32_t(ToByte(c.r)) << 16 | uint32_t(ToByte(c.g)) << 8 | ToByte(c.b);
        return;
    }
    SDL_SetRenderDrawColor(impl_->renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
    SDL_RenderClear(impl_->renderer);
}

void DrawContext::SetCamera(const Camera* camera, const Affine2& worldToScreen,
                            float pixelsPerUnit) {
    impl_->camera = camera;
    impl_->worldToScreen = worldToScreen;
    impl_->pixelsPerUnit = pixelsPerUnit;
}
const Camera* DrawContext::camera() const {
    return impl_->camera;
}
const Affine2& DrawContext::worldToScreen() const {
    return impl_->worldToScreen;
}
float DrawContext::pixelsPerUnit() const {
    return impl_->pixelsPerUnit;
}
std::vector<Vertex2D>& DrawContext::vertexScratch() {
    return impl_->vertexScratch;
}
std::vector<int>& DrawContext::indexScratch() {
    return impl_->indexScratch;
}
const DrawStats& DrawContext::stats() const {
    return impl_->stats;
}
// Nothing is freed right away; the new limit is applied by Evict at the end of a frame.
void DrawContext::SetCacheBudget(size_t bytes) {
    impl_->budgetBytes = bytes;
}

// Goes from the cheapest way of drawing to the dearest, and each one returns once it has taken the
// sprite. The later branches rely on the earlier tests, such as a positive local size and a finite
// extent on screen.
void DrawContext::DrawSprite(const SpriteDraw& d) {
    Impl& m = *impl_;
    // Below half a step of 1/255 the alpha rounds to byte 0, so nothing would show.
    if (d.tint.a < 0.5f / 255.0f) return;
    if (d.local.width <= 0 || d.local.height <= 0) return;
    const Affine2& M = d.toScreen;
    // Off-screen draws stop here, before any key or mesh is made.
    const Vec2 corners[4] = {M.Apply(d.local.min()), M.Apply({d.local.xMax(), d.local.y}),
                             M.Apply(d.local.max()), M.Apply({d.local.x, d.local.yMax()})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    if (maxX <= 0 || maxY <= 0 || minX >= m.width || minY >= m.height) return;
    // Written as a negated test because a comparison with NaN is false, so a NaN extent returns
    // here instead of reaching the integer conversions.
    if (!(maxX - minX < 1e6f && maxY - minY < 1e6f)) return;  // NaN or absurd scales

    const Texture* tex = d.texture;
    const uint32_t tint = PackTint(d.tint);
    const bool axisAligned = Near(M.b, 0) && Near(M.c, 0);
    const bool plain = d.fillMethod == FillMethod::None && !d.flipX && !d.flipY;
    const Rect fullSource =
        tex ? Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())}
            : Rect{};
    // An empty source rectangle stands for the whole texture.
    const Rect source = (d.source.width > 0 && d.source.height > 0) ? d.source : fullSource;
    ++m.stats.sprites;

    // A solid upright rectangle is a fill, whatever its size or alpha.
    if (!tex && axisAligned && d.fillMethod != FillMethod::Radial360 && !d.flipX && !d.flipY) {
        Rect r = d.local;
        const float amount = Mathf::Clamp01(d.fillAmount);
        // A partial fill keeps the side named by fillOrigin. With width 10 and amount 0.3, origin
        // 1 moves x up by 7 and keeps the last 3 units, and other origins keep the first 3.
        if (d.fillMethod == FillMethod::Horizontal) {
            const float w = r.width * amount;
            if (d.fillOrigin == 1) r.x = r.xMax() - w;
            r.width = w;
        } else if (d.fillMethod == FillMethod::Vertical) {
            const float h = r.height * amount;
            if (d.fillOrigin == 1) r.y = r.yMax() - h;
            r.height = h;
        }
        const Vec2 a = M.Apply(r.min()), b = M.Apply(r.max());
        // Each edge is rounded by itself instead of rounding a width, so two rectangles that share
        // an edge meet without a gap or an overlap. The min and max are needed because the draw
        // matrix normally flips y.
        const int x0 = Round(std::min(a.x, b.x)), x1 = Round(std::max(a.x, b.x));
        const int y0 = Round(std::min(a.y, b.y)), y1 = Round(std::max(a.y, b.y));
        if (x1 <= x0 || y1 <= y0) return;
        if (m.direct) {
            m.FlushClear();
            SoftwareRaster::FillRect(m.frameTarget, x0, y0, x1, y1, d.tint);
            return;
        }
        SDL_SetRenderDrawColor(m.renderer, ToByte(d.tint.r), ToByte(d.tint.g), ToByte(d.tint.b),
                               ToByte(d.tint.a));
        const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRect(m.renderer, &rect);
        return;
    }

    // Drawn at its own size, upright and untinted: the texture itself.
    if (tex && d.mode == SpriteDrawMode::Simple && plain && axisAligned && tint == 0xFFFFFFFFu &&
        d.uv == Rect(0, 0, 1, 1) && source == fullSource &&
        Near(M.a * d.local.width, static_cast<float>(tex->width()), 0.01f) &&
        Near(-M.d * d.local.height, static_cast<float>(tex->height()), 0.01f)) {
        if (Uploaded* u = m.Upload(*tex)) {
            // Local y points up and screen y down, so the image's top left corner is the local
            // corner at x and yMax.
            const Vec2 topLeft = M.Apply({d.local.x, d.local.yMax()});
            m.Blit(u->texture, u->image, Round(topLeft.x), Round(topLeft.y), u->width, u->height);
        }
        return;
    }

    // Upright repeats: one repetition made at screen size, copied as many times as needed.
    if (tex && plain && axisAligned && M.a > 0 && M.d < 0 &&
        (d.mode == SpriteDrawMode::Tiled ||
         (d.mode == SpriteDrawMode::Simple && tex->wrapMode() == TextureWrapMode::Repeat &&
          (std::floor(d.uv.x) != std::ceil(d.uv.xMax()) - 1 ||
           std::floor(d.uv.y) != std::ceil(d.uv.yMax()) - 1)))) {
        // A Simple sprite gets here when its uv range crosses into another repetition: 0.5 to 1.5
        // starts in repetition 0 and ends in 1, while 0 to 1 stays within 0 and is left to the
        // general case.
        m.Tiled(d, tint);
        return;
    }

    // The general case: a cached image of this exact look, copied with its origin snapped to
    // a pixel corner so the same look anywhere on the screen shares one image.
    const Affine2 L = M.Linear();
    BakeKey key;
    key.texture = tex ? tex->id() : 0;
    key.version = tex ? tex->version() : 0;
    key.tint = tint;
    int qi = 0;
    // Stores a value in fixed steps of 1 / scale, so tiny float differences between frames still
    // find the same image. At scale 64 a corner at 10.3 pixels is stored as 659.
    auto put = [&](float v, float scale) {
        key.q[qi++] = static_cast<int32_t>(std::lround(v * scale));
    };
    const Vec2 k0 = L.Apply(d.local.min()), k1 = L.Apply({d.local.xMax(), d.local.y}),
               k2 = L.Apply({d.local.x, d.local.yMax()});
    // Three corners are enough, as the fourth follows from them under an affine transform. They
    // capture scale, rotation and skew together.
    put(k0.x, 64), put(k0.y, 64), put(k1.x, 64), put(k1.y, 64), put(k2.x, 64), put(k2.y, 64);
    put(d.uv.x, 4096), put(d.uv.y, 4096), put(d.uv.width, 4096), put(d.uv.height, 4096);
    put(source.x, 16), put(source.y, 16), put(source.width, 16), put(source.height, 16);
    key.q[qi++] = static_cast<int32_t>(d.mode);
    if (d.mode == SpriteDrawMode::Sliced) {
        put(d.border.left, 16), put(d.border.bottom, 16), put(d.border.right, 16),
            put(d.border.top, 16), put(d.borderScale, 1 << 20);
    } else {
        // Skips the border slots and leaves them zero, so later fields keep their places and a
        // border that isn't used doesn't split the cache.
        qi += 5;
    }
    if (d.mode == SpriteDrawMode::Tiled) {
        put(d.tileSize.x, 4096), put(d.tileSize.y, 4096);
    } else {
        qi += 2;
    }
    key.q[qi++] = static_cast<int32_t>(d.fillMethod);
    key.q[qi++] = d.fillOrigin;
    // Without a fill method the amount has no effect, so it is stored as 1 and sprites that differ
    // only there share an image.
    put(d.fillMethod == FillMethod::None ? 1.0f : Mathf::Clamp01(d.fillAmount), 65536);
    key.q[qi++] = (d.fillClockwise ? 1 : 0) | (d.flipX ? 2 : 0) | (d.flipY ? 4 : 0);

    const Vec2 origin = M.Apply({0, 0});
    const int ox = Round(origin.x), oy = Round(origin.y);
    auto it = m.variants.find(key);
    Variant* v = nullptr;
    if (it != m.variants.end()) {
        v = &it->second;
        v->lastFrame = m.frame;
    } else {
        // The bounding box in pixels with a small margin, worked out before any baking so that the
        // budget can refuse the look cheaply.
        const int64_t estimate = static_cast<int64_t>((maxX - minX + 2) * (maxY - minY + 2));
        if (!m.MayBake(estimate)) {
            m.Fallback(d);
            return;
        }
        m.mesh.Build(d);
        const TextureLevels* levels = tex ? m.Levels(*tex) : nullptr;
        // Tiled drawing repeats whatever the texture's own wrap mode says.
        if (!SpriteBaker::Bake(m.mesh, L, levels, source, UnpackTint(tint), m.baked, 16 << 20,
                               d.mode == SpriteDrawMode::Tiled)) {
            // A bake that fails within the 16 << 20 pixel limit is taken to show nothing and is
            // remembered. Above the limit the size is the likely cause, so nothing is stored.
            if (estimate <= (16 << 20))
                m.StoreEmpty(key);
            else if (!m.direct)
                m.Fallback(d);  // absurdly large: the GPU can still stretch it
            return;
        }
        v = m.Store(key);
        if (!v) return;
    }
    // A remembered empty look ends here without a draw.
    if (!v->empty)
        m.Blit(v->texture, v->image, ox + v->offsetX, oy + v->offsetY, v->width, v->height);
}

// Bakes one repetition at screen scale and copies it cell by cell, clipping the cells at the
// sprite's edges. It relies on the caller having checked for an upright, unflipped and unfilled
// sprite with a texture.
void DrawContext::Impl::Tiled(const SpriteDraw& d, uint32_t tint) {
    const Affine2& M = d.toScreen;
    Rect uv = d.uv;
    if (d.mode == SpriteDrawMode::Tiled)
        uv = {0, 0, d.local.width / d.tileSize.x, d.local.height / d.tileSize.y};
    if (uv.width <= 0 || uv.height <= 0) return;
    // Screen pixels per repetition. A Tiled sprite 5 units wide with tiles 2 wide has 2.5
    // repetitions; at 40 pixels per unit that is 200 / 2.5 = 80 pixels each. A tile size of 0
    // gives infinite repetitions and 0 pixels, which the next test rejects.
    const float pxPerU = M.a * d.local.width / uv.width;
    const float pxPerV = -M.d * d.local.height / uv.height;
    if (pxPerU < 0.25f || pxPerV < 0.25f) return;  // repeats finer than a pixel: nothing useful
    const Texture& tex = *d.texture;
    const Rect source =
        (d.source.width > 0 && d.source.height > 0)
            ? d.source
            : Rect{0, 0, static_cast<float>(tex.width()), static_cast<float>(tex.height())};
    // One extra pixel each way: a repetition may land one pixel wider than average.
    const int tw = static_cast<int>(std::ceil(pxPerU)) + 1;
    // At 33.3 pixels per repetition the cell edges round to 0, 33, 67 and 100, so the second cell
    // is 34 wide and needs more than the average.
    const int th = static_cast<int>(std::ceil(pxPerV)) + 1;
    BakeKey key;
    key.texture = tex.id();
    key.version = tex.version();
    key.tint = tint;
    key.q[0] = static_cast<int32_t>(std::lround(pxPerU * 64));
    key.q[1] = static_cast<int32_t>(std::lround(pxPerV * 64));
    key.q[2] = static_cast<int32_t>(std::lround(source.x * 16));
    key.q[3] = static_cast<int32_t>(std::lround(source.y * 16));
    key.q[4] = static_cast<int32_t>(std::lround(source.width * 16));
    key.q[5] = static_cast<int32_t>(std::lround(source.height * 16));
    // Whole-draw keys have 0 in this slot, so a repetition can't be mistaken for a whole sprite
    // whose other numbers happen to match.
    key.q[kKeyInts - 1] = 1;  // a repetition, not a whole draw
    Variant* v = nullptr;
    auto it = variants.find(key);
    if (it != variants.end()) {
        v = &it->second;
        v->lastFrame = frame;
    } else {
        if (!MayBake(static_cast<int64_t>(tw) * th)) {
            Fallback(d);
            return;
        }
        // Pixel (i, j) of the repetition samples u = (i + 0.5) / pxPerU, v = 1 - (j + 0.5) /
        // pxPerV.
        mesh.Clear();
        // The quad is laid out in pixels with y down, so v starts at 1 on the top row and falls.
        // The extra pixel takes the coordinates past one repetition, which is why Bake is told to
        // wrap.
        mesh.vertices.push_back({{0, 0}, {0, 1}});
        mesh.vertices.push_back({{static_cast<float>(tw), 0}, {tw / pxPerU, 1}});
        mesh.vertices.push_back(
            {{static_cast<float>(tw), static_cast<float>(th)}, {tw / pxPerU, 1 - th / pxPerV}});
        mesh.vertices.push_back({{0, static_cast<float>(th)}, {0, 1 - th / pxPerV}});
        mesh.triangles.push_back({{0, 1, 2}, 0});
        mesh.triangles.push_back({{0, 2, 3}, 0});
        if (!SpriteBaker::Bake(mesh, Affine2{}, Levels(tex), source, UnpackTint(tint), baked,
                               16 << 20, true)) {
            StoreEmpty(key);
            return;
        }
        v = Store(key);
        if (!v) return;
    }
    if (v->empty) return;
    const Vec2 leftBottom = M.Apply(d.local.min());
    // Both X and Y round the position of a repetition boundary from the same start, so
    // neighbouring cells get the very same edge and no seams appear, and errors don't add up along
    // a row.
    auto X = [&](float u) { return Round(leftBottom.x + (u - uv.x) * pxPerU); };
    auto Y = [&](float vv) { return Round(leftBottom.y - (vv - uv.y) * pxPerV); };
    const float u1 = uv.xMax(), v1 = uv.yMax();
    int cells = 0;
    // Walks the whole repetitions that touch the uv range, beginning with the one that contains
    // uv.y. The cell count is an upper bound on the work of a single sprite.
    for (float k = std::floor(uv.y); k < v1 && cells < 4096; k += 1.0f) {
        const float va = std::max(uv.y, k), vb = std::min(v1, k + 1.0f);
        const int top = Y(vb), bottom = Y(va);
        if (bottom <= 0 || top >= height || bottom <= top) continue;
        // A cell cut off at the top starts further down in the image, by the distance from the
        // repetition's own top edge.
        const int srcY = top - Y(k + 1.0f);
        for (float j = std::floor(uv.x); j < u1 && cells < 4096; j += 1.0f, ++cells) {
            const float ua = std::max(uv.x, j), ub = std::min(u1, j + 1.0f);
            const int left = X(ua), right = X(ub);
            if (right <= 0 || left >= width || right <= left) continue;
            // The same for the left side: when uv.x is 0.25 at 40 pixels per repetition, the first
            // cell starts 10 pixels into the image.
            const int srcX = left - X(j);
            // Limits the copy to the pixels the image has left after the skipped part.
            const SDL_Rect src{srcX, srcY, std::min(right - left, v->width - srcX),
                               std::min(bottom - top, v->height - srcY)};
            if (src.w <= 0 || src.h <= 0) continue;
            Blit(v->texture, v->image, left, top, src.w, src.h, &src);
        }
    }
}

// Draws the sprite's mesh as triangles stretched by SDL, without making a baked image. It is
// reached only on the SDL path: direct frames may always bake, and the caller tests for them when
// a look is too large. Nothing is cached but the upload, so a later frame can still bake the look.
void DrawContext::Impl::Fallback(const SpriteDraw& d) {
    ++stats.fallbacks;
    mesh.Build(d);
    if (mesh.Empty()) return;
    SDL_Texture* t = nullptr;
    float texW = 1, texH = 1;
    Rect source;
    if (d.texture) {
        Uploaded* u = Upload(*d.texture);
        if (!u) return;
        t = u->texture;
        texW = static_cast<float>(u->width);
        texH = static_cast<float>(u->height);
        source = (d.source.width > 0 && d.source.height > 0) ? d.source : Rect{0, 0, texW, texH};
    }
    const SDL_Color color{ToByte(d.tint.r), ToByte(d.tint.g), ToByte(d.tint.b), ToByte(d.tint.a)};
    sdlVertices.clear();
    sdlIndices.clear();
    for (const SpriteMeshTriangle& tri : mesh.triangles) {
        // Finds the repetition a triangle lies in from its smallest uv. The small tolerance makes
        // 1.99999 count as 2, so a triangle spanning 2 to 3 is moved to 0 to 1 and not left one
        // repetition off.
        float cu = 1e30f, cv = 1e30f;
        for (uint16_t i : tri.v)
            cu = std::min(cu, mesh.vertices[i].uv.x), cv = std::min(cv, mesh.vertices[i].uv.y);
        // Each triangle stays within one repetition: shift it into [0, 1].
        cu = std::floor(cu + 1e-4f), cv = std::floor(cv + 1e-4f);
        for (uint16_t i : tri.v) {
            const SpriteMeshVertex& mv = mesh.vertices[i];
            const Vec2 p = d.toScreen.Apply(mv.position);
            const float u = Mathf::Clamp01(mv.uv.x - cu), v = Mathf::Clamp01(mv.uv.y - cv);
            // The tint travels as vertex colour, so the upload stays untinted and serves sprites
            // of different tints.
            SDL_Vertex sv{{p.x, p.y}, color, {0, 0}};
            if (t)
                sv.tex_coord = {(source.x + u * source.width) / texW,
                                1.0f - (source.y + v * source.height) / texH};
            // Corners are not shared between triangles, because each triangle is shifted by its
            // own repetition and may need other texture coordinates for the same point.
            sdlIndices.push_back(static_cast<int>(sdlVertices.size()));
            sdlVertices.push_back(sv);
        }
    }
    SDL_RenderGeometry(renderer, t, sdlVertices.data(), static_cast<int>(sdlVertices.size()),
                       sdlIndices.data(), static_cast<int>(sdlIndices.size()));
}

// Draws triangles whose positions are already in screen pixels. Direct frames go to our own loops;
// otherwise the vertices are converted to SDL's layout with colours in bytes.
void DrawContext::DrawTriangles(const Vertex2D* vertices, int vertexCount, const int* indices,
                                int indexCount, bool additive) {
    Impl& m = *impl_;
    if (vertexCount <= 0) return;
    ++m.stats.meshes;
    if (m.direct) {
        m.FlushClear();
        SoftwareRaster::FillTriangles(m.frameTarget, vertices, vertexCount, indices, indexCount,
                                      additive);
        return;
    }
    m.sdlVertices.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex2D& v = vertices[i];
        m.sdlVertices[i] = {
            {v.position.x, v.position.y},
            {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
            {0, 0}};
    }
    if (additive) SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_ADD);
    // Without indices SDL takes the vertices three at a time in order, and the index count has to
    // be 0 to match.
    SDL_RenderGeometry(m.renderer, nullptr, m.sdlVertices.data(), vertexCount, indices,
                       indices ? indexCount : 0);
    // Blending is put back at once, because the solid fills in DrawSprite use the renderer's draw
    // blend mode without setting it.
    if (additive) SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
}

// Drops uploads and levels by age and baked images by budget, the least recently used first.
// Called from EndFrame, when no draw still holds a pointer into the caches.
void DrawContext::Impl::Evict() {
    if (frame % 60 == 0) {
        for (auto it = uploads.begin(); it != uploads.end();) {
            // The check runs every 60 frames, so an upload last used in frame 100 is stale from
            // 701 on and goes in frame 720.
            if (it->second.lastFrame + kStaleFrames < frame) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = uploads.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(levels,
                      [&](const auto& e) { return e.second.lastFrame + kStaleFrames < frame; });
    }
    if (variantBytes <= budgetBytes && variants.size() <= kMaxVariants) return;
    evictScratch.clear();
    // Images used in this frame are left out, even if the cache then stays over its budget;
    // dropping them would mean baking them again in the next frame.
    for (const auto& [key, v] : variants)
        if (v.lastFrame < frame) evictScratch.push_back({v.lastFrame, &key});
    std::sort(evictScratch.begin(), evictScratch.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Goes down to three quarters of the limits, such as 4500 of 6000 entries, so that a full
    // cache doesn't have to sort and evict again each frame.
    const size_t targetBytes = budgetBytes / 4 * 3;
    const size_t targetCount = kMaxVariants / 4 * 3;
    for (const auto& [last, keyPtr] : evictScratch) {
        if (variantBytes <= targetBytes && variants.size() <= targetCount) break;
        // The key pointer leads into the map entry itself, so it must not be read once that entry
        // is erased. Erasing other entries leaves it valid.
        auto it = variants.find(*keyPtr);
        if (it == variants.end()) continue;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        variantBytes -= it->second.bytes;
        variants.erase(it);
    }
}

}  // namespace hexpeg::platform
