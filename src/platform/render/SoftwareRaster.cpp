/*
 * Draws on the CPU into 32-bit pixels with alpha in the top byte and colours premultiplied by it.
 * Triangles go through Fix, which snaps them to a fixed-point grid, and FillOne, which walks the
 * covered pixels and combines each with Over or Add. Images are premultiplied once by
 * AssignStraight, which also notes each row's visible span; Blit then clips, skips the transparent
 * ends and copies or blends the rest. The blending relies on no colour channel exceeding its
 * alpha.
 */
#include "platform/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hexpeg::platform {

namespace {

constexpr int kSub = 256;  // sub-pixel steps: edges are exact integers, shared edges agree

// dst × (255 − a) / 255 + src, for one premultiplied pixel.
inline uint32_t Over(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    const uint32_t ia = 255 - a;
    // Two channels share one word, each with 16 bits of room, so one multiplication handles both.
    // The largest value, 255 × 255 + 128 = 65153, does not spill into its neighbour.
    uint32_t rb = (dst & 0x00FF00FFu) * ia + 0x00800080u;
    uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    // (v + (v >> 8)) >> 8 after adding 128 is v ÷ 255 rounded to nearest. The alpha and green pair
    // skips the last shift because its result already sits in the upper bytes.
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    // Cannot carry between channels: each source channel is at most a and each scaled destination
    // channel at most 255 - a.
    return src + (rb | ag);
}

// Same arithmetic as Over, four pixels at a time where SSE2 exists. The plain loop finishes the
// remaining 0 to 3 pixels, or the whole row without SSE2.
void BlendRow(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i bias = _mm_set1_epi16(128);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_srli_epi32(s, 24);
        const int none = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
        // Four fully transparent pixels leave the target as it is, so it is not even read.
        if (none == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, full)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i ia = _mm_sub_epi32(full, a);
        ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));  // the same weight in both halves
        // Repeats each pixel's weight across its four 16-bit channels: the low half serves pixels
        // 0 and 1, the high half pixels 2 and 3.
        const __m128i iaLo = _mm_unpacklo_epi32(ia, ia), iaHi = _mm_unpackhi_epi32(ia, ia);
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), iaLo), bias);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), iaHi), bias);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);  // ÷ 255, rounded
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_add_epi8(s, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < n; ++i)
        dst[i] = Over(src[i], dst[i]);
}

// Position in 1/256 pixel; r, g and b are 0 to 255 straight, a is 0 to 1.
struct FixedVertex {
    int64_t x, y;
    float r, g, b, a;
};

// Twice the signed area of the triangle a, b, p. It is 0 on the line through a and b, and its sign
// tells the side p lies on.
inline int64_t Edge(const FixedVertex& a, const FixedVertex& b, int64_t px, int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Of the two triangles on either side of an edge, the one that sees it going this way owns
// the pixel centres exactly on it.
inline bool OwnsTies(const FixedVertex& a, const FixedVertex& b) {
    // Neighbours with the same winding run along their shared edge in opposite directions, and
    // this test holds for exactly one of them. Blended pixels on the seam are therefore neither
    // drawn twice nor left out.
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    return dy > 0 || (dy == 0 && dx < 0);
}

inline uint32_t PackPremultiplied(float r, float g, float b, float a) {
    // r, g, b are 0..255 straight; a is 0..1.
    auto byte = [](float v) { return static_cast<uint32_t>(v >= 255.0f ? 255.0f : v + 0.5f); };
    return byte(a * 255.0f) << 24 | byte(r * a) << 16 | byte(g * a) << 8 | byte(b * a);
}

// Adds the colour channels, each stopping at 255 (200 + 100 gives 255), and keeps the target's own
// alpha.
inline uint32_t Add(uint32_t src, uint32_t dst) {
    uint32_t out = dst & 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const uint32_t v = ((src >> s) & 0xFF) + ((dst >> s) & 0xFF);
        out |= (v > 255 ? 255 : v) << s;
    }
    return out;
}

