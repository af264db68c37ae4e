#include "tutorial/TutorialBackdrop.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace hexpeg {

using namespace platform;

void TutorialBackdrop::Update() {
    const float shown = group ? group->alpha() : 1.0f;
    if (sprite) sprite->SetColor(sprite->color().WithAlpha(alpha * shown));
    // Aside from the first frame (nothing behind can be pressed while the overlay comes in),
    // back once it is half faded out again.
    if (shown >= 1.0f) wasShown = true;
    SetOthersAside(!wasShown || shown >= 0.5f);
    FitWindow();
}

void TutorialBackdrop::FitWindow() {
    const Camera* camera = Camera::main();
    const Canvas* canvas = ownCanvas.get();
    RectTransform* rect = window.get();
    if (!camera || !canvas || !rect || camera->orthographicSize <= 0.0f) return;
    // Canvas units per world unit: 160 on a 9:16 screen, more on taller ones.
    const float perUnit = static_cast<float>(camera->pixelHeight()) /
                          (2.0f * camera->orthographicSize) / canvas->scaleFactor();
    const Vec3 eye = camera->transform().position();
    const float halfWidth =
        std::min(windowSize.x * 0.5f * perUnit, canvas->size().x * 0.5f - 24.0f);
    rect->SetAnchoredPosition(
        {(windowCenter.x - eye.x) * perUnit, (windowCenter.y - eye.y) * perUnit});
    rect->sizeDelta = {2.0f * std::max(halfWidth, 0.0f), windowSize.y * perUnit};
}

void TutorialBackdrop::OnDestroy() {
    SetOthersAside(false);
}

void TutorialBackdrop::SetOthersAside(bool aside) {
    if (!aside) {
        for (const Ref<Canvas>& canvas : setAside)
            if (canvas) canvas->SetEnabled(true);
        setAside.clear();
        return;
    }
    if (!setAside.empty()) return;
    // A copy: disabling a canvas changes the list.
    const std::vector<Canvas*> shown = Canvas::All();
    for (Canvas* canvas : shown) {
        if (canvas == ownCanvas.get()) continue;
        canvas->SetEnabled(false);
        setAside.emplace_back(*canvas);
    }
}

}  // namespace hexpeg
