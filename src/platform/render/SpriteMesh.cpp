/*
 * Turns one sprite draw into triangles that carry positions, uvs and flags for the edges on the
 * outline. Build clears the mesh and picks one path: a fill method first, whatever the draw mode,
 * otherwise sliced, tiled or plain. Apart from the radial fan, the paths end in AddQuad, which
 * shares a quad's corners between its two triangles. Only outline edges are flagged as soft; seams
 * between pieces stay hard, so that the pieces on both sides cover them in full.
 */
#include "platform/render/SpriteMesh.h"

#include <algorithm>
#include <cmath>

namespace hexpeg::platform {

namespace {
constexpr float kEps = 1e-6f;
constexpr int kMaxRepeatCells = 4096;

// Sides of a quad; AddQuad translates them into per-triangle bits, 1, 2 and 4 for the edges
// leaving corners 0, 1 and 2.
enum : uint8_t { kBottom = 1, kRight = 2, kTop = 4, kLeft = 8 };

bool Repeats(const SpriteDraw& d) {
    return d.texture && d.texture->wrapMode() == TextureWrapMode::Repeat;
}
}  // namespace

uint16_t SpriteMesh::AddVertex(Vec2 p, Vec2 uv) {
    vertices.push_back({p, uv});
    return static_cast<uint16_t>(vertices.size() - 1);
}

// The sides in outer follow the points and not the screen: left is the side through p0, even when
// a flip puts p0 to the right of p1.
void SpriteMesh::AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, uint8_t outer) {
    // Indices are 16 bits wide. A quad that would not fit is left out whole, so no triangle refers
    // to a wrapped index.
    if (vertices.size() + 4 > 65535) return;
    const uint16_t a = AddVertex(p0, uv0);
    const uint16_t b = AddVertex({p1.x, p0.y}, {uv1.x, uv0.y});
    const uint16_t c = AddVertex(p1, uv1);
    const uint16_t d = AddVertex({p0.x, p1.y}, {uv0.x, uv1.y});
    // The diagonal a-c is shared, so it is never softened.
    triangles.push_back(
        {{a, b, c},
         static_cast<uint8_t>(((outer & kBottom) ? 1 : 0) | ((outer & kRight) ? 2 : 0))});
    triangles.push_back(
        {{a, c, d}, static_cast<uint8_t>(((outer & kTop) ? 2 : 0) | ((outer & kLeft) ? 4 : 0))});
}

void SpriteMesh::Build(const SpriteDraw& draw) {
    Clear();
    if (draw.local.width <= kEps || draw.local.height <= kEps) return;
    if (draw.fillMethod != FillMethod::None) {
        BuildFilled(draw);
        return;
    }
    switch (draw.mode) {
        case SpriteDrawMode::Sliced:
            BuildSliced(draw);
            return;
        case SpriteDrawMode::Tiled:
            if (draw.tileSize.x > kEps && draw.tileSize.y > kEps) {
                // The uv range counts tiles: 250 wide with tiles of 100 gives 0 to 2.5, the last
                // tile cut in half.
                BuildGrid(draw, draw.local,
                          {0, 0, draw.local.width / draw.tileSize.x,
                           draw.local.height / draw.tileSize.y});
                return;
            }
            break;
        case SpriteDrawMode::Simple:
            break;
    }
    BuildGrid(draw, draw.local, draw.uv);
}

