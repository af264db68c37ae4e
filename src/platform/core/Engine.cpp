#include "platform/core/Engine.h"

#include <cassert>

namespace hexpeg::platform {

namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine() : scenes_(std::make_unique<SceneManager::State>()) {
    assert(!gCurrent && "only one Engine may run at a time");
    gCurrent = this;
    Random::SetSeed(0);  // 0: draw a fresh seed from the system
}

Engine::~Engine() {
    // Components' OnDestroy may still call routines and services: scenes go first.
    scenes_.reset();
    while (!shutdownHooks_.empty()) {
        auto hook = std::move(shutdownHooks_.back());
        shutdownHooks_.pop_back();
        hook();
    }
    services_.clear();
    while (!serviceOrder_.empty())
        serviceOrder_.pop_back();
    gCurrent = nullptr;
}

Engine& Engine::Get() {
    assert(gCurrent && "no Engine is running");
    return *gCurrent;
}

bool Engine::Exists() {
    return gCurrent != nullptr;
}

void Engine::EndFrame() {
    lifecycle_.RunDestructions(clock_.time);
    SceneManager::ApplyPending();
    // A load may have queued more destructions (the old scenes' entities are torn down at once,
    // but anything they queued while going must not linger).
    lifecycle_.RunDestructions(clock_.time);
}

}  // namespace hexpeg::platform
