// Canvas: the root of a screen-space UI, scaled from its 1080 × 1920 reference.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Affine2.h"
#include "platform/render/Rect.h"
#include "platform/render/RenderRegistry.h"

namespace hexpeg::platform {

class Button;
class Camera;
class Entity;
class Graphic;
class Scene;
class RectTransform;

/// One active element met while walking a canvas, with what its parents hand down.
struct UINode {
    Entity* entity = nullptr;                ///< the element
    RectTransform* rectTransform = nullptr;  ///< null: the element takes its parent's rectangle
    Rect rect;                               ///< own space, canvas units
    Affine2 toScreen;                        ///< own space to screen pixels (origin bottom left)
    float alpha = 1.0f;                      ///< product of the groups above and here
    float shade = 1.0f;          ///< brightness: product of pressed buttons above and here
    bool interactable = true;    ///< every group above and here allows it
    bool blocksRaycasts = true;  ///< every group above and here blocks
    float scale = 1.0f;          ///< screen pixels per own unit (largest axis)
    float canvasScale = 1.0f;    ///< screen pixels per canvas unit
    int screenHeight = 0;        ///< pixels
    Graphic* graphic = nullptr;  ///< the element's enabled graphic, if any
    Button* button = nullptr;    ///< the element's button, if any
    /// A graphic's colour as drawn here: darkened by the pressed buttons above.
    Color Shade(Color c) const { return {c.r * shade, c.g * shade, c.b * shade, c.a}; }
    /// Own space to the renderer's pixels (origin top left, y down).
    Affine2 ToDraw() const {
        return Affine2{1, 0, 0, -1, 0, static_cast<float>(screenHeight)} * toScreen;
    }
};

/// Told about each element in drawing order; return false to skip its children.
class UIVisitor {
public:
    virtual ~UIVisitor() = default;
    /// Called once per element, parents first.
    virtual bool Visit(const UINode& node) = 0;
};

/// Drawn after every camera's world, its elements in hierarchy order (parents under their
/// children, earlier siblings under later ones); canvases by sortingOrder, then age.
/// Scale = min(screen width / 1080, screen height / 1920): the whole reference always fits,
/// a tall phone (1080 × 2340) gets extra height and a wide screen extra width, so elements
/// anchored to the edges follow them. Buttons take their touches in the frame's input step
/// (UIInput).
class Canvas : public Component, public ScreenOverlay {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};  ///< canvas units the layout is made for
    int sortingOrder = 0;                        ///< higher canvases draw over lower ones
    /// The camera the canvas belongs with (kept for the game; drawing stays screen-space).
    Ref<Camera> worldCamera;

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas in canvas units (the screen divided by the scale).
    Vec2 size() const;
    /// Visits the active elements in drawing order (the canvas root first).
    void Walk(UIVisitor& visitor) const;

    /// A root entity with a Canvas (and its RectTransform).
    static Canvas& Create(Scene& scene, std::string name = "Canvas");
    /// Every enabled canvas on an active entity, in drawing order.
    static const std::vector<Canvas*>& All();

    /// Gives the canvas its RectTransform.
    void Awake() override;
    /// Joins and leaves the overlays that draw.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Canvas() override;
    /// Draws the elements in hierarchy order.
    void RenderOverlay(DrawContext& context) override;
    int overlayOrder() const override { return sortingOrder; }

private:
    void WalkChildren(const Entity& entity, const UINode& parent, UIVisitor& visitor) const;
    Vec2 ScreenSize() const;
    bool nested_ = false;  // inside another canvas, which draws it
    bool registered_ = false;
    RectTransform* root_ = nullptr;
};

}  // namespace hexpeg::platform
