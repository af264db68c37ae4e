/*
 * Draws a polyline by turning it into ribbon points, each with a screen position, half width and
 * colour, and handing them to Ribbon::Draw. Render first measures the running length at every
 * point, because width, colour and texture position all follow from the distance along the line.
 * Textured segments get extra points wherever the pattern changes, so colours blended between
 * ribbon points reproduce the texture row.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/DrawContext.h"

namespace hexpeg::platform {

namespace {
constexpr int kMaxRibbonPoints = 16384;

// The colour of the texture's middle row at u (repetitions), with its filter and wrap.
Color SampleRow(const Texture& t, float u) {
    const int w = t.width();
    const int y = t.height() / 2;
    const bool repeat = t.wrapMode() == TextureWrapMode::Repeat;
    auto texel = [&](int x) {
        // The second modulo handles negative x: for w = 4, x = -1 gives -1, then 3, the last
        // texel.
        x = repeat ? ((x % w) + w) % w : std::clamp(x, 0, w - 1);
        return t.GetPixel(x, y);
    };
    const float x = u * w;
    if (t.filterMode() == FilterMode::Point) return texel(static_cast<int>(std::floor(x)));
    // Texel centres lie at half positions. With w = 4 and u = 0.5, x is 2 and fx 1.5, an even
    // blend of texels 1 and 2.
    const float fx = x - 0.5f;
    const float x0 = std::floor(fx);
    return Color::Lerp(texel(static_cast<int>(x0)), texel(static_cast<int>(x0) + 1), fx - x0);
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void LineRenderer::SetPositionCount(int count) {
    points_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index >= 0 && index < positionCount()) points_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return points_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const Vec3* positions, int count) {
    points_.assign(positions, positions + std::max(count, 0));
}

void LineRenderer::Render(DrawContext& context) {
    const int n = positionCount();
    if (n < 2) return;
    // For local points the entity's transform applies first, then the camera's map.
    const Affine2 toScreen =
        useWorldSpace ? context.worldToScreen() : context.worldToScreen() * [&] {
            const Transform& t = transform();
            const Vec3 s = t.lossyScale();
            return Affine2::TRS(t.position().xy(), t.eulerAngles().z, {s.x, s.y});
        }();
    const float ppu = context.pixelsPerUnit();  // widths are world units either way

    lengths_.resize(static_cast<size_t>(n));
    lengths_[0] = 0.0f;
    for (int i = 1; i < n; ++i)
        lengths_[i] = lengths_[i - 1] + Vec2::Distance(points_[i].xy(), points_[i - 1].xy());
    const float total = lengths_.back();
    // Coinciding points give no length to divide by, so nothing is drawn.
    if (total <= 0.0f) return;

    const Texture* tex = texture.get();
    const float repeatLength =
        textureMode == LineTextureMode::Stretch ? total : std::max(textureTileLength, 1e-4f);
    const bool point = tex && tex->filterMode() == FilterMode::Point;
    // Builds the ribbon point at distance s. uBias nudges only the texture lookup, to choose a
    // side of a texel edge without moving the point.
    auto pointAt = [&](Vec2 world, float s, float uBias) {
        const float t = s / total;
        Color c = Color::Lerp(startColor, endColor, t);
        if (tex) c = Multiply(c, SampleRow(*tex, s / repeatLength + textureOffset_ + uBias));
        const float width = Mathf::LerpUnclamped(startWidth, endWidth, t);
        return RibbonPoint{toScreen.Apply(world), width * 0.5f * ppu, c};
    };

    ribbon_.clear();
    // Each pass adds a segment's start and its inner breaks. Once the cap is reached the remaining
    // points are skipped, and the ribbon runs straight to the last one.
    for (int i = 0; i + 1 < n && static_cast<int>(ribbon_.size()) < kMaxRibbonPoints; ++i) {
        const Vec2 a = points_[i].xy(), b = points_[i + 1].xy();
        const float sa = lengths_[i], sb = lengths_[i + 1];
        ribbon_.push_back(pointAt(a, sa, 0.0f));
        // Skipping zero-length segments also keeps the division by sb - sa below valid.
        if (!tex || sb <= sa) continue;
        // Break the segment where the texture's colour changes course: at texel centres when
        // filtered (colours blend linearly between them), at texel edges when not.
        const float w = static_cast<float>(tex->width());
        const float ua = (sa / repeatLength + textureOffset_) * w;
        const float ub = (sb / repeatLength + textureOffset_) * w;
        const float shift = point ? 0.0f : 0.5f;
        // Starts at the first break past ua. For a 4-texel texture laid once over the segment with
        // no offset, breaks fall at 0.5, 1.5, 2.5 and 3.5 when filtered, and at 1, 2 and 3 when
        // not.
        for (float k = std::floor(ua - shift) + 1.0f + shift; k < ub; k += 1.0f) {
            if (static_cast<int>(ribbon_.size()) >= kMaxRibbonPoints) break;
            // Inverts the mapping used for ua; the clamp stops rounding from putting a break
            // outside its segment.
            const float sClamped = std::clamp((k / w - textureOffset_) * repeatLength, sa, sb);
            const Vec2 p = Vec2::Lerp(a, b, (sClamped - sa) / (sb - sa));
            if (point) {
                // Two points at the same place, sampled just before and just after the edge, make
                // the colour step sharply instead of blending.
                ribbon_.push_back(pointAt(p, sClamped, -1e-4f));
                ribbon_.push_back(pointAt(p, sClamped, 1e-4f));
            } else {
                ribbon_.push_back(pointAt(p, sClamped, 0.0f));
            }
        }
    }
    // The loop adds only segment starts, so the line's end is added here.
    ribbon_.push_back(pointAt(points_[n - 1].xy(), total, 0.0f));

    Ribbon::Draw(context, ribbon_);
}

}  // namespace hexpeg::platform
