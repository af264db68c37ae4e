/*
 * Builds entities from templates: each Instantiate form gets its entity from Fresh and then
 * differs only in what it sets on it. The builder has therefore finished before the caller's
 * placement is applied.
 */
#include "platform/core/Prefab.h"

#include <cassert>

#include "platform/core/SceneManager.h"

namespace hexpeg::platform {

Prefab::Prefab(std::string name, Builder builder, nlohmann::json data)
    : name_(std::move(name)), builder_(std::move(builder)), data_(std::move(data)) {}

namespace {
Entity& Fresh(const PrefabRef& prefab, Transform* parent) {
    assert(prefab && "Instantiate needs a template");
    // A parent decides the scene; the active scene counts only for roots.
    Scene* scene = parent ? &parent->entity().scene() : SceneManager::GetActiveScene();
    assert(scene && "Instantiate needs a loaded scene");
    Entity& e = scene->CreateEntity(prefab->name(), parent ? &parent->entity() : nullptr);
    // Recorded before the builder runs, so code called from there can already read the entity's
    // template.
    e.SetPrefab(prefab);
    prefab->Build(e);
    return e;
}
}  // namespace

Entity& Instantiate(const PrefabRef& prefab, Vec3 position, Vec3 eulerDegrees, Transform* parent) {
    Entity& e = Fresh(prefab, parent);
    e.transform().SetPosition(position);
    e.transform().SetEulerAngles(eulerDegrees);
    return e;
}

Entity& Instantiate(const PrefabRef& prefab, Transform* parent) {
    return Fresh(prefab, parent);
}

Entity& Instantiate(const Entity& original, Transform* parent) {
    Entity& e = Fresh(original.prefab(), parent);
    e.SetName(original.name());
    e.SetTag(original.tag());
    e.SetLayer(original.layer());
    const Transform& from = original.transform();
    // Under a parent the local numbers are copied, so local (1, 0) stays (1, 0) there; a root
    // takes the world values instead.
    if (parent) {
        e.transform().SetLocalPosition(from.localPosition());
        e.transform().SetLocalEulerAngles(from.localEulerAngles());
    } else {
        e.transform().SetPosition(from.position());
        e.transform().SetEulerAngles(from.eulerAngles());
    }
    e.transform().SetLocalScale(from.localScale());
    e.SetActive(original.activeSelf());
    return e;
}

}  // namespace hexpeg::platform
