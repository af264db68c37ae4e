/*
 * Works out a UI element's rectangle and its map to screen pixels from its anchors, pivot and
 * Transform. Place does the arithmetic for one level; rect and LocalToScreen climb through the
 * ancestors and recurse until an element with rootOf_ set takes its size and scale from the
 * canvas. No result is stored here, so a call sees the current values at the cost of walking the
 * chain again.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"

namespace hexpeg::platform {

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-2 * inset, -2 * inset};
    anchoredPosition_ = {0, 0};
}

void RectTransform::SetSize(Vec2 size) {
    const Rect p = ParentRect();
    // The anchors' box already supplies part of the size. With anchors 0 and 1 in a parent 1080
    // wide, a width of 300 stores -780; a later change of the parent's width changes the element's
    // too.
    sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * p.width,
                 size.y - (anchorMax.y - anchorMin.y) * p.height};
}

void RectTransform::Place(const Rect& pr, Rect& own, Affine2& toParent) const {
    const Vec2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    const Vec2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
    const Vec2 size = aMax - aMin + sizeDelta;
    // The pivot also picks the point in the anchors' box. For a box from 0 to 1000, a pivot x of
    // 0.25 starts at 250, and anchoredPosition is added to that.
    const Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition_.x,
                        aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition_.y};
    own = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    const Transform& t = transform();
    const Vec3 s = t.localScale();
    toParent = Affine2::TRS(pivotPos, t.localEulerAngles().z, {s.x, s.y});
}

Rect RectTransform::ParentRect() const {
    // Ancestors without a RectTransform are passed over, so their Transforms have no effect on the
    // layout.
    for (Entity* p = entity().parent(); p; p = p->parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->rect();
    return {};
}

Affine2 RectTransform::ParentToScreen() const {
    for (Entity* p = entity().parent(); p; p = p->parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->LocalToScreen();
    return {};
}

Rect RectTransform::rect() const {
    if (rootOf_) {
        const Vec2 s = rootOf_->size();
        return {0, 0, s.x, s.y};
    }
    Rect own;
    Affine2 toParent;
    Place(ParentRect(), own, toParent);
    return own;
}

Affine2 RectTransform::LocalToScreen() const {
    if (rootOf_) return Affine2::Scale({rootOf_->scaleFactor(), rootOf_->scaleFactor()});
    Rect own;
    Affine2 toParent;
    Place(ParentRect(), own, toParent);
    // The right-hand map applies first: own space to parent, then parent to screen.
    return ParentToScreen() * toParent;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    const Affine2 m = LocalToScreen();
    if (std::fabs(m.Determinant()) < 1e-9f) return false;  // scaled to nothing
    return rect().Contains(m.Inverse().Apply(screen));
}

RectTransform& RectTransform::Create(Entity& parent, std::string name) {
    Entity& e = parent.scene().CreateEntity(std::move(name), &parent);
    return e.AddComponent<RectTransform>();
}

}  // namespace hexpeg::platform
