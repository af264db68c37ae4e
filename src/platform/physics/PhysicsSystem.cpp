#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Fnv.h"
#include "platform/physics/PhysicsWorld.h"

namespace hexpeg::platform {

PhysicsSystem::PhysicsSystem() {
    masks.fill(0xFFFFFFFFu);
}

PhysicsSystem& PhysicsSystem::Get() {
    return Engine::Get().Service<PhysicsSystem>();
}

void PhysicsSystem::AddWorld(PhysicsWorld& world) {
    worlds_.push_back(&world);
}

void PhysicsSystem::RemoveWorld(PhysicsWorld& world) {
    worlds_.erase(std::remove(worlds_.begin(), worlds_.end(), &world), worlds_.end());
}

uint64_t PhysicsSystem::RootsFingerprint() const {
    // Moving a root into another scene changes both scenes' root lists; an entity moved deeper
    // (SetParent across scenes) bumps its transform version and its own world notices that.
    uint64_t h = Fnv::kOffset;
    auto mix = [&h](uint64_t v) { h = Fnv::Word(h, v); };
    auto scene = [&](const Scene& s) {
        const auto& roots = s.rootEntities();
        mix(reinterpret_cast<uintptr_t>(&s));
        mix(roots.size());
        if (!roots.empty()) {
            mix(reinterpret_cast<uintptr_t>(roots.front().get()));
            mix(reinterpret_cast<uintptr_t>(roots.back().get()));
        }
    };
    const SceneManager::State& state = Engine::Get().scenes();
    for (const auto& s : state.scenes)
        scene(*s);
    if (state.dontDestroy) scene(*state.dontDestroy);
    return h;
}

void PhysicsSystem::SyncMembership() {
    const uint64_t fingerprint = RootsFingerprint();
    if (fingerprint == rootsFingerprint_) return;
    rootsFingerprint_ = fingerprint;
    // Index loop: a world that receives its first collider joins the list meanwhile.
    for (std::size_t i = 0; i < worlds_.size(); ++i)
        worlds_[i]->MigrateMoved();
}

}  // namespace hexpeg::platform
