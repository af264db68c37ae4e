// The generated art: every sprite builds, sits on its collider, tiles and tints as promised;
// the peg geometry the colliders use is sound. Set HEXPEG_ART_SHEET=/some/dir to also write
// every sprite, two contact sheets and a mock match frame there as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "assets/GameArt.h"
#include "assets/art/ArtCanvas.h"
#include "assets/art/GeneratedArt.h"
#include "assets/art/PegArt.h"
#include "board/PegShapes.h"
#include "platform/render/PixelImage.h"

namespace hexpeg {
namespace {

using platform::PixelImage;

// Built on the first call and kept for the whole process, so references handed out by SpriteNamed
// stay valid and the tests share one costly build. Index i here matches index i of
// GeneratedArt::Names(), which the first test checks.
const std::vector<ArtSprite>& AllSprites() {
    static const std::vector<ArtSprite> sprites = GeneratedArt::BuildAll();
    return sprites;
}

// Linear search by exact name. A miss records a non-fatal failure and hands back an empty sprite,
// so the calling test runs on; code that divides or steps by the image's size has to check for
// that empty image first.
const ArtSprite& SpriteNamed(const std::string& name) {
    for (const ArtSprite& s : AllSprites())
        if (s.name == name) return s;
    // Static because it is returned by reference; a plain local would dangle.
    static const ArtSprite none;
    ADD_FAILURE() << "no sprite " << name;
    return none;
}

// Tells the corner test which sprites to leave out. A tiling sprite qualifies by its flags alone,
// since it has to carry its pattern right up to the edge; the others are listed by name.
bool IsFullFrame(const ArtSprite& s) {
    // Textures that cover their whole rectangle on purpose.
    static const std::set<std::string> fullFrame = {"ui_vignette", "water_gradient", "ui_white",
                                                    "sky"};
    return s.tileX || s.tileY || fullFrame.count(s.name) > 0;
}

// World position of a pixel centre of a world sprite, from its pivot.
ShapePoint WorldOfPixel(const ArtSprite& s, int x, int y) {
    // Measured from the pixel's centre, hence the half. With a width of 100, pivotX 0.5 and 100
    // pixels per unit, pixel 50 lies 0.5 pixels right of the pivot, which is 0.005 units.
    const float px = (float(x) + 0.5f) - s.pivotX * float(s.image.width);
    // Rows count downward while pivotY is a fraction from the bottom, so both are flipped. With
    // height 100 and pivotY 0.25 the pivot lies 75 rows down, and row 74 comes out half a pixel
    // above it.
    const float py = (1.0f - s.pivotY) * float(s.image.height) - (float(y) + 0.5f);
    return {px / s.pixelsPerUnit, py / s.pixelsPerUnit};
}

// Signed distance: negative inside, positive outside, with the size taken from the nearest edge.
// The modulo closes the polygon from its last vertex to its first.
float DistanceToPolygon(const ShapePolygon& poly, ShapePoint p) {
    float best = 1e9f;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const ShapePoint a = poly[i], b = poly[(i + 1) % n];
        const float ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
        // The clamp keeps the nearest point on the edge itself. For the edge (0,0)-(2,0) and the
        // point (3,1), t is 6/4 and becomes 1, so the distance runs to the corner and is about
        // 1.414. Neighbouring vertices must differ, or this divides zero by zero.
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
    }
    return PegShapes::Contains(poly, p) ? -best : best;
}

// Checks what the later tests build on: one sprite per name, in the order of Names(), with pixel
// storage that fits its size and pivots given as fractions of the image.
TEST(GeneratedArt, EveryNamedSpriteBuildsNonEmptyWithSaneMetadata) {
    const auto& names = GeneratedArt::Names();
    // Fatal, because the loop indexes AllSprites() by positions in the name list.
    ASSERT_EQ(AllSprites().size(), names.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        const ArtSprite& s = AllSprites()[i];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.name, names[i]);
        EXPECT_TRUE(seen.insert(s.name).second) << "duplicate name";
        ASSERT_FALSE(s.image.Empty());
        ASSERT_EQ(s.image.pixels.size(), size_t(s.image.width) * size_t(s.image.height));
        EXPECT_GT(s.pixelsPerUnit, 0.0f);
        EXPECT_GE(s.pivotX, 0.0f);
        EXPECT_LE(s.pivotX, 1.0f);
        EXPECT_GE(s.pivotY, 0.0f);
        EXPECT_LE(s.pivotY, 1.0f);
        // The two slice borders may touch but not overlap, or no stretchable middle could be cut
        // between them. The same holds for top and bottom.
        EXPECT_LE(s.sliceLeft + s.sliceRight, s.image.width);
        EXPECT_LE(s.sliceTop + s.sliceBottom, s.image.height);
        uint8_t maxAlpha = 0;
        for (uint32_t p : s.image.pixels)
            maxAlpha = std::max(maxAlpha, PixelImage::Alpha(p));
        // A single pixel at about a quarter of full opacity is enough. Averaging instead would
        // fail sprites that are small or soft on a large transparent image.
        EXPECT_GE(maxAlpha, 64) << "nothing visible";
    }
}

TEST(GeneratedArt, StandaloneSpritesHaveTransparentCorners) {
    for (const ArtSprite& s : AllSprites()) {
        if (IsFullFrame(s)) continue;
        SCOPED_TRACE(s.name);
        // The last column and row, not the size: AlphaAt takes indices.
        const int w = s.image.width - 1, h = s.image.height - 1;
        EXPECT_EQ(s.image.AlphaAt(0, 0), 0);
        EXPECT_EQ(s.image.AlphaAt(w, 0), 0);
        EXPECT_EQ(s.image.AlphaAt(0, h), 0);
        EXPECT_EQ(s.image.AlphaAt(w, h), 0);
    }
}

// Compares two full builds pixel by pixel, then a few sprites built alone. The second part shows
// that a sprite does not depend on those generated before it, for example through a shared random
// state.
TEST(GeneratedArt, IsDeterministicAndBuildMatchesBuildAll) {
    const std::vector<ArtSprite> again = GeneratedArt::BuildAll();
    ASSERT_EQ(again.size(), AllSprites().size());
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(again[i].name);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing pixel values, as EXPECT_EQ
        // on the vectors would.
        EXPECT_TRUE(again[i].image.pixels == AllSprites()[i].image.pixels);
    }
    for (const char* name : {"peg_curve_hard_lit", "sky", "logo"}) {
        const ArtSprite one = GeneratedArt::Build(name);
        EXPECT_TRUE(one.image.pixels == SpriteNamed(name).image.pixels) << name;
        EXPECT_EQ(one.pivotY, SpriteNamed(name).pivotY) << name;
    }
}

