// TextLayout: lays a text out (markup, line breaks, wrapping, alignment) and draws it once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace hexpeg::platform {

class FontFace;
struct Glyph;

/// Where a text block sits against its anchor point or rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// 0 left, 1 centre, 2 right.
inline int HorizontalIndex(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
/// 0 upper, 1 middle, 2 lower.
inline int VerticalIndex(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

/// Everything that changes how a text is laid out and drawn.
struct TextStyle {
    float fontSize = 36.0f;        ///< em size in the owner's units (and so are <size=N> values)
    float unitScale = 1.0f;        ///< pixels per owner unit
    bool bold = false;             ///< DejaVu Sans Bold
    Color color = Color::White();  ///< red, green and blue; alpha is applied when drawn
    TextAnchor alignment = TextAnchor::UpperLeft;  ///< only its horizontal part matters here
    float wrapWidth = 0.0f;                        ///< pixels; 0: lines break only at "\n"
    float alignWidth = 0.0f;              ///< pixels the lines align within; 0: the widest line
    float lineSpacing = 1.0f;             ///< times each line's own height
    float outlineWidth = 0.0f;            ///< pixels; 0: none
    Color outlineColor = Color::Black();  ///< alpha included
    Vec2 shadowOffset{0, 0};              ///< pixels, y down; zero: no shadow
    Color shadowColor{0, 0, 0, 0.45f};    ///< alpha included
    /// Exact comparison: any change lays the text out again.
    bool operator==(const TextStyle&) const = default;
};

/// The laid-out block, in pixels.
struct TextMetrics {
    float width = 0.0f;      ///< of the block the lines align in
    float height = 0.0f;     ///< line heights summed
    float imageLeft = 0.0f;  ///< the image's top-left corner from the block's top-left (y down)
    float imageTop = 0.0f;   ///< pixels
    int lineCount = 0;       ///< "\n" and wrapping both count
};

/// Understands "\n", <size=N>, <size=N%>, </size>, <b>, </b>, <color=#RRGGBB[AA]> and
/// </color>; anything else in angle brackets is shown as it is. Glyphs come from FontCache,
/// so re-laying a changed text (a counter) composes cached coverage only.
class TextLayout {
public:
    /// Lays out and draws again only when the text or the style changed since last time.
    void Update(std::string_view text, const TextStyle& style);
    /// The drawn text: straight alpha, colours from the style and markup; null when nothing
    /// shows (empty text, no fonts).
    const Texture* texture() const { return empty_ ? nullptr : texture_.get(); }
    const TextMetrics& metrics() const { return metrics_; }

private:
    struct Char {
        uint32_t codepoint;
        FontFace* face;
        FontFace* outlineFace;
        Color color;
        int x;
        int line;
    };
    struct Line {
        int begin, end;
        int width;
        int ascent, descent, skip;
        int offsetX, baseline;
    };
    void Parse(std::string_view text, const TextStyle& style);
    void Break(const TextStyle& style);
    void Draw(const TextStyle& style);

    std::string lastText_;
    TextStyle lastStyle_;
    bool built_ = false;
    bool empty_ = true;
    TextMetrics metrics_;
    std::vector<Char> chars_;
    std::vector<Line> lines_;
    std::vector<float> canvas_;
    TexturePtr texture_;
};

}  // namespace hexpeg::platform
