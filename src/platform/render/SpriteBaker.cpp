/*
 * Turns a triangle mesh and an optional texture into a standalone straight-alpha image. For a
 * textured draw, TextureLevels::Build runs first: it premultiplies the texels and halves them into
 * ever smaller levels, which Bake only reads. Bake sizes the image from the transformed vertices,
 * places the source rectangle in the levels, then takes the triangles one at a time, choosing
 * level and taps once per triangle and testing pixel centres against its edges. Filtering works on
 * premultiplied values from 0 to 255; the division by alpha comes last, as a pixel is written.
 */
#include "platform/render/SpriteBaker.h"

#include <algorithm>
#include <cmath>

namespace hexpeg::platform {

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Scaling colour before
// any averaging keeps transparent texels from tinting their neighbours.
inline uint32_t Premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto ch = [a](uint32_t v) { return (v * a + 127) / 255; };
    return ch(p & 0xFF) | ch((p >> 8) & 0xFF) << 8 | ch((p >> 16) & 0xFF) << 16 | a << 24;
}

// A level as the sampler sees it: the source rectangle in that level's texels.
struct LevelView {
    const uint32_t* px = nullptr;
    int width = 0, height = 0;
    int rx = 0, ry = 0, rw = 1, rh = 1;  // source rectangle, rows from the top
    float fx = 1, fy = 1;                // level texels per level-0 texel
};

// n has to be positive. C++ gives a negative remainder for a negative index, hence the added n:
// with n = 4, index -1 becomes 3 when repeating and 0 when clamping.
inline int WrapIndex(int i, int n, bool repeat) {
    if (repeat) {
        i %= n;
        return i < 0 ? i + n : i;
    }
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

inline void Accumulate(const LevelView& L, int ix, int iy, float w, bool repeat, Rgba& acc) {
    // Wrapping stays inside the level's source rectangle, so filtering at its rim does not pull in
    // what lies beside it in the texture.
    const int x = L.rx + WrapIndex(ix, L.rw, repeat);
    const int y = L.ry + WrapIndex(iy, L.rh, repeat);
    // The rounded rectangle can overhang its level: source x 5, width 5 in a texture 10 wide gives
    // column 3, width 3 in a level 5 wide, so column 5 is clamped to 4.
    const uint32_t p = L.px[static_cast<size_t>(std::clamp(y, 0, L.height - 1)) * L.width +
                            std::clamp(x, 0, L.width - 1)];
    acc.r += w * static_cast<float>(p & 0xFF);
    acc.g += w * static_cast<float>((p >> 8) & 0xFF);
    acc.b += w * static_cast<float>((p >> 16) & 0xFF);
    acc.a += w * static_cast<float>(p >> 24);
}

// (sx, sy): level-0 texels from the source rectangle's top left.
inline Rgba SampleLevel(const LevelView& L, float sx, float sy, bool repeat, bool point) {
    Rgba acc;
    const float lx = sx * L.fx, ly = sy * L.fy;
    if (point) {
        Accumulate(L, static_cast<int>(std::floor(lx)), static_cast<int>(std::floor(ly)), 1.0f,
                   repeat, acc);
        return acc;
    }
    // Texel centres lie at half coordinates: 2.5 gives texel 2 alone, 3.0 mixes texels 2 and 3
    // equally.
    const float px = lx - 0.5f, py = ly - 0.5f;
    const float x0f = std::floor(px), y0f = std::floor(py);
    const float tx = px - x0f, ty = py - y0f;
    const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    Accumulate(L, x0, y0, (1 - tx) * (1 - ty), repeat, acc);
    Accumulate(L, x0 + 1, y0, tx * (1 - ty), repeat, acc);
    Accumulate(L, x0, y0 + 1, (1 - tx) * ty, repeat, acc);
    Accumulate(L, x0 + 1, y0 + 1, tx * ty, repeat, acc);
    return acc;
}

inline float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// 4 × 4 ordered dither, in 1/255 steps: big magnified gradients show no bands.
constexpr float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

}  // namespace

