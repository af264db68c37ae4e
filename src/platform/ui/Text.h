// Text: a UI label with size markup, line breaks, wrapping and optional outline or shadow.
#pragma once

#include <string>

#include "platform/render/TextLayout.h"
#include "platform/ui/Graphic.h"

namespace hexpeg::platform {

/// Sizes are canvas units (reference pixels), <size=N> values too; laid out at the screen's
/// resolution, so it is crisp at any canvas scale. Wraps at the rectangle's width unless
/// `wrap` is off. Not a touch target unless asked (labels over buttons let touches through
/// to them anyway, since the button's image is what counts).
class Text : public Graphic {
public:
    /// Not a touch target by default.
    Text() { raycastTarget = false; }

    /// With markup; laid out again only when it changes.
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    float fontSize = 48.0f;                           ///< canvas units
    bool bold = false;                                ///< DejaVu Sans Bold (titles)
    TextAnchor alignment = TextAnchor::MiddleCenter;  ///< within the rectangle
    float lineSpacing = 1.0f;                         ///< times each line's height
    bool wrap = true;                                 ///< at spaces, at the width
    float outlineWidth = 0.0f;                        ///< canvas units; 0: none
    Color outlineColor = Color::Black();              ///< fades with the text
    Vec2 shadowOffset{0, 0};                          ///< canvas units (y up); zero: no shadow
    Color shadowColor{0, 0, 0, 0.45f};                ///< fades with the text

    /// The laid-out block's size in canvas units, as last drawn (zero before).
    Vec2 renderedSize() const { return renderedSize_; }

    /// Lays the text out when needed and draws it.
    void DrawUI(DrawContext& context, const UINode& node) override;

private:
    std::string text_;
    TextLayout layout_;
    Vec2 renderedSize_{0, 0};
};

}  // namespace hexpeg::platform
