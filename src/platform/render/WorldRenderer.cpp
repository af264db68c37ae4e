/*
 * Ties a renderer's lifetime to the registry that cameras draw from: a creation number when it is
 * made, membership from OnEnable to OnDisable.
 */
#include "platform/render/WorldRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawContext.h"
#include "platform/render/RenderRegistry.h"

namespace hexpeg::platform {

WorldRenderer::WorldRenderer()
    : creationOrder_(Engine::Exists() ? RenderRegistry::Current().NextCreationOrder() : 0) {}

WorldRenderer::~WorldRenderer() {
    // A renderer destroyed while registered must leave here, or the registry would still refer to
    // it; the index is -1 until it joins.
    if (registryIndex_ >= 0 && Engine::Exists()) RenderRegistry::Current().Remove(*this);
}

void WorldRenderer::OnEnable() {
    RenderRegistry::Current().Add(*this);
}

void WorldRenderer::OnDisable() {
    RenderRegistry::Current().Remove(*this);
}

Affine2 WorldRenderer::EntityToScreen(const DrawContext& context) const {
    const Transform& t = transform();
    const Vec3 p = t.position();
    const Vec3 s = t.lossyScale();
    return context.worldToScreen() * Affine2::TRS(p.xy(), t.eulerAngles().z, {s.x, s.y});
}

}  // namespace hexpeg::platform