void TextureLevels::Build(const Texture& texture, int maxLevels) {
    wrap = texture.wrapMode();
    filter = texture.filterMode();
    const PixelImage& image = texture.image();
    levels.resize(1);
    Level& base = levels[0];
    base.width = image.width;
    base.height = image.height;
    base.pixels.resize(image.pixels.size());
    for (size_t i = 0; i < image.pixels.size(); ++i)
        base.pixels[i] = Premultiply(image.pixels[i]);
    while (static_cast<int>(levels.size()) < maxLevels) {
        const Level& up = levels.back();
        if (up.width <= 1 && up.height <= 1) break;
        // Filled apart and appended last, since push_back may move the levels and leave up
        // dangling.
        Level next;
        next.width = std::max(1, up.width / 2);
        next.height = std::max(1, up.height / 2);
        next.pixels.resize(static_cast<size_t>(next.width) * next.height);
        for (int y = 0; y < next.height; ++y) {
            // The clamp matters once a side is down to 1 texel while the other still shrinks, as
            // in 4 × 1: row 2 * 0 + 1 falls back to row 0.
            const int y0 = std::min(2 * y, up.height - 1), y1 = std::min(2 * y + 1, up.height - 1);
            for (int x = 0; x < next.width; ++x) {
                const int x0 = std::min(2 * x, up.width - 1),
                          x1 = std::min(2 * x + 1, up.width - 1);
                const uint32_t q[4] = {up.pixels[y0 * up.width + x0], up.pixels[y0 * up.width + x1],
                                       up.pixels[y1 * up.width + x0],
                                       up.pixels[y1 * up.width + x1]};
                uint32_t out = 0;
                for (int s = 0; s < 32; s += 8) {
                    const uint32_t sum = ((q[0] >> s) & 0xFF) + ((q[1] >> s) & 0xFF) +
                                         ((q[2] >> s) & 0xFF) + ((q[3] >> s) & 0xFF);
                    out |= ((sum + 2) / 4) << s;
                }
                next.pixels[static_cast<size_t>(y) * next.width + x] = out;
            }
        }
        levels.push_back(std::move(next));
    }
}

size_t TextureLevels::Bytes() const {
    size_t n = 0;
    for (const Level& l : levels)
        n += l.pixels.size() * sizeof(uint32_t);
    return n;
}

