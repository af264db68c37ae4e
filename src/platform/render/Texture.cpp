/*
 * Holds an image on the CPU side with its sampling settings, a unique id and a version that
 * setting changes raise. Pixels may be deferred: Deferred stores a callback and the declared size,
 * and the first pixel access runs Make. Width and height stay at least 1 throughout.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace hexpeg::platform {

namespace {
// Atomic, so textures constructed on different threads still get distinct ids.
std::atomic<uint64_t> gNextTextureId{1};

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}
}  // namespace

Texture::Texture(int width, int height, TextureWrapMode wrap, FilterMode filter)
    : image_(std::max(width, 1), std::max(height, 1)),
      width_(image_.width),
      height_(image_.height),
      wrap_(wrap),
      filter_(filter),
      id_(gNextTextureId++) {}

Texture::Texture(PixelImage image, TextureWrapMode wrap, FilterMode filter)
    : image_(std::move(image)), wrap_(wrap), filter_(filter), id_(gNextTextureId++) {
    if (image_.Empty()) image_ = PixelImage(1, 1);
    width_ = image_.width;
    height_ = image_.height;
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::function<PixelImage()> make,
                                           TextureWrapMode wrap, FilterMode filter) {
    auto texture = std::make_shared<Texture>(PixelImage(), wrap, filter);
    // The constructor swaps an empty image for a 1x1 one; this drops it again until Make runs.
    texture->image_ = PixelImage();
    texture->width_ = std::max(width, 1);
    texture->height_ = std::max(height, 1);
    texture->make_ = std::move(make);
    return texture;
}

void Texture::Make() const {
    // The callback is taken out before it runs, so it runs once and its captures are released when
    // Make returns.
    const auto make = std::move(make_);
    make_ = nullptr;
    image_ = make ? make() : PixelImage();
    // Sprites were cut from the declared size; other pixels would misplace them.
    if (image_.width != width_ || image_.height != height_) image_ = PixelImage(width_, height_);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureWrapMode wrap,
                                         FilterMode filter) {
    return std::make_shared<Texture>(width, height, wrap, filter);
}

std::shared_ptr<Texture> Texture::FromImage(PixelImage image, TextureWrapMode wrap,
                                            FilterMode filter) {
    return std::make_shared<Texture>(std::move(image), wrap, filter);
}

void Texture::SetWrapMode(TextureWrapMode wrap) {
    // Setting the same mode again leaves the version untouched.
    if (wrap == wrap_) return;
    wrap_ = wrap;
    ++version_;
}

void Texture::SetFilterMode(FilterMode filter) {
    if (filter == filter_) return;
    filter_ = filter;
    ++version_;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (make_) Make();
    // Callers count y from the bottom while rows are stored from the top: with height 4, y = 0 is
    // row 3.
    image_.Set(x, image_.height - 1 - y,
               PixelImage::Pack(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)));
}

Color Texture::GetPixel(int x, int y) const {
    if (make_) Make();
    const uint32_t p = image_.At(x, image_.height - 1 - y);
    return {PixelImage::Red(p) / 255.0f, PixelImage::Green(p) / 255.0f,
            PixelImage::Blue(p) / 255.0f, PixelImage::Alpha(p) / 255.0f};
}

void Texture::SetImage(PixelImage image) {
    // Drops a pending callback, which would otherwise overwrite this image on the next pixel
    // access.
    make_ = nullptr;
    image_ = image.Empty() ? PixelImage(1, 1) : std::move(image);
    width_ = image_.width;
    height_ = image_.height;
}

}  // namespace hexpeg::platform