// Fills one triangle of either winding. The vertices are copies because two of them may be swapped
// to make the area positive, which the inside test below needs.
void FillOne(const SoftwareTarget& t, FixedVertex v0, FixedVertex v1, FixedVertex v2,
             bool additive) {
    int64_t area = Edge(v0, v1, v2.x, v2.y);
    if (area == 0) return;
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    if (v0.a <= 0 && v1.a <= 0 && v2.a <= 0) return;
    const int64_t minX = std::min({v0.x, v1.x, v2.x}), maxX = std::max({v0.x, v1.x, v2.x});
    const int64_t minY = std::min({v0.y, v1.y, v2.y}), maxY = std::max({v0.y, v1.y, v2.y});
    // Pixel centres inside the box: x + 0.5 between min and max.
    const int x0 = static_cast<int>(std::max<int64_t>(0, (minX - kSub / 2 + kSub - 1) / kSub));
    // With minX = 300, x0 is 427 / 256 = 1, whose centre 384 is the first past 300. With maxX =
    // 700, x1 is 572 / 256 = 2, whose centre is 640.
    const int x1 = static_cast<int>(std::min<int64_t>(t.width - 1, (maxX - kSub / 2) / kSub));
    const int y0 = static_cast<int>(std::max<int64_t>(0, (minY - kSub / 2 + kSub - 1) / kSub));
    const int y1 = static_cast<int>(std::min<int64_t>(t.height - 1, (maxY - kSub / 2) / kSub));
    if (x0 > x1 || y0 > y1) return;
    // Edge i is opposite vertex i; its value over the area is that vertex's weight.
    const FixedVertex* va[3] = {&v1, &v2, &v0};
    const FixedVertex* vb[3] = {&v2, &v0, &v1};
    int64_t bias[3], stepX[3], stepY[3], rowStart[3];
    const int64_t cx = static_cast<int64_t>(x0) * kSub + kSub / 2;
    const int64_t cy = static_cast<int64_t>(y0) * kSub + kSub / 2;
    for (int i = 0; i < 3; ++i) {
        // An edge value of exactly 0 means the centre lies on the edge. Taking 1 away from edges
        // that do not own ties turns it negative, so one sign test covers both cases.
        bias[i] = OwnsTies(*va[i], *vb[i]) ? 0 : -1;
        // How much the edge value changes one pixel to the right, and below, one row down. Edge is
        // linear, so whole-number additions replace recomputing it and no error builds up.
        stepX[i] = -(vb[i]->y - va[i]->y) * kSub;
        stepY[i] = (vb[i]->x - va[i]->x) * kSub;
        rowStart[i] = Edge(*va[i], *vb[i], cx, cy) + bias[i];
    }
    const float inv = 1.0f / static_cast<float>(area);
    // One colour at all three corners needs no weights, so the packed value is computed once.
    const bool flat = v0.r == v1.r && v1.r == v2.r && v0.g == v1.g && v1.g == v2.g &&
                      v0.b == v1.b && v1.b == v2.b && v0.a == v1.a && v1.a == v2.a;
    const uint32_t flatColor = PackPremultiplied(v0.r, v0.g, v0.b, std::min(v0.a, 1.0f));
    for (int y = y0; y <= y1; ++y) {
        int64_t e0 = rowStart[0], e1 = rowStart[1], e2 = rowStart[2];
        uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
        rowStart[0] += stepY[0], rowStart[1] += stepY[1], rowStart[2] += stepY[2];
        // Skip to where the row enters the triangle: edges are linear, so solve for it.
        int x = x0;
        // Only edges that are negative here but rise along the row can push the start. At -500
        // rising 256 a pixel, (500 + 255) / 256 = 2 pixels are skipped, reaching 12. The largest
        // skip wins, as all three edges must be passed.
        for (int i = 0; i < 3; ++i) {
            const int64_t e = i == 0 ? e0 : (i == 1 ? e1 : e2);
            if (e < 0 && stepX[i] > 0)
                x = std::max<int64_t>(x, x0 + (-e + stepX[i] - 1) / stepX[i]);
        }
        if (x > x0) {
            const int64_t k = x - x0;
            e0 += stepX[0] * k, e1 += stepX[1] * k, e2 += stepX[2] * k;
        }
        for (; x <= x1; ++x, e0 += stepX[0], e1 += stepX[1], e2 += stepX[2]) {
            // The combined sign bit is set if at least one value is negative, which means the
            // pixel is outside.
            if ((e0 | e1 | e2) < 0) {
                // Past an edge that only falls further along the row: this row is done.
                if ((e0 < 0 && stepX[0] <= 0) || (e1 < 0 && stepX[1] <= 0) ||
                    (e2 < 0 && stepX[2] <= 0))
                    break;
                continue;
            }
            uint32_t c = flatColor;
            if (!flat) {
                // The tie bias is taken off again so that it does not distort the weights.
                const float w0 = static_cast<float>(e0 - bias[0]) * inv;
                const float w1 = static_cast<float>(e1 - bias[1]) * inv;
                const float w2 = 1.0f - w0 - w1;
                const float a = std::min(v0.a * w0 + v1.a * w1 + v2.a * w2, 1.0f);
                // Would round to alpha 0.
                if (a <= 0.5f / 255.0f) continue;
                c = PackPremultiplied(v0.r * w0 + v1.r * w1 + v2.r * w2,
                                      v0.g * w0 + v1.g * w1 + v2.g * w2,
                                      v0.b * w0 + v1.b * w1 + v2.b * w2, a);
            }
            row[x] = additive ? Add(c, row[x]) : Over(c, row[x]);
        }
    }
}

