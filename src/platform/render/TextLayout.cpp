/*
 * Turns marked-up UTF-8 text into one composed image. Update runs three steps that must keep their
 * order: Parse flattens the markup into one entry per character with its face and colour, Break
 * gives those entries an x and a line, and Draw blends their glyphs into a float canvas and
 * converts that to a texture. The steps hand work over through chars_ and lines_. When no font
 * face is available Parse leaves chars_ empty, so Draw finds nothing to show and texture() stays
 * null.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/render/FontCache.h"

namespace hexpeg::platform {

namespace {

// Slot 0 holds the style's own value, so 15 nested size or colour tags fit; a deeper opening tag
// is shown as text.
constexpr int kMaxDepth = 16;

// Decodes one UTF-8 sequence at s[i]; advances i. Bad bytes read as U+FFFD.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte. E2 82 AC has extra = 2, so the mask is
    // 0x0F and the result grows from 0x2 to 0x20AC.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // A broken sequence stops before the offending byte, which the next call then decodes on
        // its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // The whole string has to be a number, so "12px" is refused and its tag stays visible.
    return ec == std::errc() && ptr == end;
}

bool ParseHexColor(std::string_view s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    // Six digits get an opaque alpha byte appended: FF8000 becomes FF8000FF, and both forms then
    // unpack alike.
    if (s.size() == 7) v = (v << 8) | 0xFF;
    out = {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
           (v & 0xFF) / 255.0f};
    return true;
}

}  // namespace

void TextLayout::Update(std::string_view text, const TextStyle& style) {
    // built_ lets the first call through even when the text and style equal the initial members.
    if (built_ && style == lastStyle_ && text == lastText_) return;
    built_ = true;
    lastText_.assign(text);
    lastStyle_ = style;
    metrics_ = {};
    // Stays true unless Draw reaches its end, so an early return there hides the previous texture
    // while keeping it for reuse.
    empty_ = true;
    Parse(text, style);
    Break(style);
    Draw(style);
}

void TextLayout::Parse(std::string_view text, const TextStyle& style) {
    chars_.clear();
    FontCache& fonts = FontCache::Current();
    float sizes[kMaxDepth] = {style.fontSize};
    // The style's alpha is left to whoever draws the texture, so the base colour is opaque here;
    // alpha from a colour tag is baked into the image.
    Color colors[kMaxDepth] = {style.color.WithAlpha(1.0f)};
    int sizeDepth = 0, colorDepth = 0, boldDepth = 0;
    const int outline = static_cast<int>(std::lround(style.outlineWidth));
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            // A '<' without a '>' in the next 40 bytes is an ordinary character.
            if (close != std::string_view::npos && close - i <= 40) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                float v = 0.0f;
                Color c;
                if (tag.starts_with("size=")) {
                    std::string_view value = tag.substr(5);
                    const bool percent = value.ends_with('%');
                    if (percent) value.remove_suffix(1);
                    known = ParseFloat(value, v) && v > 0 && sizeDepth + 1 < kMaxDepth;
                    if (known) {
                        // A percentage applies to the enclosing size, so 50% inside 50% of 36
                        // gives 18 and then 9.
                        sizes[sizeDepth + 1] = percent ? sizes[sizeDepth] * v / 100.0f : v;
                        ++sizeDepth;
                    }
                } else if (tag == "/size") {
                    // A closing tag without an opening one is swallowed and leaves the base size
                    // in place.
                    sizeDepth = std::max(sizeDepth - 1, 0);
                } else if (tag == "b") {
                    ++boldDepth;
                } else if (tag == "/b") {
                    boldDepth = std::max(boldDepth - 1, 0);
                } else if (tag.starts_with("color=")) {
                    known = ParseHexColor(tag.substr(6), c) && colorDepth + 1 < kMaxDepth;
                    if (known) colors[++colorDepth] = c;
                } else if (tag == "/color") {
                    colorDepth = std::max(colorDepth - 1, 0);
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown or malformed tag also arrives here: only its '<' is consumed now, and the
        // rest follows as plain text.
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        const bool bold = style.bold || boldDepth > 0;
        const int px =
            std::max(1, static_cast<int>(std::lround(sizes[sizeDepth] * style.unitScale)));
        FontFace* face = fonts.GetFace(bold, px);
        if (!face) {
            chars_.clear();
            return;
        }
        FontFace* outlineFace = outline > 0 ? fonts.GetFace(bold, px, outline) : nullptr;
        // Line -1 means not placed. Newlines and the space a wrap breaks at keep it, because Break
        // leaves them outside every line's range, and Draw skips them.
        chars_.push_back({cp, face, outlineFace, colors[colorDepth], 0, -1});
    }
}

// Places characters greedily from left to right, closing a line at each newline or when the next
// glyph would pass the wrap width, then measures the lines and aligns them.
void TextLayout::Break(const TextStyle& style) {
    lines_.clear();
    const int n = static_cast<int>(chars_.size());
    const float wrap = style.wrapWidth;
    int begin = 0, x = 0, lastSpace = -1;
    FontFace* prevFace = nullptr;
    uint32_t prev = 0;
    auto endLine = [&](int end) { lines_.push_back({begin, end, 0, 0, 0, 0, 0, 0}); };
    for (int i = 0; i < n; ++i) {
        Char& c = chars_[i];
        if (c.codepoint == '\n') {
            endLine(i);
            begin = i + 1, x = 0, lastSpace = -1, prevFace = nullptr;
            continue;
        }
        const Glyph& g = c.face->GetGlyph(c.codepoint);
        // Kerning needs two neighbours from the same face, so a size or bold change, or a new
        // line, resets it.
        if (prevFace == c.face) x += c.face->Kerning(prev, c.codepoint);
        // Spaces may hang over the edge without wrapping, and i > begin keeps at least one
        // character on each wrapped line, however narrow the width.
        if (wrap > 0 && c.codepoint != ' ' && i > begin && x + g.advance > wrap) {
            if (lastSpace >= begin) {
                endLine(lastSpace);
                const int next = lastSpace + 1;
                // The unfinished word moves down with its first glyph at 0. With glyphs at 80 and
                // 90 and the pen at 100, the shift is 80, giving 0, 10 and a pen at 20.
                const int shift = next < i ? chars_[next].x : x;
                for (int k = next; k < i; ++k)
                    chars_[k].x -= shift;
                x -= shift;
                begin = next;
            } else {
                // With no space to break at, the word is cut just before this character.
                endLine(i);
                begin = i;
                x = 0;
            }
            lastSpace = -1;
        }
        c.x = x;
        x += g.advance;
        prev = c.codepoint;
        prevFace = c.face;
        if (c.codepoint == ' ') lastSpace = i;
    }
    // Runs even without characters, so empty text still has one line and a trailing newline adds
    // an empty one.
    endLine(n);

    FontFace* base = FontCache::Current().GetFace(
        style.bold, std::max(1, static_cast<int>(std::lround(style.fontSize * style.unitScale))));
    int top = 0, widest = 0;
    for (int li = 0; li < static_cast<int>(lines_.size()); ++li) {
        Line& line = lines_[li];
        // Trailing spaces are left out of the width, otherwise centred and right-aligned lines
        // would look shifted to the left.
        int last = line.end - 1;
        while (last >= line.begin && chars_[last].codepoint == ' ')
            --last;
        line.width =
            last >= line.begin
                ? chars_[last].x + chars_[last].face->GetGlyph(chars_[last].codepoint).advance
                : 0;
        for (int k = line.begin; k < line.end; ++k) {
            chars_[k].line = li;
            // The largest values on the line win, so mixed sizes share one baseline and the
            // tallest face sets the spacing.
            line.ascent = std::max(line.ascent, chars_[k].face->ascent());
            line.descent = std::max(line.descent, chars_[k].face->descent());
            line.skip = std::max(line.skip, chars_[k].face->lineSkip());
        }
        // A line without characters takes its height from the style's base face, so blank lines
        // still occupy space.
        if (line.skip == 0 && base) {
            line.ascent = base->ascent();
            line.descent = base->descent();
            line.skip = base->lineSkip();
        }
        line.baseline = top + line.ascent;
        top += static_cast<int>(std::lround(line.skip * style.lineSpacing));
        widest = std::max(widest, line.width);
    }
    const int alignWidth =
        style.alignWidth > 0 ? static_cast<int>(std::lround(style.alignWidth)) : widest;
    const int h = HorizontalIndex(style.alignment);
    // A line wider than alignWidth gets a negative offset when centred or right-aligned and sticks
    // out to the left.
    for (Line& line : lines_)
        line.offsetX =
            h == 0 ? 0 : (h == 1 ? (alignWidth - line.width) / 2 : alignWidth - line.width);
    metrics_.width = static_cast<float>(alignWidth);
    metrics_.height = static_cast<float>(top);
    metrics_.lineCount = static_cast<int>(lines_.size());
}

void TextLayout::Draw(const TextStyle& style) {
    const int sx = static_cast<int>(std::lround(style.shadowOffset.x));
    // Offsets round to whole pixels, so a shadow less than half a pixel away on both axes is not
    // drawn.
    const int sy = static_cast<int>(std::lround(style.shadowOffset.y));
    const bool shadow = (sx != 0 || sy != 0) && style.shadowColor.a > 0;
    // First every glyph (rendering may grow an atlas), then the bounds of what shows.
    int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
    auto grow = [&](int x, int y, int w, int h) {
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x + w), maxY = std::max(maxY, y + h);
    };
    for (const Char& c : chars_) {
        if (c.line < 0) continue;
        const Line& line = lines_[c.line];
        const int penX = line.offsetX + c.x, baseY = line.baseline;
        const Glyph& g = c.face->GetGlyph(c.codepoint);
        if (g.width == 0) continue;
        const Glyph& back = c.outlineFace ? c.outlineFace->GetGlyph(c.codepoint) : g;
        grow(penX + g.left, baseY - g.top, g.width, g.height);
        grow(penX + back.left, baseY - back.top, back.width, back.height);
        // The shadow is cast by the outlined shape when there is one, so its bounds come from the
        // same glyph.
        if (shadow) grow(penX + back.left + sx, baseY - back.top + sy, back.width, back.height);
    }
    if (maxX <= minX || maxY <= minY) return;
    // A runaway text (a huge size, a novel on one line) is cut, not allowed to eat memory.
    constexpr int kMaxSide = 4096;
    maxX = std::min(maxX, minX + kMaxSide);
    maxY = std::min(maxY, minY + kMaxSide);
    const int w = maxX - minX, h = maxY - minY;
    canvas_.assign(static_cast<size_t>(w) * h * 4, 0.0f);
    auto stamp = [&](FontFace* face, const Glyph& g, int left, int top, Color col) {
        const uint8_t* atlas = face->atlas();
        const int stride = face->atlasWidth();
        // Only the right and bottom need clipping: minX and minY already bound every glyph, while
        // the size cap can cut the far sides.
        const int gw = std::min(g.width, maxX - left), gh = std::min(g.height, maxY - top);
        for (int y = 0; y < gh; ++y) {
            const uint8_t* row = atlas + static_cast<size_t>(g.y + y) * stride + g.x;
            float* dst = &canvas_[(static_cast<size_t>(top - minY + y) * w + (left - minX)) * 4];
            for (int x = 0; x < gw; ++x, dst += 4) {
                if (!row[x]) continue;
                // The canvas holds colour premultiplied by alpha, which lets overlapping glyphs
                // and passes accumulate correctly. White at half coverage over an empty pixel
                // stores 0.5 in all four channels.
                const float a = row[x] / 255.0f * col.a, keep = 1.0f - a;
                dst[0] = col.r * a + dst[0] * keep;
                dst[1] = col.g * a + dst[1] * keep;
                dst[2] = col.b * a + dst[2] * keep;
                dst[3] = a + dst[3] * keep;
            }
        }
    };
    // Shadow under outline under fill.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0 && !shadow) continue;
        // Matches Parse, where a width of 0.5 rounds to 1 and requests an outline face.
        if (pass == 1 && style.outlineWidth < 0.5f) continue;
        for (const Char& c : chars_) {
            if (c.line < 0) continue;
            const Line& line = lines_[c.line];
            const int penX = line.offsetX + c.x, baseY = line.baseline;
            FontFace* face = (pass == 2 || !c.outlineFace) ? c.face : c.outlineFace;
            const Glyph& g = face->GetGlyph(c.codepoint);
            if (g.width == 0) continue;
            const int ox = pass == 0 ? sx : 0, oy = pass == 0 ? sy : 0;
            const Color col =
                pass == 0
                    ? style.shadowColor
                    : (pass == 1 ? style.outlineColor.WithAlpha(style.outlineColor.a * c.color.a)
                                 : c.color);
            stamp(face, g, penX + g.left + ox, baseY - g.top + oy, col);
        }
    }
    PixelImage image(w, h);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const float* p = &canvas_[i * 4];
        if (p[3] <= 0.0f) continue;
        // Dividing by alpha returns to straight colour: the 0.5 stored for half-covered white
        // becomes 1 again, with alpha 0.5.
        const float inv = 1.0f / p[3];
        auto byte = [](float v) {
            return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
        };
        image.pixels[i] =
            PixelImage::Pack(byte(p[0] * inv), byte(p[1] * inv), byte(p[2] * inv), byte(p[3]));
    }
    // An image of unchanged size goes into the existing texture; otherwise the object is replaced,
    // so fetch texture() again after Update.
    if (texture_ && texture_->width() == w && texture_->height() == h) {
        texture_->SetImage(std::move(image));
        texture_->Apply();
    } else {
        texture_ = Texture::FromImage(std::move(image));
        texture_->name = "text";
    }
    metrics_.imageLeft = static_cast<float>(minX);
    metrics_.imageTop = static_cast<float>(minY);
    empty_ = false;
}

}  // namespace hexpeg::platform
