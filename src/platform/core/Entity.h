// Entity: a named node of a scene that carries a Transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace hexpeg::platform {

class Scene;
class Prefab;

/// Owned by its parent (or, for a root, by its scene); destruction is deferred to the end of
/// the frame, components told first. Layers are 0..31.
class Entity final : public Object {
public:
    Entity(Scene& scene, std::string name);
    ~Entity() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    /// Clamped to 0..31.
    void SetLayer(int layer);

    /// The entity's own flag; activeInHierarchy also needs every parent active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    Entity* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Entity>>& children() const { return children_; }
    /// The template this entity was made from, if any (used to copy it whole).
    const std::shared_ptr<const Prefab>& prefab() const { return prefab_; }
    void SetPrefab(std::shared_ptr<const Prefab> prefab) { prefab_ = std::move(prefab); }

    /// Adds a component. Awake and OnEnable run now when the entity is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        // Updating is opt-in: only components that override the hook are visited each frame.
        const bool update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        const bool fixed = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        Attach(std::move(component), update, fixed);
        return ref;
    }

    /// The first component of type T (or implementing T), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        return out;
    }
    /// Depth-first, this entity first; inactive entities only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This entity or the nearest parent with a T, or nullptr.
    template <class T>
    T* GetComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent_)
            if (T* t = e->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Destroys the entity and its children at the end of this frame, or after `delaySeconds`
    /// of scaled time.
    void Destroy(float delaySeconds = 0.0f);
    /// Destroys a component at the end of this frame.
    static void DestroyComponent(Component& component);
    /// Whether Destroy was called and has not taken effect yet.
    bool IsDestroyQueued() const { return destroyQueued_; }

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (const auto& child : children_)
            child->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component, bool update, bool fixedUpdate);
    // Runs Awake/OnEnable or OnDisable on the subtree after its activeInHierarchy changed.
    void PropagateActivation(bool nowActive);
    // Tears the subtree down: OnDisable/OnDestroy, life tokens ended. Memory goes with the owner.
    void DestroyNow();
    void SetSceneRecursive(Scene* scene);
    // Brings the cached activeInHierarchy and world version of the subtree in line with a new
    // parent (or a new own flag). Both are read many times per step, so they are kept, not walked.
    void RefreshActiveInHierarchy();
    void RefreshWorldVersion();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ and the parent's activeInHierarchy_
    bool destroyQueued_ = false;
    bool torn_ = false;
    Scene* scene_;
    Entity* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Entity>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const Prefab> prefab_;
};

}  // namespace hexpeg::platform
