// Sprite: a named piece of a texture with a pivot and a pixel density.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace hexpeg::platform {

/// 9-slice borders in texels: the corners keep their size, the edges stretch one way.
struct SpriteBorder {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;  ///< texels
    /// No border at all.
    constexpr bool IsZero() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    /// Exact comparison.
    constexpr bool operator==(const SpriteBorder&) const = default;
};

/// Immutable once made; shared by every renderer that shows it.
class Sprite {
public:
    /// A sprite over `rect` (texels from the texture's bottom left; an empty rect means the
    /// whole texture). `pivot` is where the entity's origin sits: (0, 0) bottom left,
    /// (1, 1) top right. World size = rect size / pixelsPerUnit.
    static std::shared_ptr<const Sprite> Create(std::string name, TexturePtr texture,
                                                Vec2 pivot = {0.5f, 0.5f},
                                                float pixelsPerUnit = 100.0f, Rect rect = {},
                                                SpriteBorder border = {});
    /// The same over a new texture made from `image` (bilinear, clamped).
    static std::shared_ptr<const Sprite> FromImage(std::string name, PixelImage image,
                                                   Vec2 pivot = {0.5f, 0.5f},
                                                   float pixelsPerUnit = 100.0f,
                                                   SpriteBorder border = {});

    const std::string& name() const { return name_; }       ///< for logs and tests
    const TexturePtr& texture() const { return texture_; }  ///< never null
    /// Texels of the texture, from its bottom left.
    Rect rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }                   ///< 0..1, y up
    float pixelsPerUnit() const { return pixelsPerUnit_; }  ///< texels per world unit
    SpriteBorder border() const { return border_; }         ///< 9-slice borders
    /// Size in world units.
    Vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

    /// Use Create; public for make_shared.
    Sprite(std::string name, TexturePtr texture, Vec2 pivot, float ppu, Rect rect,
           SpriteBorder border);

private:
    std::string name_;
    TexturePtr texture_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    Rect rect_;
    SpriteBorder border_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace hexpeg::platform
