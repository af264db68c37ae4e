/*
 * Keeps non-owning lists of what is showing, one for each kind of object. A world renderer stores
 * its own slot in registryIndex_, so joining and leaving need no search. Cameras and overlays are
 * searched for instead, and keep their registration order.
 */
#include "platform/render/RenderRegistry.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/WorldRenderer.h"

namespace hexpeg::platform {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveKeepingOrder(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}
}  // namespace

RenderRegistry& RenderRegistry::Current() {
    return Engine::Get().Service<RenderRegistry>();
}

void RenderRegistry::Add(WorldRenderer& renderer) {
    // A negative index marks a renderer that is not in the list.
    if (renderer.registryIndex_ >= 0) return;
    renderer.registryIndex_ = static_cast<int>(world_.size());
    world_.push_back(&renderer);
}

void RenderRegistry::Remove(WorldRenderer& renderer) {
    const int i = renderer.registryIndex_;
    if (i < 0 || i >= static_cast<int>(world_.size()) || world_[i] != &renderer) return;
    // Order does not matter here: every frame sorts what it draws.
    world_[i] = world_.back();
    // The moved renderer must learn its new slot. If the last one is leaving, it is moved onto
    // itself, so its index is set to -1 only afterwards.
    world_[i]->registryIndex_ = i;
    world_.pop_back();
    renderer.registryIndex_ = -1;
}

void RenderRegistry::Add(Camera& camera) {
    AddOnce(cameras_, &camera);
}
void RenderRegistry::Remove(Camera& camera) {
    RemoveKeepingOrder(cameras_, &camera);
}
void RenderRegistry::Add(ScreenOverlay& overlay) {
    AddOnce(overlays_, &overlay);
}
void RenderRegistry::Remove(ScreenOverlay& overlay) {
    RemoveKeepingOrder(overlays_, &overlay);
}

}  // namespace hexpeg::platform
