// Transform: where an entity is, relative to its parent and in the world.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hexpeg::platform {

/// Position, Euler rotation (degrees) and scale of an entity. The world values compose in 2D:
/// parents' positions, z rotations and x/y scales apply to children; depth (z) adds up;
/// x and y rotations are kept but do not compose. Euler angles always read back in [0, 360).
class Transform final : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    /// World position; setting it keeps the parent where it is.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    /// World Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 degrees);
    /// World scale (product of the local scales up the hierarchy).
    Vec3 lossyScale() const;
    /// The entity's up axis in the world (its local +y turned by the world z rotation).
    Vec2 up() const;
    Vec2 right() const;

    /// A point in this transform's local space, in world space, and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const;
    /// Reparents the entity (nullptr: a root of its scene). With worldPositionStays the world
    /// position, z rotation and scale are kept, otherwise the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& GetChild(int index) const;
    /// The descendant at a '/'-separated path of names, or nullptr.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();

    /// Bumped on every change here or in a parent: lets physics and rendering skip unchanged ones.
    uint64_t version() const { return worldVersion_; }
    /// Bumped by every change of this transform's own local values (never by a parent's).
    uint64_t localVersion() const { return localVersion_; }
    /// The newest version of any transform: while it stays the same, no transform changed.
    static uint64_t latestVersion();

private:
    friend class Entity;

    // Takes a new version for a change here and hands it to the subtree: being the newest, it is
    // the largest along every chain below.
    void Bump();

    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    uint64_t localVersion_ = 1;
    uint64_t worldVersion_ = 1;  // the largest localVersion_ from here up to the root
};

}  // namespace hexpeg::platform
