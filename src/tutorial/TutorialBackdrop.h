// TutorialBackdrop: the shade behind the tutorial's pieces, in step with its overlay.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace hexpeg {

/// The tutorial's pieces are world sprites, which a canvas group cannot fade and every canvas
/// draws over. So the shade under them takes the overlay's alpha, and while the overlay is up
/// the scene's other canvases (the HUD, the home screen) are set aside, lest they show through
/// the window onto the pieces or take touches meant for it. The window is kept over the same
/// world box whatever the screen's shape (canvas and camera scale apart on tall screens).
class TutorialBackdrop : public platform::Component {
public:
    platform::Ref<platform::CanvasGroup> group;      // the overlay it follows
    platform::Ref<platform::Canvas> ownCanvas;       // the overlay's canvas, never set aside
    platform::Ref<platform::SpriteRenderer> sprite;  // the shade
    float alpha = 1.0f;                              // the shade's alpha with the overlay shown
    platform::Ref<platform::RectTransform> window;   // the canvas's opening onto the pieces
    platform::Vec2 windowCenter{0.0f, 0.0f};         // the opening in world units
    platform::Vec2 windowSize{6.0f, 6.0f};

    /// Takes the overlay's alpha; sets the other canvases aside until it fades below half;
    /// fits the window.
    void Update() override;
    /// Gives back the canvases it set aside.
    void OnDestroy() override;

private:
    void SetOthersAside(bool aside);
    void FitWindow();
    std::vector<platform::Ref<platform::Canvas>> setAside;
    bool wasShown = false;  // the overlay has been fully shown
};

}  // namespace hexpeg
