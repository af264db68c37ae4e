// Graphic: base of what a canvas draws (images, raw images, texts).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hexpeg::platform {

class DrawContext;
struct UINode;

/// Drawn in its element's rectangle while enabled. A touch target (raycastTarget) catches
/// touches for the buttons above it and hides them from what lies beneath.
class Graphic : public Component {
public:
    /// Tint and alpha; the groups above multiply the alpha further.
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool raycastTarget = true;  ///< catches touches (invisible ones too)

    /// Draws into the element's rectangle (called by the canvas).
    virtual void DrawUI(DrawContext& context, const UINode& node) = 0;

protected:
    Color color_ = Color::White();
};

}  // namespace hexpeg::platform
