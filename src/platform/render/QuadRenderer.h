// QuadRenderer: a textured rectangle in the world whose material can scroll (the sky).
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/WorldRenderer.h"

namespace hexpeg::platform {

/// A `size` (world units) rectangle centred on the entity, showing its own material.
class QuadRenderer : public WorldRenderer {
public:
    /// This renderer's own material (edit it freely; nothing else shares it).
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    Vec2 size{1, 1};  ///< world units, before the entity's scale

    /// Draws the material over the rectangle.
    void Render(DrawContext& context) override;

private:
    Material material_;
};

}  // namespace hexpeg::platform
