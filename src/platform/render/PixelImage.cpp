/*
 * Reads, writes and blends packed pixels with bounds checks, and moves whole images to and from
 * PNG through SDL surfaces. Colours stay in straight alpha throughout, which is why Blend divides
 * by the resulting alpha. Both PNG functions rely on SDL's ABGR8888 having the same layout as
 * Pack.
 */
#include "platform/render/PixelImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace hexpeg::platform {

// Members initialise in declaration order, so the vector is sized from the clamped width and
// height: a negative side gives 0 pixels, not a huge size.
PixelImage::PixelImage(int w, int h, uint32_t fill)
    : width(w > 0 ? w : 0),
      height(h > 0 ? h : 0),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

uint32_t PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void PixelImage::Set(int x, int y, uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = rgba;
}

void PixelImage::Blend(int x, int y, uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t& dst =
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    const float sa = Alpha(rgba) / 255.0f;
    if (sa <= 0.0f) return;
    const float da = Alpha(dst) / 255.0f;
    // Above 0 because sa is, so the division in channel is defined. White at alpha 128 over opaque
    // black gives sa 0.502, oa 1 and channels of 128.
    const float oa = sa + da * (1.0f - sa);
    auto channel = [&](uint8_t s, uint8_t d) {
        const float v = (s * sa + d * da * (1.0f - sa)) / oa;
        return static_cast<uint8_t>(v + 0.5f);
    };
    dst = Pack(channel(Red(rgba), Red(dst)), channel(Green(rgba), Green(dst)),
               channel(Blue(rgba), Blue(dst)), static_cast<uint8_t>(oa * 255.0f + 0.5f));
}

bool SavePng(const PixelImage& image, const std::string& path) {
    // SDL reads width × 4 bytes for each row straight from the vector, so a vector shorter than
    // the stated size would be read past its end.
    if (image.Empty() ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return false;
    // ABGR8888 is a packed format: A in the top byte, R in the bottom one, as our uint32_t.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    // Frees only the surface header; the pixels still belong to the image.
    SDL_FreeSurface(surface);
    return ok;
}

bool LoadPng(const std::string& path, PixelImage& out) {
    // Emptied first, so each failure return below leaves it empty.
    out = PixelImage();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    PixelImage image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Packed 32-bit pixels: copying whole words keeps the packing on any byte order.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        // Row by row, because the surface's pitch may be wider than the pixels of a row.
        std::memcpy(&image.pixels[static_cast<size_t>(y) * static_cast<size_t>(rgba->w)], row,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out = std::move(image);
    return true;
}

}  // namespace hexpeg::platform
