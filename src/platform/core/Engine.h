// Engine: the state of one running engine (scenes, clock, services).
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"

namespace hexpeg::platform {

/// One per process at a time; Application owns it. The static facades (SceneManager, Time,
/// Random, Input, ...) read the current one. The floors above core keep their per-engine
/// state here as services (the scheduler, the render registry, the sound system, ...), which
/// the engine holds without knowing their types.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine; asserts there is one.
    static Engine& Get();
    static bool Exists();

    Clock& clock() { return clock_; }
    Lifecycle& lifecycle() { return lifecycle_; }
    SceneManager::State& scenes() { return *scenes_; }
    Random::State& random() { return random_; }

    /// A per-engine service of type T, made on first use and destroyed with the engine (after
    /// the scenes, in reverse order of creation).
    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return *static_cast<T*>(it->second.get());
        auto holder = std::make_shared<T>();
        T& ref = *holder;
        services_.emplace(std::type_index(typeid(T)), holder);
        serviceOrder_.push_back(holder);
        return ref;
    }

    /// Runs `hook` as the engine shuts down, once the scenes are gone and before any service
    /// is destroyed (latest first): a service lets go there of what others' services hold.
    void OnShutdown(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }

    /// True while Application runs a frame: structural changes (a scene load) wait for its end.
    bool inFrame = false;

    /// Frame step 11 for scenes: destroyed entities go, finished loads take effect.
    void EndFrame();

private:
    Clock clock_;
    Random::State random_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
    std::vector<std::function<void()>> shutdownHooks_;
    Lifecycle lifecycle_;
    std::unique_ptr<SceneManager::State> scenes_;  // last: destroyed first, while all else lives
};

}  // namespace hexpeg::platform
