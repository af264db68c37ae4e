/*
 * Finds the topmost touch target at a screen point and turns touches into button presses and
 * clicks. Raycast sends a HitVisitor through the canvases, ButtonAt climbs from the graphic it hit
 * to a button, and ProcessFrame ties a finger to the button it began on until that touch ends or
 * is cancelled. These ties live in the engine's State service, so they last from one frame to the
 * next.
 */
#include "platform/ui/UIInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace hexpeg::platform {

namespace {
// The last touch target in drawing order under the point is the one on top.
class HitVisitor final : public UIVisitor {
public:
    explicit HitVisitor(Vec2 point) : point_(point) {}
    bool Visit(const UINode& node) override {
        if (!node.blocksRaycasts) return false;
        if (node.graphic && node.graphic->raycastTarget && Inside(node)) hit = node.graphic;
        return true;
    }
    Graphic* hit = nullptr;

private:
    bool Inside(const UINode& node) const {
        // A node scaled to nothing has no inverse map, so it cannot be hit.
        if (std::fabs(node.toScreen.Determinant()) < 1e-9f) return false;
        return node.rect.Contains(node.toScreen.Inverse().Apply(point_));
    }
    Vec2 point_;
};
}  // namespace

UIInput::State& UIInput::S() {
    return Engine::Get().Service<State>();
}

Graphic* UIInput::Raycast(Vec2 screen) {
    if (!Engine::Exists()) return nullptr;
    HitVisitor visitor(screen);
    for (Canvas* canvas : Canvas::All())
        canvas->Walk(visitor);
    return visitor.hit;
}

bool UIInput::IsPointerOverUI(Vec2 screen) {
    return Raycast(screen) != nullptr;
}

Button* UIInput::ButtonAt(Vec2 screen) {
    Graphic* hit = Raycast(screen);
    // The top graphic alone decides: a touch target with no button above it in the hierarchy
    // covers a button drawn beneath it, and the result is null.
    return hit ? hit->entity().GetComponentInParent<Button>() : nullptr;
}

void UIInput::ProcessFrame() {
    State& s = S();
    // Drops presses whose button is gone. The later null checks are still needed, since a click
    // handled in the loop may remove another finger's button.
    std::erase_if(s.presses, [](const State::Press& p) { return !p.button; });
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        auto press = std::find_if(s.presses.begin(), s.presses.end(),
                                  [&](const State::Press& p) { return p.finger == t.fingerId; });
        switch (t.phase) {
            case TouchPhase::Began: {
                Button* b = ButtonAt(t.position);
                if (b && b->IsInteractable()) {
                    // Replaces a press left over for the same finger, so the search by fingerId
                    // has at most one match.
                    if (press != s.presses.end()) s.presses.erase(press);
                    s.presses.push_back({t.fingerId, Ref<Button>(b)});
                    b->SetPressed(true);
                }
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // Sliding off shows the button released but keeps the press, so sliding back
                // presses it again. Another button passed on the way is not pressed.
                if (press != s.presses.end())
                    if (Button* b = press->button.get()) b->SetPressed(ButtonAt(t.position) == b);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (press == s.presses.end()) break;
                if (Button* b = press->button.get()) {
                    b->SetPressed(false);
                    // Interactability is tested again because it may have changed since the touch
                    // began. The press is erased before Click runs, so the handler cannot
                    // invalidate the iterator while it is still needed.
                    const bool click = t.phase == TouchPhase::Ended && ButtonAt(t.position) == b &&
                                       b->IsInteractable();
                    s.presses.erase(press);
                    if (click) b->Click();
                } else {
                    s.presses.erase(press);
                }
                break;
        }
    }
}

}  // namespace hexpeg::platform
