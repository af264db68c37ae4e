#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace hexpeg::platform {

namespace {
std::atomic<uint64_t> gNextTextureId{1};

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}
}  // namespace

Texture::Texture(int width, int height, TextureWrapMode wrap, FilterMode filter)
    : image_(std::max(width, 1), std::max(height, 1)),
      wrap_(wrap),
      filter_(filter),
      id_(gNextTextureId++) {}

Texture::Texture(PixelImage image, TextureWrapMode wrap, FilterMode filter)
    : image_(std::move(image)), wrap_(wrap), filter_(filter), id_(gNextTextureId++) {
    if (image_.Empty()) image_ = PixelImage(1, 1);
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
    image_.Set(x, image_.height - 1 - y,
               PixelImage::Pack(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)));
}

Color Texture::GetPixel(int x, int y) const {
    const uint32_t p = image_.At(x, image_.height - 1 - y);
    return {PixelImage::Red(p) / 255.0f, PixelImage::Green(p) / 255.0f,
            PixelImage::Blue(p) / 255.0f, PixelImage::Alpha(p) / 255.0f};
}

void Texture::SetImage(PixelImage image) {
    image_ = image.Empty() ? PixelImage(1, 1) : std::move(image);
}

}  // namespace hexpeg::platform