bool SpriteBaker::Bake(const SpriteMesh& mesh, const Affine2& linear, const TextureLevels* texture,
                       Rect source, Color tint, BakedImage& out, int64_t maxPixels,
                       bool forceRepeat) {
    out.width = out.height = 0;
    out.argb.clear();
    if (mesh.Empty() || tint.a <= 0.0f) return false;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const SpriteMeshVertex& v : mesh.vertices) {
        const Vec2 q = linear.Apply(v.position);
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    // Negated so that an infinite or NaN extent fails too.
    if (!(maxX - minX < 1e7f && maxY - minY < 1e7f)) return false;
    // Rounded outwards to whole pixels: -10.3 to 10.3 gives x0 = -11 and w = 22.
    const int x0 = static_cast<int>(std::floor(minX)), y0 = static_cast<int>(std::floor(minY));
    const int w = static_cast<int>(std::ceil(maxX)) - x0,
              h = static_cast<int>(std::ceil(maxY)) - y0;
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > maxPixels) return false;
    out.width = w, out.height = h, out.offsetX = x0, out.offsetY = y0;
    out.argb.assign(static_cast<size_t>(w) * h, 0u);

    const bool hasTexture = texture && !texture->levels.empty();
    const bool repeat = hasTexture && (forceRepeat || texture->wrap == TextureWrapMode::Repeat);
    const bool point = hasTexture && texture->filter == FilterMode::Point;
    const int levelCount = hasTexture ? static_cast<int>(texture->levels.size()) : 0;
    LevelView views[16];
    float srcW = 1, srcH = 1;
    if (hasTexture) {
        const auto& base = texture->levels[0];
        if (source.width <= 0 || source.height <= 0)
            source = {0, 0, static_cast<float>(base.width), static_cast<float>(base.height)};
        srcW = source.width, srcH = source.height;
        // source counts up from the bottom while rows count down from the top: y 8, height 32 in a
        // 64-texel texture starts at row 24.
        const float top = base.height - (source.y + source.height);
        for (int l = 0; l < std::min(levelCount, 16); ++l) {
            const auto& L = texture->levels[l];
            LevelView& v = views[l];
            v.px = L.pixels.data();
            v.width = L.width, v.height = L.height;
            v.fx = static_cast<float>(L.width) / base.width;
            v.fy = static_cast<float>(L.height) / base.height;
            v.rx = static_cast<int>(std::floor(source.x * v.fx + 0.5f));
            v.ry = static_cast<int>(std::floor(top * v.fy + 0.5f));
            // At least one texel, as WrapIndex divides by this size.
            v.rw = std::max(1, static_cast<int>(std::lround(source.width * v.fx)));
            v.rh = std::max(1, static_cast<int>(std::lround(source.height * v.fy)));
        }
    }
    // Tint and premultiplied texels multiply channel by channel; the tint's alpha scales all.
    const float tr = tint.r * tint.a, tg = tint.g * tint.a, tb = tint.b * tint.a, ta = tint.a;
    uint32_t minAlpha = 255;
    bool anyWritten = false;

    for (const SpriteMeshTriangle& tri : mesh.triangles) {
        Vec2 b[3], t[3];
        for (int i = 0; i < 3; ++i) {
            const SpriteMeshVertex& v = mesh.vertices[tri.v[i]];
            const Vec2 q = linear.Apply(v.position);
            b[i] = {q.x - x0, q.y - y0};
            t[i] = {v.uv.x * srcW, (1.0f - v.uv.y) * srcH};
        }
        const Vec2 e1 = b[1] - b[0], e2 = b[2] - b[0];
        const float area = Cross(e1, e2);
        if (std::fabs(area) < 1e-9f) continue;
        // Either winding is accepted, since mirroring reverses it; sign makes distances inside the
        // triangle positive for both.
        const float sign = area > 0 ? 1.0f : -1.0f;
        // Pixel to texel: J = [t1 - t0, t2 - t0] · [e1, e2]^-1.
        const float inv = 1.0f / area;
        const Vec2 te1 = t[1] - t[0], te2 = t[2] - t[0];
        // (jxx, jyx) is the texel step for one pixel right, (jxy, jyy) for one pixel down. The
        // mapping is affine, so one J serves the whole triangle.
        const float jxx = (te1.x * e2.y - te2.x * e1.y) * inv,
                    jxy = (te2.x * e1.x - te1.x * e2.x) * inv;
        const float jyx = (te1.y * e2.y - te2.y * e1.y) * inv,
                    jyy = (te2.y * e1.x - te1.y * e2.x) * inv;
        // Squeezed more one way than the other (a stretched slice): the level follows the
        // lesser squeeze and a few taps along the greater one average it, so the cross axis
        // stays sharp.
        const float rx = std::sqrt(jxx * jxx + jyx * jyx), ry = std::sqrt(jxy * jxy + jyy * jyy);
        const float rhoMin = std::min(rx, ry), rhoMax = std::max(rx, ry);
        float lod = 0.0f;
        if (rhoMin > 0) lod = std::log2(rhoMin);
        int taps = 1;
        Vec2 major{};
        if (hasTexture && !point && rhoMax > 1.0f && rhoMin > 0) {
            // Squeezed 4 to 1 across and 1 to 1 down, rhoMin 1 keeps level 0 and 4 / 1 gives four
            // taps. Dividing by at least 1 stops a magnified axis from raising the count.
            taps = std::clamp(static_cast<int>(std::ceil(rhoMax / std::max(rhoMin, 1.0f))), 1, 8);
            major = rx >= ry ? Vec2{jxx, jyx} : Vec2{jxy, jyy};
        }
        int l0 = 0;
        float lt = 0.0f;
        if (hasTexture && lod > 0.0f && levelCount > 1) {
            // A lod of 1.3 mixes levels 1 and 2, 70 to 30. At the last level lt drops to 0, so
            // views[l0 + 1] is not read past the end.
            const float clamped = std::min(lod, static_cast<float>(std::min(levelCount, 16) - 1));
            l0 = static_cast<int>(std::floor(clamped));
            lt = clamped - l0;
            if (l0 >= std::min(levelCount, 16) - 1) l0 = std::min(levelCount, 16) - 1, lt = 0.0f;
            if (point) lt = 0.0f;
        }
        const bool dither = hasTexture && !point && lod < -1.0f;

        float len[3];
        Vec2 ev[3];
        for (int i = 0; i < 3; ++i) {
            ev[i] = b[(i + 1) % 3] - b[i];
            len[i] = std::max(ev[i].Magnitude(), 1e-6f);
        }
        // One pixel of margin, because a soft edge also covers pixels centred up to half a pixel
        // outside it.
        float bx0 = std::min({b[0].x, b[1].x, b[2].x}) - 1,
              bx1 = std::max({b[0].x, b[1].x, b[2].x}) + 1;
        float by0 = std::min({b[0].y, b[1].y, b[2].y}) - 1,
              by1 = std::max({b[0].y, b[1].y, b[2].y}) + 1;
        const int px0 = std::max(0, static_cast<int>(std::floor(bx0)));
        const int px1 = std::min(w, static_cast<int>(std::ceil(bx1)));
        const int py0 = std::max(0, static_cast<int>(std::floor(by0)));
        const int py1 = std::min(h, static_cast<int>(std::ceil(by1)));
        for (int y = py0; y < py1; ++y) {
            const float cy = y + 0.5f;
            for (int x = px0; x < px1; ++x) {
                const Vec2 c{x + 0.5f, cy};
                float coverage = 1.0f;
                bool inside = true;
                for (int i = 0; i < 3 && inside; ++i) {
                    const float d = Cross(ev[i], c - b[i]) * sign / len[i];  // pixels, + inside
                    if (tri.softEdges & (1 << i)) {
                        // Coverage ramps over one pixel around the edge: d = 0 gives 0.5, d = 0.25
                        // gives 0.75. An edge along a pixel border has its nearest centres at ±0.5
                        // and stays crisp. Near a corner the factors of two soft edges multiply.
                        if (d <= -0.5f)
                            inside = false;
                        else if (d < 0.5f)
                            coverage *= d + 0.5f;
                    } else if (d < -1e-4f) {
                        // Hard edges are shared with a neighbour. The small tolerance in the test
                        // lets both claim a centre lying on the edge, so rounding opens no gap,
                        // and the later write replaces the earlier.
                        inside = false;
                    }
                }
                if (!inside || coverage <= 0.0f) continue;
                Rgba s{255, 255, 255, 255};
                if (hasTexture) {
                    const float dx = c.x - b[0].x, dy = c.y - b[0].y;
                    const float sx = t[0].x + jxx * dx + jxy * dy;
                    const float sy = t[0].y + jyx * dx + jyy * dy;
                    s = {};
                    for (int k = 0; k < taps; ++k) {
                        // Taps spread evenly over one pixel's footprint: with four, o is -0.375,
                        // -0.125, 0.125 and 0.375.
                        const float o = taps > 1 ? (k + 0.5f) / taps - 0.5f : 0.0f;
                        const float tx = sx + major.x * o, ty = sy + major.y * o;
                        Rgba s1 = SampleLevel(views[l0], tx, ty, repeat, point);
                        if (lt > 0.0f) {
                            const Rgba s2 = SampleLevel(views[l0 + 1], tx, ty, repeat, point);
                            s1.r += (s2.r - s1.r) * lt, s1.g += (s2.g - s1.g) * lt;
                            s1.b += (s2.b - s1.b) * lt, s1.a += (s2.a - s1.a) * lt;
                        }
                        s.r += s1.r, s.g += s1.g, s.b += s1.b, s.a += s1.a;
                    }
                    if (taps > 1) {
                        const float inv = 1.0f / taps;
                        s.r *= inv, s.g *= inv, s.b *= inv, s.a *= inv;
                    }
                }
                const float k = coverage;
                const float a = s.a * ta * k;
                // Drops less than half a step of alpha, which also keeps the division below away
                // from zero.
                if (a < 0.5f) continue;
                // Undoes the premultiplication, so tint alpha and coverage cancel out of the
                // colour: red 255 with both at 0.5 has a = 63.75, and 63.75 * 255 / 63.75 is 255
                // again.
                const float ia = 255.0f / a;
                float r = s.r * tr * k * ia, g = s.g * tg * k * ia, bl = s.b * tb * k * ia;
                float dz = 0.5f;
                // Replaces the fixed 0.5 of rounding with 16 thresholds from 1/32 to 31/32 that
                // average 0.5: 100.4 turns into 101 in 6 pixels of a 4 × 4 block and 100 in the
                // rest.
                if (dither) dz = kBayer[(y & 3) * 4 + (x & 3)] / 16.0f + 1.0f / 32.0f;
                auto q = [dz](float v) {
                    const float f = std::floor(v + dz);
                    return static_cast<uint32_t>(f < 0 ? 0 : (f > 255 ? 255 : f));
                };
                const uint32_t A = q(a);
                if (A == 0) continue;
                // Red goes to bits 16 to 23 here, though texels hold it in the low byte. Pixels
                // are replaced, not blended, so where triangles overlap the last one wins.
                out.argb[static_cast<size_t>(y) * w + x] = A << 24 | q(r) << 16 | q(g) << 8 | q(bl);
                anyWritten = true;
            }
        }
    }
    if (!anyWritten) {
        out.width = out.height = 0;
        out.argb.clear();
        return false;
    }
    // Scans the whole image, so pixels no triangle reached, still 0, also rule out opaque.
    for (uint32_t p : out.argb)
        minAlpha = std::min(minAlpha, p >> 24);
    out.opaque = minAlpha == 255;
    return true;
}

}  // namespace hexpeg::platform
