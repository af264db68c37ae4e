// WorldRenderer: base of everything a camera draws in the world (sprites, lines, text, ...).
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/render/Affine2.h"

namespace hexpeg::platform {

class DrawContext;

/// Drawn by each camera whose culling mask holds the entity's layer, ordered by
/// `sortingOrder`, then farther (larger z) first, then older first.
class WorldRenderer : public Component {
public:
    /// Takes the next creation order.
    WorldRenderer();
    ~WorldRenderer() override;

    /// Drawing order: higher draws over lower.
    int sortingOrder = 0;

    /// Draws into the current camera's view (DrawContext::worldToScreen).
    virtual void Render(DrawContext& context) = 0;
    /// When the renderer was made: the last tie-breaker of the drawing order.
    uint64_t creationOrder() const { return creationOrder_; }

    /// Joins and leaves what the cameras draw.
    void OnEnable() final;
    void OnDisable() final;

protected:
    /// The entity's local space (its world position, z rotation and scale) to screen pixels.
    Affine2 EntityToScreen(const DrawContext& context) const;

private:
    friend class RenderRegistry;
    uint64_t creationOrder_;
    int registryIndex_ = -1;
};

}  // namespace hexpeg::platform
