/*
 * Turns code points into 8-bit coverage that text drawing can reuse. FontCache reads the two font
 * files once, on first demand, then opens a face for each mix of boldness, size and outline and
 * drops the least recently used one when full. Each FontFace renders a glyph the first time it is
 * asked for, crops it to its inked pixels and packs it into its own growing atlas. Open fonts keep
 * reading from the file bytes held by the cache, so those bytes must outlive every face.
 */
#include "platform/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#ifndef HEXPEG_FONT_DIR
#define HEXPEG_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace hexpeg::platform {

namespace {
constexpr size_t kMaxFaces = 48;

bool ReadFile(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

TTF_Font* AsFont(void* p) {
    return static_cast<TTF_Font*>(p);
}
}  // namespace

FontFace::~FontFace() {
    if (font_) TTF_CloseFont(AsFont(font_));
}

// The result is cached under the requested code point, even when '?' was drawn in its place, so a
// missing glyph is looked up only once. The returned reference survives later insertions, but a
// pointer from atlas() may not, since a new glyph can make the atlas reallocate.
const Glyph& FontFace::GetGlyph(uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    TTF_Font* font = AsFont(font_);
    uint32_t drawn = cp;
    // A newline skips this test so that it stays blank instead of turning into '?'.
    if (cp != '\n' && !TTF_GlyphIsProvided32(font, cp)) drawn = '?';
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, drawn, &minx, &maxx, &miny, &maxy, &advance) == 0)
        g.advance = advance;
    SDL_Surface* s = (drawn == ' ' || drawn == '\n' || drawn == '\t')
                         ? nullptr
                         : TTF_RenderGlyph32_Blended(font, drawn, SDL_Color{255, 255, 255, 255});
    if (s && SDL_LockSurface(s) == 0) {
        // Where the pen and the baseline sit in SDL_ttf's render of one glyph.
        const int penX = std::max(0, -minx) + outline_;
        const int baseY = baseAscent_ + outline_;
        int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
        auto alpha = [&](int x, int y) {
            const uint32_t p = static_cast<const uint32_t*>(
                static_cast<const void*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch))[x];
            return static_cast<uint8_t>(p >> 24);
        };
        // Finds the tight box around non-zero alpha. With no ink x1 stays -1, and the glyph keeps
        // zero size but still has its advance.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (alpha(x, y))
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                    y1 = std::max(y1, y);
        if (x1 >= x0) {
            g.width = x1 - x0 + 1;
            g.height = y1 - y0 + 1;
            g.left = x0 - penX;
            g.top = baseY - y0;
            // Glyphs fill shelves from left to right with a one-pixel gap. At shelfX_ 1000 a glyph
            // 30 wide needs 1031 columns, more than 1024, so it opens a new shelf below the
            // tallest glyph of the current one.
            if (shelfX_ + g.width + 1 > kAtlasWidth) {
                shelfX_ = 0;
                shelfY_ += shelfHeight_ + 1;
                shelfHeight_ = 0;
            }
            g.x = shelfX_;
            g.y = shelfY_;
            shelfX_ += g.width + 1;
            shelfHeight_ = std::max(shelfHeight_, g.height);
            const size_t need = static_cast<size_t>(shelfY_ + shelfHeight_ + 1) * kAtlasWidth;
            // The row width is fixed, so growing only appends rows and earlier glyph positions
            // stay valid. Doubling keeps reallocations rare.
            if (atlas_.size() < need) atlas_.resize(std::max(need, atlas_.size() * 2), 0);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    atlas_[static_cast<size_t>(g.y + y) * kAtlasWidth + g.x + x] =
                        alpha(x0 + x, y0 + y);
        }
        SDL_UnlockSurface(s);
    }
    if (s) SDL_FreeSurface(s);
    return glyphs_.emplace(cp, g).first->second;
}

int FontFace::Kerning(uint32_t previous, uint32_t next) {
    return TTF_GetFontKerningSizeGlyphs32(AsFont(font_), previous, next);
}

FontCache::FontCache() = default;

// Faces must close their fonts before TTF_Quit, and before the font file bytes they read from are
// destroyed.
FontCache::~FontCache() {
    faces_.clear();
    if (ttfInit_) TTF_Quit();
}

FontCache& FontCache::Current() {
    return Engine::Get().Service<FontCache>();
}

// Does its work once: success and failure are both remembered, so a failed load is neither retried
// nor logged again.
bool FontCache::Load() {
    if (loaded_ || failed_) return loaded_;
    if (TTF_Init() != 0) {  // counted: each TTF_Init has its TTF_Quit
        failed_ = true;
    } else {
        ttfInit_ = true;
        const std::string dir = HEXPEG_FONT_DIR;
        failed_ = !ReadFile(dir + "/DejaVuSans.ttf", regular_) ||
                  !ReadFile(dir + "/DejaVuSans-Bold.ttf", bold_);
    }
    if (failed_) Log::Warning("Fonts not found under " HEXPEG_FONT_DIR "; texts are not drawn.");
    loaded_ = !failed_;
    return loaded_;
}

bool FontCache::available() {
    return Load();
}

// The clamped values form the key, so sizes 400 and 500 share one face. The pointer stays owned by
// the cache and dies if a later call evicts that face, so fetch it again instead of storing it.
FontFace* FontCache::GetFace(bool bold, int pixelSize, int outline) {
    if (!Load()) return nullptr;
    const Key key{bold, std::clamp(pixelSize, 1, 400), std::clamp(outline, 0, 32)};
    ++uses_;
    auto it = faces_.find(key);
    if (it != faces_.end()) {
        it->second.lastUse = uses_;
        return it->second.face.get();
    }
    if (faces_.size() >= kMaxFaces) {
        // A linear scan is enough for at most 48 entries; the smallest lastUse marks the face left
        // unused longest.
        auto oldest = std::min_element(
            faces_.begin(), faces_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        faces_.erase(oldest);
    }
    const std::vector<char>& file = bold ? bold_ : regular_;
    auto open = [&] {
        // SDL reads the vector's memory in place, without a copy; the 1 hands the stream to
        // SDL_ttf, which closes it.
        return TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1,
                              key.size);
    };
    TTF_Font* font = open();
    if (!font) return nullptr;
    std::unique_ptr<FontFace> face(new FontFace());
    face->font_ = font;
    face->pixelSize_ = key.size;
    face->outline_ = key.outline;
    // Metrics are taken before the outline is set, so they describe the plain font; GetGlyph adds
    // the outline itself.
    face->baseAscent_ = TTF_FontAscent(font);
    face->ascent_ = TTF_FontAscent(font);
    face->descent_ = -TTF_FontDescent(font);
    face->lineSkip_ = TTF_FontLineSkip(font);
    if (key.outline > 0) TTF_SetFontOutline(font, key.outline);
    FontFace* raw = face.get();
    faces_[key] = Entry{std::move(face), uses_};
    return raw;
}

}  // namespace hexpeg::platform