// Rounds to the 1/256 grid, so x = 1.5 becomes 384. Corners with equal coordinates land on the
// same integers, which the tie rule for shared edges depends on.
FixedVertex Fix(const Vertex2D& v) {
    return {static_cast<int64_t>(std::lround(v.position.x * kSub)),
            static_cast<int64_t>(std::lround(v.position.y * kSub)),
            Mathf::Clamp01(v.color.r) * 255.0f,
            Mathf::Clamp01(v.color.g) * 255.0f,
            Mathf::Clamp01(v.color.b) * 255.0f,
            Mathf::Clamp01(v.color.a)};
}

}  // namespace

// Converts straight-alpha pixels to premultiplied ones and records what Blit needs to skip work.
// Resizing may keep old content, so each pixel and span is written, transparent ones as 0.
void SoftwareImage::AssignStraight(const uint32_t* argb, int w, int h) {
    width = w;
    height = h;
    pixels.resize(static_cast<size_t>(w) * h);
    spans.resize(static_cast<size_t>(h));
    opaque = true;
    for (int y = 0; y < h; ++y) {
        int first = w, last = -1;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * w + x];
            const uint32_t a = p >> 24;
            opaque = opaque && a == 255;
            uint32_t out = 0;
            if (a == 255) {
                out = p;
            } else if (a) {
                // Rounded to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
                auto ch = [a](uint32_t v) { return (v * a + 127) / 255; };
                out =
                    a << 24 | ch((p >> 16) & 0xFF) << 16 | ch((p >> 8) & 0xFF) << 8 | ch(p & 0xFF);
            }
            pixels[static_cast<size_t>(y) * w + x] = out;
            if (a) first = std::min(first, x), last = x;
        }
        // First visible column in the low 16 bits, one past the last in the high 16; columns 3 to
        // 9 are stored as 3 and 10. The width must therefore fit in 16 bits. A fully transparent
        // row is stored as 0, an empty span.
        spans[y] = last < first
                       ? 0u
                       : static_cast<uint32_t>(first) | static_cast<uint32_t>(last + 1) << 16;
    }
}

void SoftwareRaster::Clear(const SoftwareTarget& t, uint32_t argb) {
    // The pitch counts pixels, not bytes, and may exceed the width, so each row is filled
    // separately. The value is written as given, without blending.
    for (int y = 0; y < t.height; ++y)
        std::fill_n(t.pixels + static_cast<size_t>(y) * t.pitch, t.width, argb);
}

