// RawImage: a texture in a UI rectangle, showing any part of it (scrolling backgrounds).
#pragma once

#include "platform/render/Rect.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace hexpeg::platform {

/// Shows `uvRect` of the texture (y up, 0..1 is the whole texture) stretched over the
/// rectangle. With a repeating texture, moving uvRect scrolls it seamlessly; with a clamped
/// one the edge texels stretch. Without a texture it is a plain rectangle of its colour.
class RawImage : public Graphic {
public:
    TexturePtr texture;       ///< null: a plain rectangle
    Rect uvRect{0, 0, 1, 1};  ///< the part of the texture shown

    /// Draws the texture into the element's rectangle.
    void DrawUI(DrawContext& context, const UINode& node) override;
};

}  // namespace hexpeg::platform
