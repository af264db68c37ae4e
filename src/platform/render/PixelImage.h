// A plain RGBA8 image in memory: what generated art, screenshots and tests pass around.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hexpeg::platform {

/// Straight (not premultiplied) alpha, row 0 at the top. Each pixel is packed as
/// R | G << 8 | B << 16 | A << 24, so in memory on a little-endian machine the bytes read R, G, B,
/// A.
struct PixelImage {
    int width = 0;                 ///< pixels
    int height = 0;                ///< pixels
    std::vector<uint32_t> pixels;  ///< width × height, row by row from the top

    PixelImage() = default;
    /// An image of the given size filled with one packed colour (transparent black by default).
    PixelImage(int w, int h, uint32_t fill = 0);

    /// True when the image holds no pixel.
    bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    /// The packed pixel at (x, y); 0 (transparent) outside the image.
    uint32_t At(int x, int y) const;
    /// Writes a packed pixel; writes outside the image are ignored.
    void Set(int x, int y, uint32_t rgba);
    /// Draws a packed straight-alpha colour over the pixel at (x, y) ("over" compositing).
    void Blend(int x, int y, uint32_t rgba);
    /// Alpha (0..255) of the pixel at (x, y); 0 outside.
    uint8_t AlphaAt(int x, int y) const { return static_cast<uint8_t>(At(x, y) >> 24); }

    /// Packs four 0..255 channels.
    static constexpr uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }
    static constexpr uint8_t Red(uint32_t p) { return uint8_t(p); }  ///< channel of a packed pixel
    static constexpr uint8_t Green(uint32_t p) {
        return uint8_t(p >> 8);
    }  ///< channel of a packed pixel
    static constexpr uint8_t Blue(uint32_t p) {
        return uint8_t(p >> 16);
    }  ///< channel of a packed pixel
    static constexpr uint8_t Alpha(uint32_t p) {
        return uint8_t(p >> 24);
    }  ///< channel of a packed pixel
};

/// Writes the image as a PNG file. Returns false (and writes nothing useful) on an empty image
/// or when the file cannot be written.
bool SavePng(const PixelImage& image, const std::string& path);

/// Reads a PNG (or any format SDL_image knows) into straight-alpha RGBA8. Returns false and
/// leaves `out` empty when the file cannot be read.
bool LoadPng(const std::string& path, PixelImage& out);

}  // namespace hexpeg::platform
