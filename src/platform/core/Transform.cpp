/*
 * Stores local values and derives world values by recursing up the parents on each read; no world
 * position, rotation or scale is cached. World setters convert through the parent into local
 * values, and the local setters end in Bump, which takes a number from one shared counter and
 * refreshes the world versions. Reparenting and sibling moves edit the owning lists of entities
 * and scenes, then bump as well.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"

namespace hexpeg::platform {

namespace {
uint64_t gVersionCounter = 1;

Vec2 Rotate(Vec2 v, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// A zero scale has no inverse; returning 0 keeps the division from producing infinity or NaN.
float SafeDiv(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}
Vec3 Normalized(Vec3 e) {
    return {Mathf::Repeat360(e.x), Mathf::Repeat360(e.y), Mathf::Repeat360(e.z)};
}
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Bump();
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
    localEuler_ = Normalized(degrees);
    Bump();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Bump();
}

Transform* Transform::parent() const {
    Entity* p = entity().parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    return p->TransformPoint(localPosition_);
}

// Scales, turns by z, then offsets: at position (10, 0), rotation 90 and scale 2, local (1, 0)
// becomes (2, 0), then (0, 2), then (10, 2). Depth is added unscaled.
Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 s = lossyScale();
    const Vec3 e = eulerAngles();
    const Vec3 pos = position();
    const Vec2 xy = Rotate({local.x * s.x, local.y * s.y}, e.z);
    return {pos.x + xy.x, pos.y + xy.y, pos.z + local.z};
}

// Undoes those steps in reverse, so (10, 2) returns to (1, 0) in the same example. An axis scaled
// to 0 comes back as 0 whatever the input.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 s = lossyScale();
    const Vec3 e = eulerAngles();
    const Vec3 pos = position();
    const Vec2 xy = Rotate({world.x - pos.x, world.y - pos.y}, -e.z);
    return {SafeDiv(xy.x, s.x), SafeDiv(xy.y, s.y), world.z - pos.z};
}

void Transform::SetPosition(Vec3 p) {
    const Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

Vec3 Transform::eulerAngles() const {
    const Transform* p = parent();
    if (!p) return localEuler_;
    return Normalized(p->eulerAngles() + localEuler_);
}

// World 30 under a parent at 50 gives -20, stored as 340; reading adds 50 and wraps 390 back to
// 30.
void Transform::SetEulerAngles(Vec3 degrees) {
    const Transform* p = parent();
    SetLocalEulerAngles(p ? degrees - p->eulerAngles() : degrees);
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) return localScale_;
    return Vec3::Scale(p->lossyScale(), localScale_);
}

Vec2 Transform::up() const {
    return Rotate({0.0f, 1.0f}, eulerAngles().z);
}
Vec2 Transform::right() const {
    return Rotate({1.0f, 0.0f}, eulerAngles().z);
}

void Transform::Bump() {
    localVersion_ = ++gVersionCounter;
    entity().RefreshWorldVersion();
}

uint64_t Transform::latestVersion() {
    return gVersionCounter;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    Entity& self = entity();
    Entity* target = newParent ? &newParent->entity() : nullptr;
    if (target == self.parent()) return;
    for (Entity* a = target; a; a = a->parent())
        assert(a != &self && "an entity cannot become its own descendant");

    // World values and the active state are read while the old parent is still linked; after
    // relinking they would already reflect the new one.
    const Vec3 worldPos = position();
    const Vec3 worldEuler = eulerAngles();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = self.activeInHierarchy();

    std::unique_ptr<Entity> owned;
    if (Entity* old = self.parent()) {
        auto& list = old->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &self; });
        owned = std::move(*it);
        list.erase(it);
    } else {
        owned = self.scene().DetachRoot(self);
    }
    self.parent_ = target;
    self.RefreshActiveInHierarchy();
    if (target) {
        if (&target->scene() != &self.scene()) self.SetSceneRecursive(&target->scene());
        target->children_.push_back(std::move(owned));
    } else {
        self.scene().AdoptRoot(std::move(owned));
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerAngles(worldEuler);
        // Dividing by the new parent's scale keeps the world size: world 2 under a parent at 4
        // gives local 0.5.
        const Vec3 ps = newParent ? newParent->lossyScale() : Vec3::One();
        SetLocalScale({SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y),
                       SafeDiv(worldScale.z, ps.z)});
    }
    // Needed when the local values were kept: no setter ran, yet the world values now depend on
    // another chain of parents.
    Bump();
    const bool nowActive = self.activeInHierarchy();
    if (nowActive != wasActive) self.PropagateActivation(nowActive);
}

int Transform::childCount() const {
    return static_cast<int>(entity().children().size());
}

// A negative index turns into a huge size_t, so at() throws std::out_of_range for it just as for
// one past the end.
Transform& Transform::GetChild(int index) const {
    return entity().children().at(static_cast<std::size_t>(index))->transform();
}

// Takes the first matching child at each level and does not backtrack to a later one of the same
// name. An empty path yields this transform.
Transform* Transform::Find(std::string_view path) const {
    const Entity* at = &entity();
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Entity* next = nullptr;
        for (const auto& child : at->children())
            if (child->name() == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        // npos + 1 wraps to 0 and would leave the path unchanged, searching for the last name
        // again one level deeper.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return &at->transform();
}

int Transform::GetSiblingIndex() const {
    const Entity& self = entity();
    const auto& list = self.parent() ? self.parent()->children() : self.scene().rootEntities();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &self) return static_cast<int>(i);
    return -1;
}

// The index counts after removal: moving A to 2 in A, B, C, D gives B, C, A, D. Values out of
// range clamp to the ends.
void Transform::SetSiblingIndex(int index) {
    Entity& self = entity();
    auto& list = self.parent() ? self.parent()->children_ : self.scene().roots_;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    auto owned = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    const int to = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + to, std::move(owned));
    Bump();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

}  // namespace hexpeg::platform
