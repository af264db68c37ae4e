// RenderRegistry: the cameras, world renderers and screen overlays that are showing now.
#pragma once

#include <cstdint>
#include <vector>

namespace hexpeg::platform {

class Camera;
class DrawContext;
class WorldRenderer;

/// Something drawn over every camera's world, in screen pixels (the UI canvases).
class ScreenOverlay {
public:
    /// Overlays leave the registry themselves.
    virtual ~ScreenOverlay() = default;
    /// Draws the overlay; called once a frame after the world.
    virtual void RenderOverlay(DrawContext& context) = 0;
    /// Lower orders draw first; ties go by registration.
    virtual int overlayOrder() const = 0;
};

/// Per engine. Components join while they are enabled on an active entity, so a frame visits
/// only what shows.
class RenderRegistry {
public:
    /// The running engine's registry.
    static RenderRegistry& Current();

    /// Joining twice or leaving unjoined does nothing.
    void Add(WorldRenderer& renderer);
    void Remove(WorldRenderer& renderer);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(ScreenOverlay& overlay);
    void Remove(ScreenOverlay& overlay);

    /// What is showing now (in no particular order for the world renderers).
    const std::vector<WorldRenderer*>& worldRenderers() const { return world_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<ScreenOverlay*>& overlays() const { return overlays_; }

    /// A fresh, increasing number: the stable order of things made one after another.
    uint64_t NextCreationOrder() { return ++creation_; }

private:
    std::vector<WorldRenderer*> world_;
    std::vector<Camera*> cameras_;
    std::vector<ScreenOverlay*> overlays_;
    uint64_t creation_ = 0;
};

}  // namespace hexpeg::platform
