/*
 * Draws the material's texture, tinted with its colour, on a rectangle centred on the entity;
 * changing the material's offset scrolls the picture, since it becomes the uv origin.
 */
#include "platform/render/QuadRenderer.h"

#include "platform/render/DrawContext.h"

namespace hexpeg::platform {

void QuadRenderer::Render(DrawContext& context) {
    SpriteDraw d;
    d.texture = material_.mainTexture.get();
    d.local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    d.toScreen = EntityToScreen(context);
    d.tint = material_.color;
    d.uv = {material_.mainTextureOffset.x, material_.mainTextureOffset.y,
            material_.mainTextureScale.x, material_.mainTextureScale.y};
    context.DrawSprite(d);
}

}  // namespace hexpeg::platform
