// Texture: pixels that sprites, images and materials draw from (generated or from art).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/PixelImage.h"

namespace hexpeg::platform {

/// What sampling does outside [0, 1].
enum class TextureWrapMode { Clamp, Repeat };
/// How texels are blended when drawn larger or smaller than they are.
enum class FilterMode { Point, Bilinear };

/// Straight-alpha RGBA8 pixels plus how to sample them. Renderers upload it lazily and keep
/// their copy until `version()` changes, so pixel edits show only after Apply().
class Texture {
public:
    /// A transparent texture of width × height pixels (at least 1 × 1).
    Texture(int width, int height, TextureWrapMode wrap = TextureWrapMode::Clamp,
            FilterMode filter = FilterMode::Bilinear);
    /// A texture over an existing image (rows top first).
    explicit Texture(PixelImage image, TextureWrapMode wrap = TextureWrapMode::Clamp,
                     FilterMode filter = FilterMode::Bilinear);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height,
                                           TextureWrapMode wrap = TextureWrapMode::Clamp,
                                           FilterMode filter = FilterMode::Bilinear);
    static std::shared_ptr<Texture> FromImage(PixelImage image,
                                              TextureWrapMode wrap = TextureWrapMode::Clamp,
                                              FilterMode filter = FilterMode::Bilinear);
    /// A width × height texture whose pixels `make` draws on their first use (a draw, a read
    /// or an edit), once: a run that never draws it never pays for them. An image of another
    /// size than declared becomes a transparent one of the declared size, which its sprites
    /// were cut from.
    static std::shared_ptr<Texture> Deferred(int width, int height,
                                             std::function<PixelImage()> make,
                                             TextureWrapMode wrap = TextureWrapMode::Clamp,
                                             FilterMode filter = FilterMode::Bilinear);

    int width() const { return width_; }    ///< texels
    int height() const { return height_; }  ///< texels
    /// Whether the pixels exist yet (false for a deferred texture until its first use).
    bool made() const { return !make_; }
    TextureWrapMode wrapMode() const { return wrap_; }  ///< Clamp by default
    /// Takes effect at the next draw (no Apply needed).
    void SetWrapMode(TextureWrapMode wrap);
    FilterMode filterMode() const { return filter_; }  ///< Bilinear by default
    /// Takes effect at the next draw (no Apply needed).
    void SetFilterMode(FilterMode filter);

    /// The pixel at (x, y) counted from the BOTTOM-left corner (the texture's row order: row 0
    /// is the bottom). Writes outside the texture are ignored; visible after Apply().
    void SetPixel(int x, int y, Color color);
    /// The pixel at (x, y) from the bottom left; transparent black outside.
    Color GetPixel(int x, int y) const;
    /// Replaces every pixel (and possibly the size); visible after Apply().
    void SetImage(PixelImage image);
    /// The pixels, rows top first.
    const PixelImage& image() const {
        if (make_) Make();
        return image_;
    }
    /// Publishes pixel edits to every renderer (they re-upload on their next draw).
    void Apply() { ++version_; }

    /// Unique for the life of the process; caches key on (id, version).
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

    std::string name;  ///< for logs and tests

private:
    void Make() const;

    mutable PixelImage image_;
    mutable std::function<PixelImage()> make_;  // until the pixels are made
    int width_ = 1, height_ = 1;
    TextureWrapMode wrap_;
    FilterMode filter_;
    uint64_t id_;
    uint32_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace hexpeg::platform
