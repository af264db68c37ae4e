// FontCache: DejaVu Sans faces by pixel size, with their glyphs rendered once into atlases.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hexpeg::platform {

/// One glyph's coverage in its face's atlas and how it sits on the pen.
struct Glyph {
    int x = 0, y = 0;           ///< top-left corner in the atlas
    int width = 0, height = 0;  ///< coverage size (0 for blanks)
    int left = 0;               ///< from the pen position to the coverage's left edge
    int top = 0;                ///< from the baseline up to the coverage's top edge
    int advance = 0;            ///< pen step, pixels
};

/// A face at one pixel size, boldness and outline width. Glyphs are rendered on first use and
/// kept: a text that changes every frame only composes cached coverage.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int pixelSize() const { return pixelSize_; }
    int ascent() const { return ascent_; }      ///< pixels above the baseline
    int descent() const { return descent_; }    ///< pixels below the baseline (positive)
    int lineSkip() const { return lineSkip_; }  ///< baseline to baseline, pixels
    /// The glyph for a code point ('?' when the font lacks it).
    const Glyph& GetGlyph(uint32_t codepoint);
    /// Extra advance between two code points (usually ≤ 0).
    int Kerning(uint32_t previous, uint32_t next);
    /// 8-bit coverage, atlasWidth() pixels a row.
    const uint8_t* atlas() const { return atlas_.data(); }
    int atlasWidth() const { return kAtlasWidth; }

private:
    friend class FontCache;
    FontFace() = default;
    static constexpr int kAtlasWidth = 1024;

    void* font_ = nullptr;  // TTF_Font
    int pixelSize_ = 0;
    int outline_ = 0;
    int baseAscent_ = 0;  // ascent without the outline, where the baseline sits in a render
    int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

/// Per engine (Engine::Service). Faces past the cache size go least recently used first.
class FontCache {
public:
    /// Fonts load on first use.
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// The running engine's cache.
    static FontCache& Current();

    /// DejaVu Sans (or Sans Bold) at `pixelSize` (clamped to 1..400) with an outline of
    /// `outline` pixels; nullptr (and one warning) when the font files cannot be read.
    FontFace* GetFace(bool bold, int pixelSize, int outline = 0);
    /// Whether the fonts loaded.
    bool available();

private:
    bool Load();

    struct Key {
        bool bold;
        int size;
        int outline;
        bool operator<(const Key& o) const {
            return bold != o.bold   ? bold < o.bold
                   : size != o.size ? size < o.size
                                    : outline < o.outline;
        }
    };
    struct Entry {
        std::unique_ptr<FontFace> face;
        uint64_t lastUse = 0;
    };
    std::map<Key, Entry> faces_;
    std::vector<char> regular_, bold_;  // the font files, read once
    bool loaded_ = false, failed_ = false, ttfInit_ = false;
    uint64_t uses_ = 0;
};

}  // namespace hexpeg::platform