// A run that never draws takes each sprite's geometry from a measuring pass: colliders,
// layouts and touches then stand exactly where the drawn sprite puts them.
TEST(GeneratedArt, MeasuringGivesEachSpriteItsDrawnGeometry) {
    for (const ArtSprite& drawn : AllSprites()) {
        SCOPED_TRACE(drawn.name);
        // Only size, pivot, scale, flags and slices are compared here, not pixels. The floats are
        // compared exactly on purpose: a measuring pass that rounds differently would already move
        // a collider.
        const ArtSprite m = GeneratedArt::Measure(drawn.name);
        EXPECT_EQ(m.image.width, drawn.image.width);
        EXPECT_EQ(m.image.height, drawn.image.height);
        EXPECT_EQ(m.pivotX, drawn.pivotX);
        EXPECT_EQ(m.pivotY, drawn.pivotY);
        EXPECT_EQ(m.pixelsPerUnit, drawn.pixelsPerUnit);
        // std::tie bundles the flags into one comparison, so all three values appear together when
        // one differs.
        EXPECT_EQ(std::tie(m.tileX, m.tileY, m.tintable),
                  std::tie(drawn.tileX, drawn.tileY, drawn.tintable));
        EXPECT_EQ(std::tie(m.sliceLeft, m.sliceRight, m.sliceTop, m.sliceBottom),
                  std::tie(drawn.sliceLeft, drawn.sliceRight, drawn.sliceTop, drawn.sliceBottom));
    }
    // The game's sprites are measured now and drawn when first shown, with the same pixels.
    const platform::SpritePtr sky = GameArt::Get("sky");
    EXPECT_EQ(sky->texture()->width(), SpriteNamed("sky").image.width);
    EXPECT_TRUE(sky->texture()->image().pixels == SpriteNamed("sky").image.pixels);
}

// Build reports an unknown name through an empty image and keeps the name it was asked for. It
// does not abort, unlike GameArt::Get in the next test.
TEST(GeneratedArt, UnknownNameGivesAnEmptySprite) {
    const ArtSprite s = GeneratedArt::Build("no_such_sprite");
    EXPECT_EQ(s.name, "no_such_sprite");
    EXPECT_TRUE(s.image.Empty());
}

// A mistyped name in a catalogue must stop a debug run where the scene is built, not show a
// placeholder that nobody notices.
TEST(GameArt, AnUnknownSpriteNameIsAnErrorAtLoad) {
    // The death is expected only where assertions are compiled in; with NDEBUG the macro just runs
    // the call. The text is a pattern searched for in what the dying process writes to stderr.
    EXPECT_DEBUG_DEATH(GameArt::Get("peg_round_lit_typo"), "sprite name");
}

// A tint multiplies each channel, so a sprite that already leans to one colour would distort every
// tint put on it. Grey means the three channels agree at each visible pixel.
TEST(GeneratedArt, TintableSpritesAreGrey) {
    int tintable = 0;
    for (const ArtSprite& s : AllSprites()) {
        if (!s.tintable) continue;
        ++tintable;
        SCOPED_TRACE(s.name);
        int worst = 0;
        for (uint32_t p : s.image.pixels) {
            // A fully transparent pixel shows no colour, so whatever its channels hold does not
            // matter.
            if (PixelImage::Alpha(p) == 0) continue;
            const int r = PixelImage::Red(p), g = PixelImage::Green(p), b = PixelImage::Blue(p);
            worst = std::max({worst, std::abs(r - g), std::abs(g - b), std::abs(r - b)});
        }
        // One step of slack allows for rounding: (200, 201, 200) passes and (200, 202, 200) fails.
        EXPECT_LE(worst, 1);
    }
    // Without this the loop would pass with nothing checked if no sprite carried the flag. The
    // names below then pin down sprites that must have it.
    EXPECT_GT(tintable, 0);
    for (const char* name : {"water", "water_line", "water_gradient", "bg_pattern_light",
                             "bg_pattern_dark", "hex_1", "hex_5", "icon_pause"})
        EXPECT_TRUE(SpriteNamed(name).tintable) << name;
}

