/*
 * Keeps the loaded scenes in a list inside the engine's state and swaps them by name. A plain load
 * between frames runs at once, while loads during a frame and asynchronous requests join a pending
 * queue that ApplyPending drains in order. Replacing destroys the listed scenes, then creates the
 * new one, makes it active and runs its builder. Entities kept across loads sit in a separate
 * scene outside that list, so replacement does not reach them.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hexpeg::platform {

// Without this body the members would go in reverse order of declaration, which puts dontDestroy
// ahead of scenes.
SceneManager::State::~State() {
    // Loaded scenes first, then the survivors; each tears its entities down.
    while (!scenes.empty())
        scenes.pop_back();
    dontDestroy.reset();
}

SceneManager::State& SceneManager::S() {
    return Engine::Get().scenes();
}

void SceneManager::Register(const std::string& name, Builder builder) {
    S().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return S().builders.count(name) > 0;
}

Scene& SceneManager::AddScene(const std::string& name, bool localPhysics) {
    State& s = S();
    // Handles only count up, so a stored handle does not come to mean a later scene. The returned
    // reference stays valid as the vector grows, since the scene itself lives on the heap.
    s.scenes.push_back(std::make_unique<Scene>(name, s.nextHandle++, localPhysics));
    return *s.scenes.back();
}

void SceneManager::UnloadNow(Scene& scene) {
    State& s = S();
    auto it =
        std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == &scene; });
    if (it == s.scenes.end()) return;
    // The scene leaves the list and the active pointer before it is destroyed, so code run by its
    // teardown no longer finds it among the loaded scenes.
    std::unique_ptr<Scene> owned = std::move(*it);
    s.scenes.erase(it);
    if (s.active == owned.get()) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
    owned.reset();
}

void SceneManager::ReplaceAll(const std::string& name) {
    State& s = S();
    // Tear the old scenes down before the new one builds, so singletons resolve to new ones.
    while (!s.scenes.empty())
        UnloadNow(*s.scenes.back());
    Scene& scene = AddScene(name, false);
    // Set before the builder runs, so the builder already sees its own scene as active. at()
    // throws for an unknown name; the loading calls check registration first.
    s.active = &scene;
    s.builders.at(name)(scene);
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' cannot be loaded: no scene of that name is registered.");
        return false;
    }
    // Mid-frame, tearing scenes down would pull the running component from under itself:
    // the load takes effect at this frame's end, before anything else runs.
    if (Engine::Get().inFrame) {
        S().pending.push_back(
            {State::PendingOp::Kind::Load, name, std::make_shared<AsyncOperation>()});
        return true;
    }
    ReplaceAll(name);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' cannot be loaded: no scene of that name is registered.");
        op->ok_ = false;
        op->done_ = true;
        return op;
    }
    S().pending.push_back({State::PendingOp::Kind::Load, name, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back({State::PendingOp::Kind::Unload, name, op});
    return op;
}

void SceneManager::ApplyPending() {
    State& s = S();
    if (s.pending.empty()) return;
    std::vector<State::PendingOp> ops;
    // Swapping empties the queue first, so requests made by builders or teardown wait for the next
    // call and cannot disturb this loop. Loads of A and then B in one batch build A, tear it down
    // and leave B.
    ops.swap(s.pending);
    for (auto& p : ops) {
        if (p.kind == State::PendingOp::Kind::Load) {
            ReplaceAll(p.name);
        } else {
            // Pointers are gathered first because UnloadNow erases from the list being walked.
            std::vector<Scene*> doomed;
            for (auto& sc : s.scenes)
                if (sc->name() == p.name) doomed.push_back(sc.get());
            if (doomed.empty()) p.op->ok_ = false;
            for (Scene* sc : doomed)
                UnloadNow(*sc);
        }
        p.op->done_ = true;
    }
}

Scene& SceneManager::CreateScene(const std::string& name, bool localPhysics) {
    State& s = S();
    Scene& scene = AddScene(name, localPhysics);
    if (!s.active) s.active = &scene;
    return scene;
}

void SceneManager::MoveEntityToScene(Entity& entity, Scene& scene) {
    if (entity.parent() || &entity.scene() == &scene) return;  // only roots move
    std::unique_ptr<Entity> owned = entity.scene().DetachRoot(entity);
    if (owned) scene.AdoptRoot(std::move(owned));
}

void SceneManager::DontDestroyOnLoad(Entity& entity) {
    State& s = S();
    if (!s.dontDestroy)
        s.dontDestroy = std::make_unique<Scene>("DontDestroyOnLoad", s.nextHandle++, false);
    // Only roots can move, so passing a child keeps its whole hierarchy, siblings included.
    Entity* root = &entity;
    while (root->parent())
        root = root->parent();
    MoveEntityToScene(*root, *s.dontDestroy);
}

Scene* SceneManager::GetActiveScene() {
    return S().active;
}
void SceneManager::SetActiveScene(Scene& scene) {
    S().active = &scene;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : S().scenes)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    State& s = S();
    std::vector<Scene*> out;
    for (auto& sc : s.scenes)
        out.push_back(sc.get());
    if (s.dontDestroy) out.push_back(s.dontDestroy.get());
    return out;
}

int SceneManager::sceneCount() {
    return static_cast<int>(S().scenes.size());
}

}  // namespace hexpeg::platform
