// Material: a texture with an offset and a tiling, as a quad renderer shows it.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace hexpeg::platform {

/// The texture shows over [offset, offset + scale] of its own uv space; with a repeating
/// texture, moving the offset scrolls it seamlessly.
struct Material {
    TexturePtr mainTexture;        ///< null: a plain rectangle of `color`
    Vec2 mainTextureOffset{0, 0};  ///< in repetitions of the texture
    Vec2 mainTextureScale{1, 1};   ///< repetitions across the quad
    Color color = Color::White();  ///< tint and alpha
};

}  // namespace hexpeg::platform
