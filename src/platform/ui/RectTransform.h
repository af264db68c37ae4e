// RectTransform: where a UI element sits in its parent's rectangle.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Affine2.h"
#include "platform/render/Rect.h"

namespace hexpeg::platform {

class Entity;

/// Layout in canvas units (the 1080 × 1920 reference, y up). The anchors pick a box in the
/// parent's rectangle (0..1 each way); the pivot is the element's own origin (0..1 of its
/// size); anchoredPosition moves the pivot from the anchors' point. Scale and rotation come
/// from the entity's Transform (localScale x, y and localEulerAngles z, about the pivot), so
/// the shared pop motion tweens work the same on UI and world entities. The Transform's
/// position is not used.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  ///< 0..1 of the parent's rectangle
    Vec2 anchorMax{0.5f, 0.5f};  ///< 0..1 of the parent's rectangle
    Vec2 pivot{0.5f, 0.5f};      ///< 0..1 of the element's own size
    /// Size beyond the anchors' box (the size itself when both anchors are equal).
    Vec2 sizeDelta{100.0f, 100.0f};

    /// Canvas units from the anchors' point (what position tweens move).
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 position) { anchoredPosition_ = position; }

    /// Both anchors at once.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    /// Fills the parent, inset by `inset` canvas units on every side.
    void Stretch(float inset = 0.0f);
    /// Sets sizeDelta so that the rectangle has this size in the current parent.
    void SetSize(Vec2 size);

    /// The rectangle in the element's own space (origin at the pivot), canvas units.
    Rect rect() const;
    /// The element's own space to screen pixels (origin bottom left).
    Affine2 LocalToScreen() const;
    /// Whether a screen pixel (origin bottom left) falls inside the rectangle.
    bool ContainsScreenPoint(Vec2 screen) const;

    /// A new child entity of `parent` carrying a RectTransform.
    static RectTransform& Create(Entity& parent, std::string name);

    /// Own rectangle and the map to the parent's space, given the parent's rectangle.
    void Place(const Rect& parentRect, Rect& ownRect, Affine2& toParent) const;

private:
    friend class Canvas;
    Rect ParentRect() const;
    Affine2 ParentToScreen() const;

    Vec2 anchoredPosition_{0.0f, 0.0f};
    const class Canvas* rootOf_ = nullptr;  // set on a canvas's own RectTransform
};

}  // namespace hexpeg::platform
