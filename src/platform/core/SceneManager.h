// SceneManager: scenes registered by name, loaded synchronously or over frames.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace hexpeg::platform {

/// Progress of an asynchronous load or unload; isDone turns true on a later frame.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    /// False when the operation could not start (an unknown scene name); it is done at once.
    bool succeeded() const { return ok_; }

private:
    friend class SceneManager;
    bool done_ = false;
    bool ok_ = true;
};

/// Static entry points over the running engine's scene state.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    /// Registers a scene under a name; the builder fills a fresh scene each time it loads.
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    /// Replaces every loaded scene (don't-destroy-on-load entities survive) with a new copy of
    /// the named one: now between frames, at the end of the current frame during one. An
    /// unknown name logs an error and changes nothing; returns false.
    static bool LoadScene(const std::string& name);
    /// The same, taking effect at the end of this frame; isDone on the next frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// Unloads every loaded scene of that name at the end of this frame.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    /// An empty scene added beside the loaded ones; localPhysics marks its own physics world.
    static Scene& CreateScene(const std::string& name, bool localPhysics = false);
    /// Moves a root entity (with its subtree) into another loaded scene.
    static void MoveEntityToScene(Entity& entity, Scene& scene);
    /// Keeps the root entity (and its subtree) alive across scene loads.
    static void DontDestroyOnLoad(Entity& entity);

    static Scene* GetActiveScene();
    static void SetActiveScene(Scene& scene);
    /// The loaded scene with this name (the first one), or nullptr.
    static Scene* GetSceneByName(const std::string& name);
    /// Every loaded scene, the don't-destroy-on-load one last.
    static std::vector<Scene*> LoadedScenes();
    static int sceneCount();

    /// The engine's scene state; one per running engine.
    struct State;

private:
    friend class Engine;
    static State& S();
    // Frame step 11: finished loads and unloads take effect.
    static void ApplyPending();
    static Scene& AddScene(const std::string& name, bool localPhysics);
    static void UnloadNow(Scene& scene);
    static void ReplaceAll(const std::string& name);
};

struct SceneManager::State {
    struct PendingOp {
        enum class Kind { Load, Unload } kind;
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        bool applied = false;
    };
    std::map<std::string, Builder> builders;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> dontDestroy;
    Scene* active = nullptr;
    int nextHandle = 1;
    std::vector<PendingOp> pending;
    ~State();
};

}  // namespace hexpeg::platform