void SpriteMesh::BuildGrid(const SpriteDraw& draw, Rect local, Rect uv) {
    if (std::fabs(uv.width) <= kEps || std::fabs(uv.height) <= kEps) return;
    // Position of a uv along each axis; flips mirror the rectangle.
    auto xAt = [&](float u) {
        const float t = (u - uv.x) / uv.width;
        return draw.flipX ? local.xMax() - t * local.width : local.x + t * local.width;
    };
    auto yAt = [&](float v) {
        const float t = (v - uv.y) / uv.height;
        return draw.flipY ? local.yMax() - t * local.height : local.y + t * local.height;
    };
    const float u0 = std::min(uv.x, uv.xMax()), u1 = std::max(uv.x, uv.xMax());
    const float v0 = std::min(uv.y, uv.yMax()), v1 = std::max(uv.y, uv.yMax());
    // Counts the unit squares touched: uv 0 to 2.5 by 0 to 1 gives 3. Past kMaxRepeatCells, or
    // when the texture does not repeat, one quad is made and its uv may run beyond 0..1.
    const double cells = (std::ceil(u1) - std::floor(u0)) * (std::ceil(v1) - std::floor(v0));
    const bool split = Repeats(draw) && cells > 1.0 && cells <= kMaxRepeatCells;
    if (!split) {
        AddQuad({xAt(uv.x), yAt(uv.y)}, {xAt(uv.xMax()), yAt(uv.yMax())}, {uv.x, uv.y},
                {uv.xMax(), uv.yMax()}, kBottom | kRight | kTop | kLeft);
        return;
    }
    for (float va = v0; va < v1 - kEps;) {
        // Steps to the next whole number, so no cell crosses a tile border: 0.25 to 1.5 becomes
        // 0.25 to 1 and 1 to 1.5. Stopping kEps short of the end avoids a sliver.
        const float vb = std::min(std::floor(va) + 1.0f, v1);
        for (float ua = u0; ua < u1 - kEps;) {
            const float ub = std::min(std::floor(ua) + 1.0f, u1);
            uint8_t outer = 0;
            if (ua <= u0) outer |= kLeft;
            if (ub >= u1) outer |= kRight;
            if (va <= v0) outer |= kBottom;
            if (vb >= v1) outer |= kTop;
            AddQuad({xAt(ua), yAt(va)}, {xAt(ub), yAt(vb)}, {ua, va}, {ub, vb}, outer);
            ua = ub;
        }
        va = vb;
    }
}

void SpriteMesh::BuildSliced(const SpriteDraw& draw) {
    const Rect& r = draw.local;
    const float srcW =
        draw.source.width > 0 ? draw.source.width : (draw.texture ? draw.texture->width() : 0.0f);
    const float srcH = draw.source.height > 0 ? draw.source.height
                                              : (draw.texture ? draw.texture->height() : 0.0f);
    if (!draw.texture || draw.border.IsZero() || srcW <= 0 || srcH <= 0) {
        BuildGrid(draw, r, {0, 0, 1, 1});
        return;
    }
    const SpriteBorder& b = draw.border;
    float left = (draw.flipX ? b.right : b.left) * draw.borderScale;
    float right = (draw.flipX ? b.left : b.right) * draw.borderScale;
    float bottom = (draw.flipY ? b.top : b.bottom) * draw.borderScale;
    float top = (draw.flipY ? b.bottom : b.top) * draw.borderScale;
    // A rectangle smaller than its borders shrinks them alike, as a pill does.
    if (left + right > r.width) {
        // Borders 30 and 10 in a width of 20 give f = 0.5, so 15 and 5, with nothing left for the
        // middle column.
        const float f = r.width / (left + right);
        left *= f, right *= f;
    }
    if (bottom + top > r.height) {
        const float f = r.height / (bottom + top);
        bottom *= f, top *= f;
    }
    const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
    float us[4] = {0, b.left / srcW, 1 - b.right / srcW, 1};
    float vs[4] = {0, b.bottom / srcH, 1 - b.top / srcH, 1};
    if (draw.flipX)
        for (float& u : us)
            u = 1 - u;
    if (draw.flipY)
        for (float& v : vs)
            v = 1 - v;
    for (int j = 0; j < 3; ++j) {
        if (ys[j + 1] - ys[j] <= kEps) continue;
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= kEps) continue;
            uint8_t outer = 0;
            // Compares positions, not indices: with no left border column 0 is skipped, and column
            // 1 then forms the left outline.
            if (xs[i] <= r.x + kEps) outer |= kLeft;
            if (xs[i + 1] >= r.xMax() - kEps) outer |= kRight;
            if (ys[j] <= r.y + kEps) outer |= kBottom;
            if (ys[j + 1] >= r.yMax() - kEps) outer |= kTop;
            AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                    outer);
        }
    }
}