void SoftwareRaster::FillRect(const SoftwareTarget& t, int x0, int y0, int x1, int y1,
                              Color color) {
    // x1 and y1 are exclusive. A rectangle that is empty or off the target ends with start ≥ end
    // and draws nothing.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, t.width), y1 = std::min(y1, t.height);
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t c =
        PackPremultiplied(Mathf::Clamp01(color.r) * 255.0f, Mathf::Clamp01(color.g) * 255.0f,
                          Mathf::Clamp01(color.b) * 255.0f, Mathf::Clamp01(color.a));
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
        if ((c >> 24) == 255) {
            std::fill(row + x0, row + x1, c);
        } else {
            for (int x = x0; x < x1; ++x)
                row[x] = Over(c, row[x]);
        }
    }
}

void SoftwareRaster::Blit(const SoftwareTarget& t, const SoftwareImage& image, int x, int y, int sx,
                          int sy, int w, int h) {
    // Clip the source part to the image, then to the target.
    if (sx < 0) x -= sx, w += sx, sx = 0;
    // Cutting rows off the source moves the destination by as many: sy = -2, h = 10, y = 5 becomes
    // sy = 0, h = 8, y = 7.
    if (sy < 0) y -= sy, h += sy, sy = 0;
    w = std::min(w, image.width - sx);
    h = std::min(h, image.height - sy);
    // sx grows by what w loses, so the part's right end stays where the image clip above put it.
    if (x < 0) sx -= x, w += x, x = 0;
    if (y < 0) sy -= y, h += y, y = 0;
    w = std::min(w, t.width - x);
    h = std::min(h, t.height - y);
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        const int srcY = sy + row;
        const uint32_t span = image.spans[srcY];
        const int first = std::max<int>(span & 0xFFFF, sx),
                  last = std::min<int>(span >> 16, sx + w);
        if (first >= last) continue;
        // Starts at the first visible column, shifted by its distance from sx.
        uint32_t* dst = t.pixels + static_cast<size_t>(y + row) * t.pitch + (x + first - sx);
        const uint32_t* src = image.pixels.data() + static_cast<size_t>(srcY) * image.width + first;
        // Opaque pixels replace the target entirely, so the row can be copied without blending.
        if (image.opaque)
            std::memcpy(dst, src, static_cast<size_t>(last - first) * 4);
        else
            BlendRow(dst, src, last - first);
    }
}

void SoftwareRaster::FillTriangles(const SoftwareTarget& t, const Vertex2D* vertices,
                                   int vertexCount, const int* indices, int indexCount,
                                   bool additive) {
    // Without indices the vertices are taken in order, three to a triangle. One or two left over
    // at the end are ignored.
    const int n = indices ? indexCount : vertexCount;
    for (int i = 0; i + 2 < n; i += 3) {
        int k[3];
        for (int j = 0; j < 3; ++j)
            k[j] = indices ? indices[i + j] : i + j;
        // An index outside the vertex list drops its triangle only; the rest are still drawn.
        if (k[0] < 0 || k[1] < 0 || k[2] < 0 || k[0] >= vertexCount || k[1] >= vertexCount ||
            k[2] >= vertexCount)
            continue;
        const Vertex2D& a = vertices[k[0]];
        const Vertex2D& b = vertices[k[1]];
        const Vertex2D& c = vertices[k[2]];
        // Far-off or broken coordinates would overflow the fixed-point edges.
        bool sane = true;
        // NaN fails the comparison too. Under 1e6 pixels, fixed coordinates stay below 2.56e8, so
        // the edge products of about 2.6e17 fit in 64 bits.
        for (const Vertex2D* v : {&a, &b, &c})
            sane = sane && std::fabs(v->position.x) < 1e6f && std::fabs(v->position.y) < 1e6f;
        if (!sane) continue;
        FillOne(t, Fix(a), Fix(b), Fix(c), additive);
    }
}

}  // namespace hexpeg::platform
