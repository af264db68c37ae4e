#include "assets/art/SceneryArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/art/ArtNoise.h"
#include "assets/art/ArtShading.h"
#include "board/PegShapes.h"

namespace hexpeg {
namespace {

constexpr float kPi = 3.14159265358979f;

ArtColor White(float a) {
    return {1.0f, 1.0f, 1.0f, a};
}

// A rounded flat-topped hexagon of circumradius r (corners rounded by c).
ArtShape RoundHex(float r, float c) {
    // Shrinking a hexagon by c moves its vertices in by c / cos 30°.
    return ArtShape::Polygon(PegShapes::Hexagon(r - c / 0.8660254f)).Grown(c);
}

ArtSprite Finish(ArtSprite s, bool tileX, bool tileY) {
    s.pivotX = s.pivotY = 0.5f;
    s.tileX = tileX;
    s.tileY = tileY;
    s.pixelsPerUnit = 160.0f;
    return s;
}

// A canvas in pixels, origin at the bottom-left, y up.
ArtCanvas PixelCanvas(int w, int h) {
    ArtCanvas c(w, h);
    c.SetFrame(0.0f, float(h), 1.0f);
    return c;
}

// One puffy cartoon cloud: round puffs of different sizes sitting on a flat, rounded base.
ArtShape Cloud(float x, float y, float w, float h, uint32_t seed) {
    ArtRandom rng(seed);
    std::vector<ArtShape> parts{ArtShape::Box(x, y + h * 0.18f, w * 0.5f, h * 0.18f, h * 0.18f)};
    const int puffs = 3 + int(rng.Next() % 3);
    for (int i = 0; i < puffs; ++i) {
        const float t = (float(i) + 0.5f) / float(puffs);
        const float px = x - w * 0.36f + w * 0.72f * t + rng.Range(-0.03f, 0.03f) * w;
        const float bump = std::sin(t * kPi);
        const float r = h * (0.3f + 0.42f * bump) * rng.Range(0.8f, 1.15f);
        // Each puff rests on the base line.
        parts.push_back(ArtShape::Circle(px, y + std::max(r * 0.85f, h * 0.2f), r));
    }
    ArtShape cloud = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
        cloud = cloud.SmoothUnion(parts[i], h * 0.05f);
    return cloud;
}

}  // namespace

ArtSprite SceneryArt::Hex(const std::string& name, int level) {
    const float R = kHexCircumradius;
    ArtCanvas c = ArtSprite::WorldCanvas(R, R * 0.8660254f, 2.0f);
    level = std::clamp(level, 0, 5);
    const ArtShape tile = RoundHex(R * 0.94f, 0.03f);
    // The field shows level 1 at alpha 0.8 and the higher levels at 0.5, so from level 2 on the
    // sprite itself must be much fuller for each level to read brighter than the one before.
    const float fill[] = {0.06f, 0.22f, 0.55f, 0.72f, 0.86f, 1.0f};
    const float ring[] = {0.35f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f};
    const float ringWidth[] = {0.006f, 0.009f, 0.011f, 0.012f, 0.013f, 0.014f};
    // Body: a little lighter toward the top, fuller toward the rim.
    c.Fill(tile, [&](const ArtFragment& f) {
        const float v = level == 0 ? 1.0f : 0.86f + 0.14f * SmoothStep(-R * 0.8f, R * 0.8f, f.y);
        const float edge = SmoothStep(-0.06f, 0.0f, f.d);
        const float a = fill[level] + (1.0f - fill[level]) * edge * 0.35f;
        return ArtColor::Grey(level >= 4 ? 1.0f : v, a);
    });
    c.Fill(tile.Grown(-ringWidth[level]).Outlined(ringWidth[level]).Intersect(tile),
           ArtColor::Grey(1.0f, ring[level]));
    if (level >= 1) {
        // Top-edge shine.
        const ArtShape shine =
            tile.Grown(-0.022f).Subtract(tile.Grown(-0.022f).Translated(0.0f, -0.03f));
        c.Fill(shine, White(0.3f + 0.1f * float(level)));
    }
    if (level >= 2) {
        // A hexagon in the middle: an outline at 2 and 3, a gem at 4 and 5.
        const float ir = R * (0.24f + 0.05f * float(level - 2));
        const ArtShape inner = RoundHex(ir, 0.015f);
        if (level < 4) {
            c.Stroke(inner, level == 2 ? 0.006f : 0.009f, ArtColor::Grey(0.8f, 1.0f));
        } else {
            if (level == 5) c.Glow(inner, 0.07f, White(0.55f));
            c.Fill(inner.Grown(0.008f), ArtColor::Grey(0.78f, 1.0f));
            c.Fill(inner, [&](const ArtFragment& f) {
                return ArtColor::Grey(0.9f + 0.1f * SmoothStep(-ir, ir, f.y - f.x * 0.5f), 1.0f);
            });
            c.Fill(inner.Grown(-0.012f).Subtract(inner.Translated(0.01f, -0.016f)), White(0.9f));
        }
    }
    if (level == 5) {
        for (const ShapePoint p :
             {ShapePoint{-R * 0.46f, R * 0.42f}, ShapePoint{R * 0.52f, -R * 0.36f}}) {
            const ArtShape t = ArtShape::Star(p.x, p.y, 0.05f, 0.011f, 4, 90.0f);
            c.Fill(t.Grown(0.006f), ArtColor::Grey(0.75f, 1.0f));
            c.Fill(t, White(1.0f));
        }
    }
    return ArtSprite::FromCanvas(name, c, true);
}

ArtSprite SceneryArt::Water(const std::string& name) {
    constexpr int W = 256, H = 128;
    ArtCanvas c = PixelCanvas(W, H);
    // White with faint moving-water bands; periods divide the width so it tiles.
    c.Paint([](float x, float y) {
        const float u = x / float(W) * 2.0f * kPi;
        const float band =
            std::sin(y * 0.21f + 1.5f * std::sin(u * 2.0f) + std::sin(u * 3.0f + y * 0.05f));
        const float n = ArtNoise::Fractal(x / 32.0f, y / 16.0f, 3, 31u, W / 32, 0);
        const float v = 0.93f + 0.04f * band + 0.05f * (n - 0.5f);
        return ArtColor::Grey(std::min(v, 1.0f), 1.0f);
    });
    // Glints.
    ArtRandom rng(77u);
    for (int i = 0; i < 10; ++i) {
        const float x = rng.Range(0.0f, float(W)), y = rng.Range(10.0f, float(H) - 10.0f);
        const float len = rng.Range(8.0f, 20.0f);
        for (float dx : {-float(W), 0.0f, float(W)})
            c.Fill(ArtShape::Capsule(x + dx - len, y, x + dx + len, y, 1.6f), White(0.6f));
    }
    return Finish(ArtSprite::FromCanvas(name, c, true), true, false);
}

ArtSprite SceneryArt::WaterLine(const std::string& name) {
    constexpr int W = 256, H = 40;
    ArtCanvas c = PixelCanvas(W, H);
    auto crest = [](float x) {
        const float u = x / float(W) * 2.0f * kPi;
        return 24.0f + 4.0f * std::sin(u * 2.0f) + 2.0f * std::sin(u * 5.0f + 1.0f);
    };
    const ArtShape below([crest](float x, float y) { return (y - crest(x)) * 0.9f; },
                         {0.0f, 0.0f, float(W), float(H)});
    // A bright crest line fading into the water below it.
    c.Fill(below, [&](const ArtFragment& f) {
        const float depth = -f.d;
        const float a = depth < 5.0f ? 1.0f : std::max(0.0f, 1.0f - (depth - 5.0f) / 16.0f) * 0.55f;
        return ArtColor::Grey(depth < 5.0f ? 1.0f : 0.92f, a);
    });
    ArtRandom rng(5u);
    for (int i = 0; i < 9; ++i) {
        const float x = rng.Range(0.0f, float(W));
        const float y = crest(x) + rng.Range(3.0f, 7.0f);
        const float r = rng.Range(1.5f, 3.2f);
        for (float dx : {-float(W), 0.0f, float(W)})
            c.Fill(ArtShape::Circle(x + dx, y, r), White(0.95f));
    }
    return Finish(ArtSprite::FromCanvas(name, c, true), true, false);
}

ArtSprite SceneryArt::WaterGradient(const std::string& name) {
    constexpr int W = 16, H = 256;
    ArtCanvas c = PixelCanvas(W, H);
    c.Paint([](float, float y) {
        const float t = 1.0f - y / float(H);  // 0 at the top
        return ArtColor::Grey(1.0f, 0.9f * SmoothStep(0.0f, 1.0f, t));
    });
    return Finish(ArtSprite::FromCanvas(name, c, true), true, false);
}

ArtSprite SceneryArt::PatternLight(const std::string& name) {
    constexpr int S = 256;
    ArtCanvas c = PixelCanvas(S, S);
    // Diagonal bands; the period (64 along x + y) divides the tile both ways.
    c.Paint([](float x, float y) {
        const float p = std::fmod(x + y + 1024.0f, 64.0f) / 64.0f;
        const float band = SmoothStep(0.0f, 0.04f, p) * (1.0f - SmoothStep(0.46f, 0.5f, p));
        return White(0.35f * band);
    });
    return Finish(ArtSprite::FromCanvas(name, c, true), true, true);
}

ArtSprite SceneryArt::PatternDark(const std::string& name) {
    constexpr int S = 256;
    ArtCanvas c = PixelCanvas(S, S);
    // Hex-packed dots: rows 32 apart, every other row shifted half a step.
    for (int row = -1; row <= S / 32 + 1; ++row)
        for (int col = -1; col <= S / 32 + 1; ++col) {
            const float x = float(col) * 32.0f + ((row & 1) ? 16.0f : 0.0f);
            const float y = float(row) * 32.0f;
            c.Fill(ArtShape::Circle(x, y, 6.0f), White(0.4f));
        }
    return Finish(ArtSprite::FromCanvas(name, c, true), true, true);
}

ArtSprite SceneryArt::Sky(const std::string& name) {
    constexpr int W = 1024, H = 512;
    ArtCanvas c = PixelCanvas(W, H);
    c.Paint([](float, float y) {
        const float t = y / float(H);
        return Mix(ArtColor::Hex(0xc8efff), ArtColor::Hex(0x3fa9f5), SmoothStep(0.0f, 1.0f, t));
    });
    // Far, faint clouds first, then big friendly ones; each drawn at ±W so the sky tiles.
    struct CloudSpec {
        float x, y, w, h, alpha;
    };
    const CloudSpec clouds[] = {
        {120, 300, 220, 60, 0.5f},  {520, 360, 260, 70, 0.45f}, {860, 280, 200, 55, 0.5f},
        {300, 120, 360, 120, 1.0f}, {760, 170, 300, 100, 1.0f}, {60, 400, 240, 80, 0.9f},
        {620, 40, 280, 90, 1.0f},
    };
    uint32_t seed = 11u;
    for (const CloudSpec& s : clouds) {
        // Each cloud is drawn six times (three places, shadow and body): sample it once.
        const ArtShape cloud = Cloud(0.0f, 0.0f, s.w, s.h, seed++).Baked(2.0f, 30.0f);
        for (float dx : {-float(W), 0.0f, float(W)}) {
            const ArtShape placed = cloud.Translated(s.x + dx, s.y);
            c.Shadow(placed, 6.0f, -8.0f, 14.0f, ArtColor::Hex(0x2a7ccf, 0.18f * s.alpha));
            c.Fill(placed, [&](const ArtFragment& f) {
                // White tops, soft blue undersides.
                const float under = 1.0f - SmoothStep(s.y, s.y + s.h * 0.9f, f.y);
                ArtColor col = Mix(ArtColor::Hex(0xffffff), ArtColor::Hex(0xcfe6fb), under);
                col =
                    Mix(col, ArtColor::Hex(0xb4d6f5), SmoothStep(-6.0f, 0.0f, f.d) * under * 0.6f);
                return col.WithAlpha(s.alpha);
            });
        }
    }
    return Finish(ArtSprite::FromCanvas(name, c), true, false);
}

}  // namespace hexpeg
