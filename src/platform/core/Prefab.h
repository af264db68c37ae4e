// Prefab ("template"): a named builder of a fresh entity tree, with data readable before use.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Entity.h"
#include "platform/core/Math.h"

namespace hexpeg::platform {

class Prefab {
public:
    /// Fills `root`, a fresh active entity already placed in its scene and under its parent.
    using Builder = std::function<void(Entity& root)>;

    Prefab(std::string name, Builder builder, nlohmann::json data = {});

    const std::string& name() const { return name_; }
    /// Facts about the template readable without instantiating it (a board section's size).
    const nlohmann::json& data() const { return data_; }
    void Build(Entity& root) const { builder_(root); }

private:
    std::string name_;
    Builder builder_;
    nlohmann::json data_;
};

using PrefabRef = std::shared_ptr<const Prefab>;

/// A new copy of the template at a world position and rotation (degrees, z), under `parent`
/// (or a root of the active scene). Awake runs as the builder adds components; Start waits
/// for the next frame step.
Entity& Instantiate(const PrefabRef& prefab, Vec3 position, Vec3 eulerDegrees = {},
                    Transform* parent = nullptr);
/// A new copy under `parent` keeping the template's own local placement.
Entity& Instantiate(const PrefabRef& prefab, Transform* parent = nullptr);
/// A copy of an entity that came from a template: the template rebuilt, with the original's
/// name, tag, layer, local placement and active flag. Its prefab must be set.
Entity& Instantiate(const Entity& original, Transform* parent = nullptr);

}  // namespace hexpeg::platform