TEST(GeneratedArt, TilingSpritesMeetThemselvesAtTheSeam) {
    for (const ArtSprite& s : AllSprites()) {
        if (!s.tileX && !s.tileY) continue;
        SCOPED_TRACE(s.name);
        const PixelImage& im = s.image;
        // The largest difference in any of the four packed bytes, alpha included, so the order of
        // the channels in the word does not matter.
        auto step = [](uint32_t a, uint32_t b) {
            int d = 0;
            for (int shift = 0; shift < 32; shift += 8)
                d = std::max(d, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
            return d;
        };
        // The jump across the seam must look like any step inside the image.
        auto check = [&](bool alongX) {
            // For n pixels along the tested axis and m lines across it, inside gathers the biggest
            // step between neighbours over the whole image, and seam the biggest step from the
            // last pixel back to the first. A sprite one pixel long compares with itself and
            // passes.
            int inside = 0, seam = 0;
            const int n = alongX ? im.width : im.height, m = alongX ? im.height : im.width;
            for (int j = 0; j < m; ++j) {
                for (int i = 0; i + 1 < n; ++i)
                    inside = std::max(inside, alongX ? step(im.At(i, j), im.At(i + 1, j))
                                                     : step(im.At(j, i), im.At(j, i + 1)));
                seam = std::max(seam, alongX ? step(im.At(n - 1, j), im.At(0, j))
                                             : step(im.At(j, n - 1), im.At(j, 0)));
            }
            // Measured against the image's own contrast, so strongly patterned tiles are not
            // failed for it. With an inside step of 10, a seam of 12 passes and one of 13 fails.
            EXPECT_LE(seam, inside + 2) << (alongX ? "left/right" : "top/bottom");
        };
        // Each axis is tested only if the sprite repeats along it; the other pair of edges may
        // differ freely.
        if (s.tileX) check(true);
        if (s.tileY) check(false);
    }
}

TEST(GeneratedArt, HexLevelsGetBrighter) {
    // Below any possible mean, so level 0 passes whatever its brightness and sets the first real
    // bar.
    float previous = -1.0f;
    for (int level = 0; level <= 5; ++level) {
        const ArtSprite& s = SpriteNamed("hex_" + std::to_string(level));
        // Red weighted by alpha and averaged over all pixels, transparent ones included, so a
        // wider glow counts as more light. Red alone can stand for brightness because the tiles
        // are meant to be grey.
        double light = 0.0;
        for (uint32_t p : s.image.pixels)
            light += PixelImage::Red(p) * PixelImage::Alpha(p) / (255.0 * 255.0);
        const float mean = float(light / double(s.image.pixels.size()));
        // Each level must beat the one before by more than 4 %: after a mean of 0.100 the next has
        // to exceed 0.104. A bare greater-than would accept steps too small to see.
        EXPECT_GT(mean, previous * 1.04f) << "level " << level;
        previous = mean;
    }
}

// The visible body of every peg sprite lies on its collider: solid well inside it, at most
// faint (shadow, glow) outside it. Wood sprites follow the library's shape mapping.
TEST(GeneratedArt, PegSpritesSitOnTheirColliders) {
    struct Case {
        const char* sprite;
        PegShape shape;
        bool glows;
    };
    // The wood names do not line up with the shape names: wood_soft_curve sits on
    // CurvedBrickMedium and wood_medium_curve on CurvedBrickSoft. Pairing them by name would
    // measure each against the wrong outline.
    const Case cases[] = {
        {"peg_round", PegShape::Round, false},
        {"peg_round_lit", PegShape::Round, true},
        {"peg_brick", PegShape::Brick, false},
        {"peg_curve_medium", PegShape::CurvedBrickMedium, false},
        {"peg_curve_soft_lit", PegShape::CurvedBrickSoft, true},
        {"peg_curve_hard", PegShape::CurvedBrickHard, false},
        {"metal_curve_soft", PegShape::CurvedBrickSoft, false},
        {"metal_round", PegShape::Round, false},
        {"wood_round", PegShape::Round, false},
        {"wood_straight", PegShape::Brick, false},
        {"wood_soft_curve", PegShape::CurvedBrickMedium, false},
        {"wood_medium_curve", PegShape::CurvedBrickSoft, false},
        {"wood_hard_curve", PegShape::CurvedBrickHard, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const ArtSprite& s = SpriteNamed(c.sprite);
        const PegGeometry& g = PegShapes::Get(c.shape);
        // The size of one sprite pixel in world units, so that the limits below are in pixels
        // whatever the sprite's resolution.
        const float px = 1.0f / s.pixelsPerUnit;
        int solidMisses = 0, strayPixels = 0;
        for (int y = 0; y < s.image.height; ++y)
            for (int x = 0; x < s.image.width; ++x) {
                const ShapePoint p = WorldOfPixel(s, x, y);
                // Both branches give a signed distance, negative inside, so one pair of limits
                // serves circles and polygons alike.
                const float d =
                    g.circle ? std::hypot(p.x, p.y) - g.radius : DistanceToPolygon(g.outline, p);
                const uint8_t a = s.image.AlphaAt(x, y);
                // A band around the edge is left unjudged because anti-aliasing makes it partly
                // transparent. At 100 pixels per unit, a pixel 0.03 inside must have alpha 250 or
                // more, one 0.01 inside is ignored, and one 0.02 outside must be faint. Glowing
                // sprites get a higher limit outside, 200 instead of 128.
                if (d < -2.0f * px && a < 250) ++solidMisses;
                if (d > 1.5f * px && a > (c.glows ? 200 : 128)) ++strayPixels;
            }
        EXPECT_EQ(solidMisses, 0);
        EXPECT_EQ(strayPixels, 0);
    }
}

TEST(PegShapes, CurvedBricksSplitIntoConvexPiecesThatTileTheOutline) {
    for (PegShape shape : {PegShape::Brick, PegShape::CurvedBrickMedium, PegShape::CurvedBrickSoft,
                           PegShape::CurvedBrickHard}) {
        SCOPED_TRACE(int(shape));
        const PegGeometry& g = PegShapes::Get(shape);
        // Fatal, since everything below reads the outline and the pieces, which describe polygons.
        ASSERT_FALSE(g.circle);
        const float outlineArea = PegShapes::SignedArea(g.outline);
        EXPECT_GT(outlineArea, 0.0f) << "outline must be CCW";
        // Chamfered corners aside, the area is length × thickness (bending keeps it, but for
        // the chords that stand in for the arcs).
        const float corners = 4.0f * 0.5f * kBrickChamfer * kBrickChamfer;
        // The chamfer cuts a right triangle with two legs of kBrickChamfer off each of the four
        // corners, and that loss is taken from the full rectangle. The slack is 0.6 % of the area.
        EXPECT_NEAR(outlineArea, kBrickLength * kBrickThickness - corners, 0.006f * outlineArea);
        // Adds up the pieces' areas. Matching the outline's total further down rules out a lone
        // gap or a lone overlap, which the convexity check cannot see.
        float sum = 0.0f;
        ASSERT_FALSE(g.convexPieces.empty());
        for (const ShapePolygon& piece : g.convexPieces) {
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(PegShapes::IsConvexCcw(piece));
            sum += PegShapes::SignedArea(piece);
            // Pieces share the outline's vertices: no vertex in the middle of another's edge.
            for (const ShapePoint& v : piece) {
                const bool onOutline = std::any_of(
                    g.outline.begin(), g.outline.end(),
                    [&](const ShapePoint& o) { return std::hypot(o.x - v.x, o.y - v.y) < 1e-6f; });
                // The count includes the piece the vertex came from, so two or more means that at
                // least one other piece has a vertex at the same spot.
                const bool shared =
                    std::count_if(g.convexPieces.begin(), g.convexPieces.end(),
                                  [&](const ShapePolygon& other) {
                                      return std::any_of(
                                          other.begin(), other.end(), [&](const ShapePoint& o) {
                                              return std::hypot(o.x - v.x, o.y - v.y) < 1e-6f;
                                          });
                                  }) >= 2;
                // A vertex that is neither on the outline nor shared would lie against another
                // piece's edge, a joint where the pieces only seem to meet.
                EXPECT_TRUE(onOutline || shared);
            }
        }
        EXPECT_NEAR(sum, outlineArea, 1e-5f);
        // The origin is the centre of the bounding box.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const ShapePoint& p : g.outline)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
            y1 = std::max(y1, p.y);
        // Opposite extremes cancel when the box is centred: -0.3 and 0.3 add up to 0. With that
        // established, the right and top extremes alone are enough to check the half sizes.
        EXPECT_NEAR(x0 + x1, 0.0f, 1e-5f);
        EXPECT_NEAR(y0 + y1, 0.0f, 1e-5f);
        EXPECT_NEAR(x1, g.halfWidth, 1e-5f);
        EXPECT_NEAR(y1, g.halfHeight, 1e-5f);
        // Points map to brick coordinates and back.
        const ShapePoint q = PegShapes::BrickPoint(g, 0.21f, -0.03f);
        // BrickCoords has to undo BrickPoint. The test point has two different values with
        // opposite signs, so swapped or mirrored axes would not slip through.
        const ShapePoint back = PegShapes::BrickCoords(g, q);
        EXPECT_NEAR(back.x, 0.21f, 1e-5f);
        EXPECT_NEAR(back.y, -0.03f, 1e-5f);
    }
    // Soft bends least, hard most: the bounding boxes get taller.
    EXPECT_LT(PegShapes::Get(PegShape::Brick).halfHeight,
              PegShapes::Get(PegShape::CurvedBrickSoft).halfHeight);
    EXPECT_LT(PegShapes::Get(PegShape::CurvedBrickSoft).halfHeight,
              PegShapes::Get(PegShape::CurvedBrickMedium).halfHeight);
    EXPECT_LT(PegShapes::Get(PegShape::CurvedBrickMedium).halfHeight,
              PegShapes::Get(PegShape::CurvedBrickHard).halfHeight);
}

TEST(PegShapes, HexTilesMeetOnTheFieldGrid) {
    // The field puts tiles of scale 1 1/2.3 apart in a column and 1/(2.3 × 1.15) apart across:
    // flat-topped hexagons meet edge to edge when those are √3 R and 1.5 R.
    EXPECT_NEAR(std::sqrt(3.0f) * kHexCircumradius, 1.0f / 2.3f, 1e-5f);
    // The slack is wider than above because 1.15 only approximates 2/√3, about 1.1547. With R near
    // 0.2510, 1.5 R is 0.3765 against a spacing of 0.3781, a difference of 0.0015.
    EXPECT_NEAR(1.5f * kHexCircumradius, 1.0f / (2.3f * 1.15f), 0.003f);
    const ShapePolygon hex = PegShapes::Hexagon(kHexCircumradius);
    EXPECT_TRUE(PegShapes::IsConvexCcw(hex));
    EXPECT_NEAR(hex[0].y, 0.0f, 1e-6f) << "flat-topped: a vertex on the x axis";
}

TEST(ArtCanvas, EdgesAreAntiAliasedByCoverage) {
    // A disc of radius 10 px: total alpha is its area, and a straight edge through pixel
    // centres is half covered.
    ArtCanvas c(40, 40);
    // Puts the origin in the middle of the 40-pixel canvas, so the disc of radius 10 keeps clear
    // of the borders and none of its area is cut off.
    c.SetFrame(20.0f, 20.0f, 1.0f);
    c.Fill(ArtShape::Circle(0.0f, 0.0f, 10.0f), ArtColor{1, 1, 1, 1});
    double area = 0.0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            area += c.PixelAt(x, y).a;
    // The expected sum is 100π, about 314.16 pixels, and the slack of 0.5 % comes to about 1.57
    // pixels.
    EXPECT_NEAR(area, 3.14159265 * 100.0, 0.005 * 314.16);
    ArtCanvas half(8, 8);
    half.SetFrame(0.0f, 8.0f, 1.0f);
    // The right edge falls at x = 4.5. Pixel 3 lies wholly inside, pixel 4 spans 4 to 5 and is cut
    // in half, and pixel 5 is untouched.
    half.Fill(ArtShape::Box(0.0f, 4.0f, 4.5f, 10.0f), ArtColor{1, 0, 0, 1});
    EXPECT_NEAR(half.PixelAt(3, 4).a, 1.0f, 1e-4f);
    EXPECT_NEAR(half.PixelAt(4, 4).a, 0.5f, 0.02f);
    EXPECT_EQ(half.PixelAt(5, 4).a, 0.0f);
    // Straight alpha comes back out: a half-covered red pixel is still pure red.
    const uint32_t p = half.ToImage().At(4, 4);
    // Had the image kept colour multiplied by alpha, red would come out near 128 here.
    EXPECT_EQ(PixelImage::Red(p), 255);
    EXPECT_EQ(PixelImage::Green(p), 0);
}

TEST(ArtShape, BakedAndCombinedShapesAgreeWithTheExactDistance) {
    const ArtShape exact = ArtShape::Capsule(-20.0f, 0.0f, 20.0f, 5.0f, 6.0f)
                               .Union(ArtShape::Circle(10.0f, -18.0f, 8.0f));
    // The same two parts joined in one call instead of by a chain of Union; both ways must give
    // the same distances.
    const ArtShape all = ArtShape::UnionAll({ArtShape::Capsule(-20.0f, 0.0f, 20.0f, 5.0f, 6.0f),
                                             ArtShape::Circle(10.0f, -18.0f, 8.0f)});
    const ArtShape baked = exact.Baked(1.0f, 4.0f);
    // Steps of 0.7 make the probes land at changing fractions of a unit, so the baked shape is
    // also tested between whole coordinates.
    for (float y = -30.0f; y <= 20.0f; y += 0.7f)
        for (float x = -35.0f; x <= 35.0f; x += 0.7f) {
            const float d = exact.Distance(x, y);
            EXPECT_NEAR(all.Distance(x, y), d, 1e-5f);
            // Near the edge the sampled copy is accurate; farther out it never overshoots,
            // which skipping far pixels relies on. (Sampling blunts the ridges between parts
            // and along a stroke's middle a little.)
            const float b = baked.Distance(x, y);
            // Three zones: within 2 of the edge the copy must be close both ways, farther outside
            // it may only fall short, and deep inside it may be off by 0.5. At a true distance of
            // 10 outside, a baked 6 passes but 10.2 fails, since a value too large could skip
            // pixels the shape still touches.
            if (std::fabs(d) < 2.0f)
                EXPECT_NEAR(b, d, 0.15f) << x << "," << y;
            else if (d > 0.0f)
                EXPECT_LE(b, d + 0.15f) << x << "," << y;
            else
                EXPECT_NEAR(b, d, 0.5f) << x << "," << y;
        }
}

TEST(PixelImage, PngRoundTripKeepsEveryByte) {
    PixelImage im(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            im.Set(x, y,
                   PixelImage::Pack(uint8_t(x * 50), uint8_t(y * 100), 7, uint8_t(40 + x * 40)));
    // Blending a fully opaque colour must replace the pixel outright, whatever its former alpha.
    im.Blend(0, 0, PixelImage::Pack(255, 0, 0, 255));
    EXPECT_EQ(im.At(0, 0), PixelImage::Pack(255, 0, 0, 255));
    // Reads outside the image give transparent black instead of touching memory. Sample relies on
    // this at sprite borders.
    EXPECT_EQ(im.At(-1, 0), 0u);
    EXPECT_EQ(im.At(5, 0), 0u);
    const std::string path =
        (std::filesystem::temp_directory_path() / "hexpeg-art-roundtrip.png").string();
    ASSERT_TRUE(SavePng(im, path));
    PixelImage back;
    ASSERT_TRUE(LoadPng(path, back));
    std::filesystem::remove(path);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_TRUE(back.pixels == im.pixels);
    // An image without pixels cannot be saved. The path was removed above, so this case starts
    // with no file there.
    EXPECT_FALSE(SavePng(PixelImage(), path));
    // back still holds the 5 × 3 picture at this point, so the check after it shows that a failed
    // load clears the target and leaves no stale image.
    EXPECT_FALSE(LoadPng(path + ".missing", back));
    EXPECT_TRUE(back.Empty());
}

// ---- Looking at the art --------------------------------------------------------------------

struct Rgba {
    // Channels run from 0 to 1. What Sample returns and Put takes is premultiplied by alpha; what
    // Hex returns, and the tints, are straight. Mixing the two up darkens or brightens soft edges.
    float r, g, b, a;
};

Rgba Sample(const PixelImage& im, float u, float v) {
    // Bilinear, premultiplied.
    const float x = u - 0.5f, y = v - 0.5f;
    // Floor and not a plain cast, because DrawSprite asks for points slightly left of and above
    // the image, and a cast would round those toward zero and pick the wrong pixel.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    Rgba out{0, 0, 0, 0};
    // Bit 0 of k picks the column and bit 1 the row of the four neighbours. For u = 1.25, x is
    // 0.75, so column 0 weighs a quarter and column 1 three quarters. Neighbours outside the image
    // read as transparent and fade the border.
    for (int k = 0; k < 4; ++k) {
        const int xi = x0 + (k & 1), yi = y0 + (k >> 1);
        const float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        const uint32_t p = im.At(xi, yi);
        const float a = PixelImage::Alpha(p) / 255.0f;
        // Weighting colour by alpha keeps the hidden colour of transparent pixels from bleeding
        // into the edge as a fringe.
        out.r += w * a * PixelImage::Red(p) / 255.0f;
        out.g += w * a * PixelImage::Green(p) / 255.0f;
        out.b += w * a * PixelImage::Blue(p) / 255.0f;
        out.a += w * a;
    }
    return out;
}

// Lays a premultiplied colour over a destination treated as opaque, and writes alpha 255. The
// source is added without another multiplication by its alpha: red 0.5 at alpha 0.5 over 255 gives
// 0.5 + 0.5, which is 255.
void Put(PixelImage& dst, int x, int y, Rgba c) {
    if (c.a <= 0.0f) return;
    const uint32_t d = dst.At(x, y);
    const float k = 1.0f - c.a;
    auto ch = [&](float s, uint8_t dv) {
        // Clamped before the cast because a sum above 1 would wrap around in eight bits; adding
        // 0.5 rounds to the nearest value.
        return uint8_t(std::clamp((s + dv / 255.0f * k), 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    dst.Set(x, y,
            PixelImage::Pack(ch(c.r, PixelImage::Red(d)), ch(c.g, PixelImage::Green(d)),
                             ch(c.b, PixelImage::Blue(d)), 255));
}

// Draws a sprite with its pivot at (cx, cy) in destination pixels, scaled and turned.
void DrawSprite(PixelImage& dst, const ArtSprite& s, float cx, float cy, float scale,
                float degrees = 0.0f, Rgba tint = {1, 1, 1, 1}, float sx = 1.0f) {
    // SpriteNamed returns an empty sprite for an unknown name, so a typo fails the test and simply
    // draws nothing.
    if (s.image.Empty()) return;
    const float c = std::cos(degrees * 3.14159265f / 180.0f),
                sn = std::sin(degrees * 3.14159265f / 180.0f);
    const float w = float(s.image.width), h = float(s.image.height);
    // The pivot in image pixels from the top left corner, with pivotY turned over because it
    // counts from the bottom.
    const float px = s.pivotX * w, py = (1.0f - s.pivotY) * h;
    // No corner is farther from a pivot inside the image than the diagonal, so this box holds the
    // sprite at any angle. A horizontal stretch above 1 widens it further; a squeeze leaves it as
    // it is.
    const float reach = std::hypot(w, h) * scale * std::max(sx, 1.0f);
    for (int y = int(cy - reach); y <= int(cy + reach); ++y)
        for (int x = int(cx - reach); x <= int(cx + reach); ++x) {
            if (x < 0 || y < 0 || x >= dst.width || y >= dst.height) continue;
            // Works backwards from each destination pixel to a point in the sprite, so scaling up
            // leaves no holes. At 90 degrees a pixel right of the pivot reads the image below its
            // pivot: the sprite's bottom has turned to the right. The scale must not be zero.
            const float dx = (float(x) + 0.5f - cx) / scale, dy = (float(y) + 0.5f - cy) / scale;
            // Screen y grows downward; rotation counter-clockwise on screen.
            const float u = (dx * c - dy * sn) / sx + px, v = dx * sn + dy * c + py;
            // The margin of one pixel lets the border fade out through Sample. Beyond it all four
            // neighbours lie outside the image and would add nothing.
            if (u < -1 || v < -1 || u > w + 1 || v > h + 1) continue;
            Rgba p = Sample(s.image, u, v);
            p.r *= tint.r, p.g *= tint.g, p.b *= tint.b;
            // The sample is premultiplied, so the tint's alpha has to scale the colours too.
            // Scaling alpha alone would leave them too bright for their coverage.
            p.r *= tint.a, p.g *= tint.a, p.b *= tint.a, p.a *= tint.a;
            Put(dst, x, y, p);
        }
}

// Splits a 0xRRGGBB value into straight channels: 0x6fe3ff gives about 0.435, 0.890 and 1.
Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

PixelImage ContactSheet(uint32_t background, bool tinted) {
    const auto& sprites = AllSprites();
    constexpr int kCell = 200, kColumns = 10;
    // Rounds up so a last, partly filled row gets its space: 41 sprites need 5 rows of 10.
    const int rows = int((sprites.size() + kColumns - 1) / kColumns);
    PixelImage sheet(kColumns * kCell, rows * kCell, 0);
    const Rgba bg = Hex(background);
    for (uint32_t& p : sheet.pixels)
        p = PixelImage::Pack(uint8_t(bg.r * 255), uint8_t(bg.g * 255), uint8_t(bg.b * 255), 255);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const ArtSprite& s = sprites[i];
        const int cx = int(i % kColumns) * kCell, cy = int(i / kColumns) * kCell;
        // A thin cell frame so sizes can be compared.
        for (int k = 0; k < kCell; ++k) {
            // Each cell draws just its top and left edge; the cells to the right and below supply
            // the other two.
            sheet.Blend(cx + k, cy, PixelImage::Pack(255, 255, 255, 40));
            sheet.Blend(cx, cy + k, PixelImage::Pack(255, 255, 255, 40));
        }
        // Leaves 12 pixels free in the cell and enlarges at most twice. A 512-pixel sprite shrinks
        // to 188/512, about 0.37, while a 50-pixel one is doubled.
        const float fit =
            std::min(2.0f, float(kCell - 12) / float(std::max(s.image.width, s.image.height)));
        // DrawSprite places the pivot, not the middle, so the offset moves the pivot to where the
        // image ends up centred in its cell. With pivotX 0 that is half the drawn width to the
        // left.
        const float ox = cx + kCell * 0.5f - (0.5f - s.pivotX) * s.image.width * fit;
        const float oy = cy + kCell * 0.5f + (0.5f - s.pivotY) * s.image.height * fit;
        const Rgba tint = (tinted && s.tintable) ? Hex(0x6fe3ff) : Rgba{1, 1, 1, 1};
        DrawSprite(sheet, s, ox, oy, fit, 0.0f, tint);
    }
    return sheet;
}

// A match frame put together the way the scene will be, at 1080 × 1920.
PixelImage MockMatch() {
    constexpr float kPpu = GeneratedArt::kPixelsPerUnit;
    PixelImage frame(1080, 1920, 0);
    const Rgba base = Hex(0x2a4d8f), light = Hex(0x3d6fc4), dark = Hex(0x1d3a73),
               waterLine = Hex(0x8fe4ff), waterGrad = Hex(0x0f2250), hexColor = Hex(0x7fe8ff);
    for (uint32_t& p : frame.pixels)
        p = PixelImage::Pack(uint8_t(base.r * 255), uint8_t(base.g * 255), uint8_t(base.b * 255),
                             255);
    // World (0, 0) is the middle of the frame, and world y points up while rows go down.
    auto toScreen = [&](float wx, float wy) {
        return std::pair<float, float>{540.0f + wx * kPpu, 960.0f - wy * kPpu};
    };
    // Dividing by the sprite's own pixels per unit keeps world sizes right for sprites generated
    // at another resolution.
    auto draw = [&](const char* name, float wx, float wy, float scale = 1.0f, float deg = 0.0f,
                    Rgba tint = {1, 1, 1, 1}) {
        const ArtSprite& s = SpriteNamed(name);
        const auto [x, y] = toScreen(wx, wy);
        DrawSprite(frame, s, x, y, scale * kPpu / s.pixelsPerUnit, deg, tint);
    };
    // Background patterns, tiled.
    for (const char* name : {"bg_pattern_dark", "bg_pattern_light"}) {
        const ArtSprite& s = SpriteNamed(name);
        // The loops below step by the image's size, and a step of zero would never end.
        if (s.image.Empty()) continue;
        const Rgba tint = std::string(name) == "bg_pattern_dark" ? dark : light;
        for (int y = 0; y < 1920; y += s.image.height)
            for (int x = 0; x < 1080; x += s.image.width)
                DrawSprite(frame, s, x + s.pivotX * s.image.width,
                           y + (1 - s.pivotY) * s.image.height, 1.0f, 0.0f, tint);
    }
    // Hex field, laid out like the field generator does, with a few lit tiles.
    const int W = 18, H = 21, L = 3;
    const float sz = 1.0f;
    // A fixed seed, so the mock shows the same lit tiles on every run and two sheets can be
    // compared.
    uint32_t rng = 12345;
    auto rnd = [&]() {
        // Unsigned arithmetic wraps at 32 bits, which the generator needs. The upper 24 bits
        // divided by 2^24 then give a value from 0 to just below 1.
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) / 16777216.0f;
    };
    for (int i = 1; i <= W; ++i)
        for (int j = 1; j <= H; ++j) {
            const float x = -3.55f + i * (sz / 2.3f / 1.15f);
            // Even columns shift down by 0.2125, close to half the row spacing of 0.435, which
            // makes the hexagons interlock.
            const float y = 5.0f - j * (sz / 2.3f) + ((i % 2 == 0) ? (sz / -0.4f) * 0.085f : 0.0f);
            // Rows fade out at both ends: rows 1 and 2 get 1/3 and 2/3, rows 19 and 20 get 2/3 and
            // 1/3, and row 21 is fully transparent.
            float a = 1.0f;
            if (j < L)
                a = float(j) / L;
            else if (j > H - L)
                a = float(H - j) / L;
            const float r = rnd();
            // The limits are cumulative, so the shares of levels 0 to 5 are 55, 15, 10, 8, 7 and 5
            // %.
            int level = r < 0.55f   ? 0
                        : r < 0.7f  ? 1
                        : r < 0.8f  ? 2
                        : r < 0.88f ? 3
                        : r < 0.95f ? 4
                                    : 5;
            if (level == 0) {
                draw("hex_0", x, y, sz, 0, {hexColor.r, hexColor.g, hexColor.b, a});
            } else {
                const float alpha = (level == 1 ? 0.8f : 0.5f) * a;
                draw(("hex_" + std::to_string(level)).c_str(), x, y, sz, 0,
                     {hexColor.r, hexColor.g, hexColor.b, alpha});
            }
        }
    // Pegs.
    struct P {
        const char* name;
        float x, y, deg;
    };
    const P pegs[] = {
        {"peg_round", -2.2f, 3.0f, 0},
        {"peg_round_lit", -1.4f, 3.3f, 0},
        {"peg_round", -0.6f, 3.0f, 0},
        {"peg_round", 0.6f, 3.0f, 0},
        {"peg_round_lit", 1.4f, 3.3f, 0},
        {"peg_round", 2.2f, 3.0f, 0},
        {"peg_brick", -1.8f, 1.9f, 20},
        {"peg_brick_lit", 0.0f, 1.6f, 0},
        {"metal_brick", 1.8f, 1.9f, -20},
        {"peg_curve_soft", -2.0f, 0.5f, 0},
        {"peg_curve_medium_lit", 0.0f, 0.6f, 0},
        {"peg_curve_hard", 2.0f, 0.5f, 0},
        {"wood_round", -2.5f, -0.8f, 0},
        {"wood_straight", -1.3f, -0.7f, -15},
        {"wood_soft_curve", 0.0f, -0.6f, 180},
        {"metal_round", 1.2f, -0.8f, 0},
        {"metal_curve_hard", 2.4f, -0.6f, 30},
        {"peg_round", -1.6f, -2.0f, 0},
        {"peg_round_lit", 1.6f, -2.0f, 0},
        {"peg_curve_hard_lit", -0.2f, -2.2f, 180},
        {"metal_curve_medium", -2.4f, -3.0f, 90},
        {"peg_curve_soft_lit", 2.3f, -3.1f, 90},
        {"wood_medium_curve", 0.0f, -3.4f, 0},
        {"wood_hard_curve", -1.2f, -3.6f, 0},
        {"peg_brick", 1.1f, -3.7f, 0},
    };
    for (const P& p : pegs)
        draw(p.name, p.x, p.y, 1.0f, p.deg);
    // Later calls paint over earlier ones and nothing else sets depth, so each peg is drawn before
    // the octo or star placed on it.
    draw("peg_round", -0.6f, 2.0f);
    draw("octo", -0.6f, 2.0f, 1.0f, 10.0f);
    draw("peg_round_lit", 0.9f, 0.2f);
    draw("octo_smashed", 0.9f, 0.2f, 1.0f, -8.0f);
    draw("peg_round", 0.6f, -1.5f);
    draw("star", 0.6f, -1.5f);
    draw("peg_brick", -0.5f, -1.3f);
    draw("star", -0.5f, -1.35f, 1.25f);
    draw("octo_splash", 2.6f, 1.3f, 1.0f, 30.0f);
    // Aim line dots, ghost ball, cannon, ball in flight.
    for (int k = 1; k < 9; ++k)
        draw("aim_dash", -0.1f * k, 4.5f - 0.28f * k, 1.0f, 70.0f);
    // Just past the last dash, which the loop leaves at (-0.8, 2.26).
    draw("ghost_ball", -0.95f, 2.05f);
    draw("cannon", 0.0f, 5.3f, 1.0f, -18.0f);
    draw("ball", 1.3f, 0.9f);
    draw("particle_sparkle", 1.55f, 1.1f, 0.6f);
    draw("particle_muzzle_flash", 0.0f, 4.5f, 0.5f);
    // Water rows, barrel and its sign.
    const float waterTop = -4.9f;
    for (const char* name : {"water", "water_gradient", "water_line"}) {
        const ArtSprite& s = SpriteNamed(name);
        // As with the patterns, the loop advances by the image's width and needs it above zero.
        if (s.image.Empty()) continue;
        const std::string n = name;
        const Rgba tint = n == "water" ? base : n == "water_line" ? waterLine : waterGrad;
        const float scaleY = n == "water" ? 1.6f : 1.0f;
        // One sprite width in world units per step, so the pieces, drawn at scale 1, sit side by
        // side.
        for (float x = -4.0f; x < 4.0f; x += s.image.width / kPpu) {
            const auto [sx, sy] = toScreen(x, n == "water_line" ? waterTop : waterTop - 0.1f);
            DrawSprite(frame, s, sx + s.pivotX * s.image.width,
                       sy + (1 - s.pivotY) * s.image.height * scaleY * 0.5f, 1.0f, 0.0f, tint);
        }
    }
    draw("barrel_splash", 0.7f, -4.5f, 0.8f);
    draw("barrel", 0.7f, -4.95f);
    draw("sign_x2", 0.7f, -4.05f);
    draw("particle_droplet", 1.5f, -4.1f, 1.0f, -30.0f);
    draw("particle_droplet", -0.1f, -4.2f, 0.8f, 40.0f);
    // HUD icons.
    const ArtSprite& pause = SpriteNamed("icon_pause");
    // From here on positions are frame pixels and not world units, so toScreen is bypassed.
    DrawSprite(frame, SpriteNamed("ui_button_round"), 990, 90, 0.5f);
    DrawSprite(frame, pause, 990, 86, 0.45f);
    DrawSprite(frame, SpriteNamed("ui_panel"), 170, 90, 0.6f, 0, {1, 1, 1, 0.9f}, 2.2f);
    for (int k = 0; k < 5; ++k)
        DrawSprite(frame, SpriteNamed("ball"), 70 + k * 55, 90, 1.0f);
    // Goes last to lie over everything else. A 256-pixel square at scale 7.5 is 1920 tall, and the
    // horizontal factor 0.5625 squeezes it to 1080 wide.
    DrawSprite(frame, SpriteNamed("ui_vignette"), 540, 960, 1920.0f / 256.0f, 0, {1, 1, 1, 1},
               1080.0f / 1920.0f);
    return frame;
}

PixelImage HomeMock() {
    PixelImage frame(1080, 1920, 0);
    const ArtSprite& sky = SpriteNamed("sky");
    // Scales the sky to the frame's full height; the lower bound of 1 avoids dividing by zero when
    // the sprite is missing.
    const float scale = 1920.0f / float(std::max(sky.image.height, 1));
    // The copies start 200 pixels left of the frame, so the loop runs one sky width past 1080 to
    // leave no gap on the right.
    if (!sky.image.Empty())
        for (float x = 0; x < 1080 + sky.image.width * scale; x += sky.image.width * scale)
            DrawSprite(frame, sky, x - 200 + sky.image.width * scale * 0.5f, 960, scale);
    DrawSprite(frame, SpriteNamed("logo"), 540, 560, 1.0f);
    DrawSprite(frame, SpriteNamed("ui_button"), 540, 1300, 1.2f);
    DrawSprite(frame, SpriteNamed("icon_play"), 540, 1290, 0.8f);
    DrawSprite(frame, SpriteNamed("ui_button_round"), 140, 1780, 0.7f);
    DrawSprite(frame, SpriteNamed("icon_settings"), 140, 1774, 0.6f);
    DrawSprite(frame, SpriteNamed("ui_button_round"), 940, 1780, 0.7f);
    DrawSprite(frame, SpriteNamed("icon_tutorial"), 940, 1774, 0.6f);
    DrawSprite(frame, SpriteNamed("ui_panel"), 540, 1620, 1.0f, 0.0f, {1, 1, 1, 1}, 2.0f);
    DrawSprite(frame, SpriteNamed("icon_sound"), 440, 1616, 0.7f, 0, Hex(0x3b6fd6));
    DrawSprite(frame, SpriteNamed("icon_music"), 640, 1616, 0.7f, 0, Hex(0x3b6fd6));
    // Shares its place with icon_music and is drawn after it, so the red lies on top of the blue.
    DrawSprite(frame, SpriteNamed("icon_music_off"), 640, 1616, 0.7f, 0, Hex(0xe8433a));
    return frame;
}

TEST(ArtSheet, WritesEverySpriteAndContactSheetsWhenAsked) {
    const char* dir = std::getenv("HEXPEG_ART_SHEET");
    // An empty value counts as unset, so an ordinary test run skips here and writes no files.
    if (!dir || !*dir) GTEST_SKIP() << "set HEXPEG_ART_SHEET to a folder to look at the art";
    std::filesystem::create_directories(dir);
    const std::string d = dir;
    const auto start = std::chrono::steady_clock::now();
    // Builds afresh instead of using AllSprites(), whose cached result would make the timing
    // meaningless.
    const auto sprites = GeneratedArt::BuildAll();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("BuildAll: %zu sprites in %.1f ms\n", sprites.size(), ms);
    for (const ArtSprite& s : sprites) {
        const auto t0 = std::chrono::steady_clock::now();
        (void)GeneratedArt::Build(s.name);
        const double one =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        std::printf("  %-26s %4dx%-4d pivot %.3f,%.3f %6.2f ms%s\n", s.name.c_str(), s.image.width,
                    s.image.height, s.pivotX, s.pivotY, one, s.tintable ? " tint" : "");
        // The sprite's name is the file name, so files would overwrite one another if names were
        // not unique.
        EXPECT_TRUE(SavePng(s.image, d + "/" + s.name + ".png"));
    }
    EXPECT_TRUE(SavePng(ContactSheet(0x26344f, true), d + "/sheet_dark.png"));
    EXPECT_TRUE(SavePng(ContactSheet(0xd8dde6, false), d + "/sheet_light.png"));
    EXPECT_TRUE(SavePng(MockMatch(), d + "/mock_match.png"));
    EXPECT_TRUE(SavePng(HomeMock(), d + "/mock_home.png"));
    PixelImage back;
    // Reads back a file written above and compares it with the cached sprite, which comes from a
    // separate build, so the check also needs generation to be repeatable.
    ASSERT_TRUE(LoadPng(d + "/logo.png", back));
    EXPECT_TRUE(back.pixels == SpriteNamed("logo").image.pixels) << "PNG round trip";
}

}  // namespace
}  // namespace hexpeg

namespace hexpeg {
namespace {

// The pixel of a world sprite at a world point from its pivot.
uint32_t PixelAtWorld(const ArtSprite& s, ShapePoint p) {
    // The reverse of WorldOfPixel: with width 100, pivotX 0.5 and 100 pixels per unit, x = 0.005
    // gives 50.5 and floors to pixel 50. A point off the sprite reads as 0, which NearWhite
    // rejects.
    const int x =
        static_cast<int>(std::floor(s.pivotX * float(s.image.width) + p.x * s.pixelsPerUnit));
    const int y = static_cast<int>(
        std::floor((1.0f - s.pivotY) * float(s.image.height) - p.y * s.pixelsPerUnit));
    return s.image.At(x, y);
}

// Looks at colour alone and ignores alpha; each channel must be at least 236.
bool NearWhite(uint32_t p) {
    return PixelImage::Red(p) > 235 && PixelImage::Green(p) > 235 && PixelImage::Blue(p) > 235;
}

// Lit is told by a mark and not by colour alone: a white sparkle on the centre line that the
// unlit peg lacks, so the two differ in brightness in any colour vision.
TEST(ArtTest, LitPegsCarryASparkleThatUnlitOnesLack) {
    const std::pair<const char*, PegShape> shapes[] = {
        {"round", PegShape::Round},
        {"brick", PegShape::Brick},
        {"curve_medium", PegShape::CurvedBrickMedium},
        {"curve_soft", PegShape::CurvedBrickSoft},
        {"curve_hard", PegShape::CurvedBrickHard},
    };
    for (const auto& [suffix, shape] : shapes) {
        SCOPED_TRACE(suffix);
        const ArtSprite& lit = SpriteNamed(std::string("peg_") + suffix + "_lit");
        const ArtSprite& unlit = SpriteNamed(std::string("peg_") + suffix);
        const PegGeometry& g = PegShapes::Get(shape);
        // The origin of a bent brick is the centre of its bounding box, which need not lie on the
        // brick's centre line. BrickPoint at (0, 0) finds the middle of the body instead.
        const ShapePoint centre = g.circle ? ShapePoint{0, 0} : PegShapes::BrickPoint(g, 0, 0);
        EXPECT_TRUE(NearWhite(PixelAtWorld(lit, centre)));
        // The unlit half matters as much: a highlight at the same spot on both sprites would pass
        // the first check yet tell the player nothing.
        EXPECT_FALSE(NearWhite(PixelAtWorld(unlit, centre)));
    }
}

}  // namespace
}  // namespace hexpeg
