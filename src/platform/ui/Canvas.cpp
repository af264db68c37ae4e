/*
 * Sets up the root rectangle of a screen-space UI and walks its entities depth first. Walk builds
 * a UINode for the root; WalkChildren copies the parent's node for each child and applies the
 * child's components to it, so alpha, flags, shade and transforms build up on the way down.
 * Drawing is one visitor over that walk. Awake settles whether the canvas lies inside another, and
 * must run before OnEnable and RenderOverlay, which depend on the answer. All takes its sorted
 * list from the canvases that registered.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace hexpeg::platform {

namespace {
// Kept as an engine service so that All can refill the same vector and reuse its capacity.
struct CanvasList {
    std::vector<Canvas*> sorted;
};

// Draws a node's graphic before the walk goes on to its children, so children cover their parents.
class DrawVisitor final : public UIVisitor {
public:
    explicit DrawVisitor(DrawContext& context) : context_(context) {}
    bool Visit(const UINode& node) override {
        if (node.alpha <= 0.0f) return false;  // a hidden group hides everything under it
        if (node.graphic) node.graphic->DrawUI(context_, node);
        return true;
    }

private:
    DrawContext& context_;
};
}  // namespace

float Canvas::scaleFactor() const {
    const Vec2 s = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // On a 2160 × 2160 screen the ratios are 2 and 1.125, so the scale is 1.125 and size() is 1920
    // × 1920. The floor matters for a screen of zero size, since size() divides by this result.
    return std::max(std::min(s.x / referenceResolution.x, s.y / referenceResolution.y), 1e-4f);
}

Vec2 Canvas::size() const {
    return ScreenSize() / scaleFactor();
}

Vec2 Canvas::ScreenSize() const {
    return Screen::Current().size();
}

void Canvas::Awake() {
    root_ = entity().GetComponent<RectTransform>();
    if (!root_) root_ = &entity().AddComponent<RectTransform>();
    // Checked once, here, so an entity meant to be nested needs its parent in place before Awake
    // runs.
    for (Entity* p = entity().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) nested_ = true;
    // A nested canvas is placed by the outer canvas's walk like any other element, so it fills its
    // parent and does not become a root.
    if (nested_)
        root_->Stretch();
    else
        root_->rootOf_ = this;
}

void Canvas::OnEnable() {
    if (nested_) return;
    RenderRegistry::Current().Add(*this);
    registered_ = true;
}

void Canvas::OnDisable() {
    if (!registered_) return;
    RenderRegistry::Current().Remove(*this);
    registered_ = false;
}

void Canvas::OnDestroy() {
    // Clears the back-pointer, so a RectTransform that outlives this component does not point at a
    // destroyed canvas.
    if (root_ && root_->rootOf_ == this) root_->rootOf_ = nullptr;
}

Canvas::~Canvas() {
    // Covers a canvas destroyed while still registered, which would leave a dangling pointer among
    // the overlays.
    if (registered_ && Engine::Exists()) RenderRegistry::Current().Remove(*this);
}

Canvas& Canvas::Create(Scene& scene, std::string name) {
    return scene.CreateEntity(std::move(name)).AddComponent<Canvas>();
}

const std::vector<Canvas*>& Canvas::All() {
    // The reference returned is to this shared vector, which the next call clears and refills; a
    // caller that needs the list for longer must copy it.
    CanvasList& list = Engine::Get().Service<CanvasList>();
    list.sorted.clear();
    for (ScreenOverlay* o : RenderRegistry::Current().overlays())
        if (auto* c = dynamic_cast<Canvas*>(o); c && c->IsActiveAndEnabled())
            list.sorted.push_back(c);
    // Stable and in place (few canvases; std::stable_sort would allocate).
    auto& v = list.sorted;
    // An insertion sort whose strict comparison never swaps equal orders, so canvases with the
    // same sortingOrder keep the registry's order.
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && v[j]->sortingOrder < v[j - 1]->sortingOrder; --j)
            std::swap(v[j], v[j - 1]);
    return list.sorted;
}

void Canvas::Walk(UIVisitor& visitor) const {
    UINode root;
    root.entity = &entity();
    root.rectTransform = root_;
    const float s = scaleFactor();
    root.rect = {0, 0, size().x, size().y};
    root.toScreen = Affine2::Scale({s, s});
    root.scale = root.canvasScale = s;
    root.screenHeight = static_cast<int>(ScreenSize().y);
    // The root's own group and graphic are read here because WalkChildren starts with the
    // children.
    for (const auto& c : entity().components()) {
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled()) {
            root.alpha *= g->alpha();
            root.interactable = root.interactable && g->interactable;
            root.blocksRaycasts = root.blocksRaycasts && g->blocksRaycasts;
        } else if (auto* gr = dynamic_cast<Graphic*>(c.get());
                   gr && gr->enabled() && !root.graphic) {
            root.graphic = gr;
        }
    }
    if (!visitor.Visit(root)) return;
    WalkChildren(entity(), root, visitor);
}

void Canvas::WalkChildren(const Entity& entity, const UINode& parent, UIVisitor& visitor) const {
    for (const auto& child : entity.children()) {
        if (!child->activeSelf() || child->IsDestroyQueued()) continue;
        // The copy hands down everything inherited. The per-element pointers must then be cleared,
        // or a child without a graphic would draw its parent's again.
        UINode node = parent;
        node.entity = child.get();
        node.rectTransform = nullptr;
        node.graphic = nullptr;
        node.button = nullptr;
        for (const auto& c : child->components()) {
            Component* comp = c.get();
            if (auto* rt = dynamic_cast<RectTransform*>(comp)) {
                node.rectTransform = rt;
            } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
                if (g->enabled() && !node.graphic) node.graphic = g;
            } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
                if (group->enabled()) {
                    node.alpha *= group->alpha();
                    node.interactable = node.interactable && group->interactable;
                    node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
                }
            } else if (auto* b = dynamic_cast<Button*>(comp)) {
                node.button = b;
            }
        }
        // Without a RectTransform the copied rectangle and transform stand and no press scale
        // applies, though the shade below still does.
        if (node.rectTransform) {
            Affine2 toParent;
            node.rectTransform->Place(parent.rect, node.rect, toParent);
            const float press = node.button ? node.button->visualScale() : 1.0f;
            // Multiplied on the right, the press scale acts in the element's own space, and its
            // children inherit it through toScreen.
            if (press != 1.0f) toParent = toParent * Affine2::Scale({press, press});
            node.toScreen = parent.toScreen * toParent;
            const Vec3 ls = child->transform().localScale();
            // With a parent scale of 1.125, a local scale of (2, -1) and a press of 0.92, this
            // gives 1.125 * 2 * 0.92 = 2.07; fabs keeps a mirrored axis from turning the size
            // negative.
            node.scale = parent.scale * std::max(std::fabs(ls.x), std::fabs(ls.y)) * press;
        }
        if (node.button) node.shade *= node.button->visualShade();
        if (visitor.Visit(node)) WalkChildren(*child, node, visitor);
    }
}

void Canvas::RenderOverlay(DrawContext& context) {
    // The outer canvas's walk already reaches these elements, so drawing here would draw them
    // twice.
    if (nested_) return;
    DrawVisitor visitor(context);
    Walk(visitor);
}

}  // namespace hexpeg::platform
