/*
 * Makes immutable sprites: both factories lead to the constructor, which swaps unusable arguments
 * for usable ones, so a finished sprite has a texture, a positive density for size() to divide by
 * and, where rect was empty, the whole texture's area.
 */
#include "platform/render/Sprite.h"

#include <utility>

namespace hexpeg::platform {

Sprite::Sprite(std::string name, TexturePtr texture, Vec2 pivot, float ppu, Rect rect,
               SpriteBorder border)
    : name_(std::move(name)),
      texture_(std::move(texture)),
      pivot_(pivot),
      pixelsPerUnit_(ppu > 0.0f ? ppu : 100.0f),
      rect_(rect),
      border_(border) {
    // Has to come before the rect test, which reads the texture's size.
    if (!texture_) texture_ = Texture::Create(1, 1);
    if (rect_.width <= 0 || rect_.height <= 0)
        rect_ = {0, 0, static_cast<float>(texture_->width()),
                 static_cast<float>(texture_->height())};
}

std::shared_ptr<const Sprite> Sprite::Create(std::string name, TexturePtr texture, Vec2 pivot,
                                             float pixelsPerUnit, Rect rect, SpriteBorder border) {
    return std::make_shared<const Sprite>(std::move(name), std::move(texture), pivot, pixelsPerUnit,
                                          rect, border);
}

std::shared_ptr<const Sprite> Sprite::FromImage(std::string name, PixelImage image, Vec2 pivot,
                                                float pixelsPerUnit, SpriteBorder border) {
    auto texture = Texture::FromImage(std::move(image));
    // Copied while name still holds its text; the next statement moves it away.
    texture->name = name;
    return Create(std::move(name), std::move(texture), pivot, pixelsPerUnit, {}, border);
}

}  // namespace hexpeg::platform