void SpriteMesh::BuildFilled(const SpriteDraw& draw) {
    const float amount = Mathf::Clamp01(draw.fillAmount);
    if (amount <= 0.0f) return;
    const Rect& r = draw.local;
    const Rect& uv = draw.uv;
    // Takes uv from the position, so a partial fill uncovers part of the image instead of
    // squeezing it: an unflipped quarter from the left shows the first quarter of uv.
    auto uvAt = [&](Vec2 p) {
        float tx = (p.x - r.x) / r.width, ty = (p.y - r.y) / r.height;
        if (draw.flipX) tx = 1 - tx;
        if (draw.flipY) ty = 1 - ty;
        return Vec2{uv.x + tx * uv.width, uv.y + ty * uv.height};
    };
    auto addRect = [&](Rect c) {
        const Vec2 p0 = c.min(), p1 = c.max();
        AddQuad(p0, p1, uvAt(p0), uvAt(p1), kBottom | kRight | kTop | kLeft);
    };
    switch (draw.fillMethod) {
        case FillMethod::Horizontal: {
            const float w = r.width * amount;
            addRect(draw.fillOrigin == 1 ? Rect{r.xMax() - w, r.y, w, r.height}
                                         : Rect{r.x, r.y, w, r.height});
            return;
        }
        case FillMethod::Vertical: {
            const float h = r.height * amount;
            addRect(draw.fillOrigin == 1 ? Rect{r.x, r.yMax() - h, r.width, h}
                                         : Rect{r.x, r.y, r.width, h});
            return;
        }
        case FillMethod::Radial360:
            break;
        case FillMethod::None:
            addRect(r);
            return;
    }
    // In a full turn the fan's first and last spokes would coincide, both soft, and leave a seam;
    // a plain quad has none.
    if (amount >= 1.0f) {
        addRect(r);
        return;
    }
    // A fan from the centre in the rectangle's normalised square, so a wide bar still sweeps
    // its corners at the same fill amounts as a square one.
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    // Origins 0 to 3 start at the middle of the bottom, right, top and left sides, with y up;
    // others are clamped.
    const float start = kStart[std::clamp(draw.fillOrigin, 0, 3)];
    const float dir = draw.fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    auto onSquare = [](float degrees) {
        const float a = degrees * Mathf::Deg2Rad;
        const float c = std::cos(a), s = std::sin(a);
        // Scales the direction until its longer component is 1: 45 degrees lands on the corner (1,
        // 1), 0 degrees on (1, 0).
        const float k = 1.0f / std::max(std::fabs(c), std::fabs(s));
        return Vec2{c * k, s * k};
    };
    auto toLocal = [&](Vec2 q) {
        return Vec2{r.x + (q.x + 1) * 0.5f * r.width, r.y + (q.y + 1) * 0.5f * r.height};
    };
    float offsets[6];
    int n = 0;
    offsets[n++] = 0.0f;
    float corners[4];
    int nc = 0;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // (corner - start) * dir can be as low as -405, so 720 is added to keep fmod's result from
        // going negative. Origin 0, clockwise, amount 0.25: corner 225 gives 405, thus 45, inside
        // the sweep of 90; the other corners fall outside.
        float o = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        if (o > kEps && o < sweep - kEps) corners[nc++] = o;
    }
    // At most four: sorted by hand (std::sort on the array trips a bogus bounds warning).
    for (int i = 1; i < nc; ++i)
        for (int j = i; j > 0 && corners[j - 1] > corners[j]; --j)
            std::swap(corners[j - 1], corners[j]);
    for (int i = 0; i < nc; ++i)
        offsets[n++] = corners[i];
    offsets[n++] = sweep;
    const Vec2 centre = r.center();
    const uint16_t c = AddVertex(centre, uvAt(centre));
    uint16_t prev = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = toLocal(onSquare(start + dir * offsets[i]));
        const uint16_t v = AddVertex(p, uvAt(p));
        if (i > 0) {
            // Bits 1 and 4 are the spokes from the centre. Only the fan's first and last spokes
            // lie on the outline; those between are shared. A fan of one triangle gets both.
            uint8_t soft = 2;  // the rim
            if (i == 1) soft |= 1;
            if (i == n - 1) soft |= 4;
            triangles.push_back({{c, prev, v}, soft});
        }
        prev = v;
    }
}

}  // namespace hexpeg::platform
