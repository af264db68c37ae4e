// WorldText: text drawn in the world (points labels, shot feedback), with size markup.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/TextLayout.h"
#include "platform/render/WorldRenderer.h"

namespace hexpeg::platform {

/// Anchored at the entity's origin by `alignment` and turned and scaled with the entity.
/// Sizes are em heights in tenths of a world unit (fontSize 10 = one unit), <size=N> values
/// too. Drawn at the screen's resolution: crisp at any camera size.
class WorldText : public WorldRenderer {
public:
    /// With markup; laid out again only when it changes.
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    /// Changing the alpha costs no layout; red, green and blue do.
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    float fontSize = 4.0f;                            ///< tenths of a world unit
    bool bold = true;                                 ///< DejaVu Sans Bold
    TextAnchor alignment = TextAnchor::MiddleCenter;  ///< of the block against the origin
    float lineSpacing = 1.0f;                         ///< times each line's height
    float outlineWidth = 0.0f;                        ///< world units; 0: none
    Color outlineColor = Color::Black();              ///< fades with the text
    Vec2 shadowOffset{0, 0};                          ///< world units (y up); zero: no shadow
    Color shadowColor{0, 0, 0, 0.45f};                ///< fades with the text

    /// Lays the text out when it changed, then draws it.
    void Render(DrawContext& context) override;

private:
    std::string text_;
    Color color_ = Color::White();
    TextLayout layout_;
};

}  // namespace hexpeg::platform
