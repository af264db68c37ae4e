/*
 * Builds and runs a four-page showcase of the generated art and the platform's renderers. The
 * registered scene builder collects the art by name, makes the camera, canvas and GalleryScene
 * component, and has one function per page fill a Page with its roots and background colour. The
 * page functions also hand the component references to the moving parts. Start fits the camera,
 * hides the pages and opens the first; Update then turns pages by the clock until an arrow calls
 * ShowPage, and animates those parts.
 */
#include "scenes/GalleryScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "assets/GameArt.h"
#include "assets/art/GeneratedArt.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/QuadRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/BuilderKit.h"

namespace hexpeg {

using namespace platform;

namespace {

using kit::Element;

// One colour scheme for the board page, close to what a match draws.
constexpr Color kBase = Color::FromHex(0x1C2A66);
// The second argument is the alpha, so the backdrop's gradient still shows through the pattern.
constexpr Color kPattern = Color::FromHex(0x3B4FA8, 0.35f);
constexpr Color kHex = Color::FromHex(0x46CFFF);
constexpr Color kWater = Color::FromHex(0x1E74D6);
constexpr Color kWaterLine = Color::FromHex(0xA8ECFF);
constexpr Color kWaterGradient = Color::FromHex(0x39B8FF, 0.55f);
constexpr Color kLabel = Color::FromHex(0xB7C4F0);
constexpr Color kGold = Color::FromHex(0xFFD447);
// Outlines and dark text of this file; a Color, and not the value of kit::kInk.
constexpr Color kInk = Color::FromHex(0x1A1640);

// A soft-cornered white tile for the catalogue's cells, sliced so corners keep their size.
SpritePtr RoundedTile() {
    constexpr int n = 48, r = 14;
    PixelImage img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The point nearest this texel's centre inside the inner square from r to n − r, here
            // 14 to 34. Beside the square the distance runs straight across; diagonally from it
            // the distance runs to a corner of the square, which is what rounds the tile.
            const float cx = std::clamp(x + 0.5f, float(r), float(n - r));
            const float cy = std::clamp(y + 0.5f, float(r), float(n - r));
            // Signed distance to the outline in texels, negative inside. For the corner texel the
            // nearest point is (14, 14), so d is 19.1 − 13.5 = 5.6 and the alpha 0. For the first
            // texel of a middle row d is 13.5 − 13.5 = 0 and the alpha 0.5, which gives the edge
            // its softness.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - (r - 0.5f);
            const float a = Mathf::Clamp01(0.5f - d);
            img.Set(x, y, PixelImage::Pack(255, 255, 255, static_cast<uint8_t>(a * 255)));
        }
    // The slice border is r + 2 = 16 texels, wider than the 14-texel radius, so the arcs lie
    // wholly in the corners that slicing leaves unstretched. Raise the radius and the border
    // follows.
    return Sprite::FromImage("gallery_tile", std::move(img), {0.5f, 0.5f}, 160.0f,
                             {r + 2.0f, r + 2.0f, r + 2.0f, r + 2.0f});
}

// A two-colour backdrop: 1 × 2 texels, clamped and filtered, stretched over the screen.
TexturePtr Gradient(Color bottom, Color top) {
    // Two texels are enough, as bilinear filtering makes the blend between them; clamping keeps
    // the top colour from bleeding into the bottom edge. Apply comes after both SetPixel calls,
    // because it uploads what they wrote.
    auto t = Texture::Create(1, 2, TextureWrapMode::Clamp, FilterMode::Bilinear);
    t->SetPixel(0, 0, bottom);
    t->SetPixel(0, 1, top);
    t->Apply();
    return t;
}

// Splits the art between the two catalogue pages: a name that passes goes to the interface page,
// the rest to the world page. Art with a new prefix therefore lands among the world sprites until
// it is added here.
bool IsInterfaceArt(const std::string& name) {
    return name.starts_with("ui_") || name.starts_with("icon_") || name == "logo";
}

// What the page builders share: the sprites by name, the names in the order they were generated (a
// map alone would sort them) and the placeholder. Its helpers create a child of the given parent
// and return the new component, so the caller can set whatever the parameters leave out. It lives
// only while the scene is being built.
struct Builder {
    Scene& scene;
    std::map<std::string, SpritePtr> sprites;
    std::vector<std::string> order;
    SpritePtr missing;

    // An unknown name gives the placeholder rather than null, so callers read size and texture
    // without a check, and a misspelt name shows up on screen as a magenta square. The reference
    // points into this Builder: do not keep it beyond the build.
    const SpritePtr& Get(const std::string& name) const {
        auto it = sprites.find(name);
        return it != sprites.end() ? it->second : missing;
    }

    Entity& Root(const std::string& name) { return scene.CreateEntity(name); }

    // Position, angle and scale are local to the parent, so a sprite hung on a peg or on the
    // barrel moves and turns with it. The sorting order is not relative: a child needs a higher
    // number than its parent to lie on top.
    SpriteRenderer& Sprite(Entity& parent, const std::string& art, Vec2 pos, float scale = 1.0f,
                           float degrees = 0.0f, int sortingOrder = 0,
                           Color color = Color::White()) {
        Entity& e = scene.CreateEntity(art, &parent);
        e.transform().SetLocalPosition({pos.x, pos.y, 0});
        e.transform().SetLocalEulerAngles({0, 0, degrees});
        e.transform().SetLocalScale({scale, scale, 1});
        auto& r = e.AddComponent<SpriteRenderer>();
        r.SetSprite(Get(art));
        r.sortingOrder = sortingOrder;
        r.SetColor(color);
        return r;
    }

    // Tiled mode repeats the art over size instead of stretching it, so the scale stays 1 and size
    // alone sets the extent in world units.
    SpriteRenderer& Band(Entity& parent, const std::string& art, Vec2 pos, Vec2 size,
                         int sortingOrder, Color color) {
        SpriteRenderer& r = Sprite(parent, art, pos, 1.0f, 0.0f, sortingOrder, color);
        r.drawMode = SpriteDrawMode::Tiled;
        r.size = size;
        return r;
    }

    WorldText& Label(Entity& parent, std::string text, Vec2 pos, float size, Color color,
                     int sortingOrder, bool bold = false) {
        Entity& e = scene.CreateEntity("label", &parent);
        e.transform().SetLocalPosition({pos.x, pos.y, 0});
        auto& t = e.AddComponent<WorldText>();
        t.SetText(std::move(text));
        t.fontSize = size;
        t.SetColor(color);
        t.bold = bold;
        t.sortingOrder = sortingOrder;
        return t;
    }

    // An empty art name leaves the image without a sprite; the divider above the total on the
    // results panel is made that way, 5 units high and tinted by its colour. pos is measured from
    // the anchor point, given as a fraction of the parent.
    Image& UIImage(Entity& parent, const std::string& art, Vec2 anchor, Vec2 pos, Vec2 size,
                   Color color = Color::White(), ImageType type = ImageType::Simple) {
        RectTransform& rt = Element(parent, art, anchor, pos, size);
        auto& img = rt.entity().AddComponent<Image>();
        if (!art.empty()) img.SetSprite(Get(art));
        img.SetColor(color);
        img.type = type;
        return img;
    }

    Text& UIText(Entity& parent, std::string text, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize,
                 Color color, bool bold = false, TextAnchor align = TextAnchor::MiddleCenter) {
        RectTransform& rt = Element(parent, "text", anchor, pos, size);
        auto& t = rt.entity().AddComponent<Text>();
        t.SetText(std::move(text));
        t.fontSize = fontSize;
        t.SetColor(color);
        t.bold = bold;
        t.alignment = align;
        return t;
    }

    // Order −100 keeps it behind the rest of a page, including the board's pattern band at −90.
    QuadRenderer& Backdrop(Entity& parent, Color bottom, Color top) {
        Entity& e = scene.CreateEntity("backdrop", &parent);
        auto& q = e.AddComponent<QuadRenderer>();
        q.size = {10.0f, 22.0f};  // wider and taller than any phone's view
        q.material().mainTexture = Gradient(bottom, top);
        q.sortingOrder = -100;
        return q;
    }
};

// Page 1: every world sprite in a labelled grid.
// A title and a line under it, at the top of a page's canvas root.
void Header(Builder& b, Entity& root, const std::string& title, const std::string& note) {
    // Both lines are anchored to the top centre, so their negative y counts down from the screen's
    // top edge and they stay there on taller phones.
    Text& t = b.UIText(root, title, {0.5f, 1}, {0, -62}, {1000, 80}, 50, Color::White(), true);
    t.shadowOffset = {0, -4};
    b.UIText(root, note, {0.5f, 1}, {0, -118}, {1000, 44}, 28, kLabel);
}

// Needs the Builder's sprites and order filled in beforehand: the grid is laid out from the number
// of names, so new art gets a cell without a change here.
void BuildSpritePage(Builder& b, GalleryScene::Page& page, const SpritePtr& tile, Entity& canvas) {
    Entity& root = b.Root("SpritesWorld");
    page.world = root;
    page.background = Color::FromHex(0x0E1530);
    b.Backdrop(root, Color::FromHex(0x0B1028), Color::FromHex(0x25306A));
    std::vector<std::string> names;
    for (const std::string& n : b.order)
        if (!IsInterfaceArt(n)) names.push_back(n);
    const int cols = 5;
    const float cellW = 1.3f, cellH = 0.95f;
    // Integer division rounded up: 23 names in 5 columns give 27 / 5 = 5 rows, the last one partly
    // filled.
    const int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
    // The first column's centre, half the grid's span left of the middle: 4 × 0.5 × 1.3 puts it at
    // −2.6 and the fifth at 2.6.
    const float x0 = -(cols - 1) * 0.5f * cellW;
    // Centred between the header and the page title.
    const float yTop = 0.3f + (rows - 1) * 0.5f * cellH;
    for (size_t i = 0; i < names.size(); ++i) {
        const int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        const Vec2 at{x0 + c * cellW, yTop - r * cellH};
        SpriteRenderer& cell =
            b.Sprite(root, "cell", at, 1.0f, 0.0f, 0, Color::FromHex(0x2C3A7A, 0.55f));
        // The helper looks \"cell\" up as if it were art; the tile set here replaces whatever that
        // gave.
        cell.SetSprite(tile);
        cell.drawMode = SpriteDrawMode::Sliced;
        cell.size = {cellW - 0.08f, cellH - 0.08f};
        const SpritePtr& s = b.Get(names[i]);
        const Vec2 size = s->size();
        // The largest scale that keeps the art within 1.05 × 0.52 units, but no more than 1.25 so
        // small art is not blown up. Art of 2.1 × 0.5 gets the least of 0.5, 1.04 and 1.25, and is
        // drawn at half size.
        const float fit = std::min({1.05f / size.x, 0.52f / size.y, 1.25f});
        const Color tint = names[i].starts_with("hex") ? kHex : Color::White();
        SpriteRenderer& art = b.Sprite(root, names[i], {at.x, at.y + 0.09f}, fit, 0.0f, 1, tint);
        // Centre the drawing in its box whatever its pivot.
        const Rect box = art.localBounds();
        // The bounds are in the sprite's own unscaled units, so their centre is multiplied by the
        // fit before it is taken off. A sprite with its pivot at the bottom and a height of 1,
        // drawn at 0.5, moves down by 0.25.
        art.transform().SetLocalPosition(
            {at.x - box.center().x * fit, at.y + 0.09f - box.center().y * fit, 0});
        b.Label(root, names[i], {at.x, at.y - 0.34f}, 1.2f, kLabel, 2);
    }
    RectTransform& ui = RectTransform::Create(canvas, "SpritesHeader");
    ui.Stretch();
    page.ui = ui.entity();
    Header(b, ui.entity(), std::to_string(names.size()) + " WORLD SPRITES",
           "drawn by code at start-up, 160 texels a world unit");
}

// Page 2: a board as a match shows it.
void BuildBoardPage(Builder& b, GalleryScene& gallery, GalleryScene::Page& page, Entity& canvas) {
    // The positions on this page are world units chosen for a view about 6.75 wide and 12 high,
    // which Start's camera fitting provides on a 16:9 portrait screen. Sorting orders are absolute
    // across the page, so a new piece has to fit in between the existing numbers.
    Entity& root = b.Root("BoardWorld");
    page.world = root;
    page.background = kBase;
    b.Backdrop(root, Color::FromHex(0x14205A), Color::FromHex(0x2A3C8C));
    b.Band(root, "bg_pattern_dark", {0, 1}, {10, 22}, -90, kPattern);

    // Hex field: flat-topped tiles in offset columns, faded at the top and bottom rows.
    const Vec2 hex = b.Get("hex_1")->size();
    // Flat-topped hexagons interlock when columns stand three quarters of a width apart and rows a
    // full height. Odd columns are then raised by half a row, where the tile's position is worked
    // out below.
    const float dx = hex.x * 0.75f, dy = hex.y;
    const int cols = 16, rows = 14;
    const float x0 = -(cols - 1) * 0.5f * dx, y0 = -4.35f;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const Vec2 at{x0 + c * dx, y0 + r * dy + (c % 2 ? dy * 0.5f : 0.0f)};
            const int fadeRows = 3;
            float alpha = 0.32f;
            // The lowest rows get 1/4, 2/4 and 3/4 of the alpha, 0.08, 0.16 and 0.24, before the
            // full 0.32 from the fourth row on. The next line mirrors this at the top, where row
            // 13 gets (14 − 13) / 4.
            if (r < fadeRows) alpha *= (r + 1.0f) / (fadeRows + 1.0f);
            if (r >= rows - fadeRows) alpha *= (rows - r) / (fadeRows + 1.0f);
            // A lit path from the upper left to the barrel, levels rising along it.
            const float path = std::fabs(at.x - (-2.2f + (2.4f - at.y) * 0.55f));
            int level = 0;
            // One level for each 1.3 units below y = 2.2, held to 1 to 5: at y = −1 the quotient
            // 3.2 / 1.3 is cut to 2, which gives level 3. The clamp matters in the lowest rows: at
            // −4.35 the quotient reaches 5 and would otherwise ask for level 6.
            if (path < 0.5f && at.y < 2.2f) level = 1 + std::clamp(int((2.2f - at.y) / 1.3f), 0, 4);
            // Lit tiles take a fixed alpha, so the fade at the edge rows does not dim the path;
            // the unlit ones keep the alpha worked out above.
            if (level > 0) alpha = level == 1 ? 0.8f : 0.5f;
            b.Sprite(root, "hex_" + std::to_string(level), at, 0.97f, 0.0f, 0,
                     kHex.WithAlpha(alpha));
        }

    // Pegs: an arc of curved bricks, two rings, a row of bricks.
    const Vec2 arcCentre{0.0f, 4.4f};
    // Seven bricks from −150° to −30° in steps of 20°, hanging below the centre on a radius of
    // 3.1. Adding 90° turns each along the arc: the fourth, at −90°, sits at the lowest point, (0,
    // 1.3), and lies level.
    for (int i = 0; i < 7; ++i) {
        const float a = -150.0f + i * 20.0f;
        const float rad = a * Mathf::Deg2Rad;
        const Vec2 at = arcCentre + Vec2{std::cos(rad), std::sin(rad)} * 3.1f;
        const bool lit = i == 1 || i == 2;
        b.Sprite(root, lit ? "peg_curve_medium_lit" : "peg_curve_medium", at, 1.0f, a + 90.0f, 10);
    }
    // Two rings of six around a centre peg, the left one at −1.75 and the right at 1.75. Angles
    // start at 30°, so index 1 is the topmost peg and index 4 the lowest: those two are metal and
    // wood on the right ring.
    for (int ring = 0; ring < 2; ++ring) {
        const Vec2 c{ring ? 1.75f : -1.75f, -0.35f};
        for (int i = 0; i < 6; ++i) {
            const float rad = (i * 60.0f + 30.0f) * Mathf::Deg2Rad;
            const Vec2 at = c + Vec2{std::cos(rad), std::sin(rad)} * 0.78f;
            std::string art = "peg_round";
            if (ring == 0 && i < 3) art = "peg_round_lit";
            if (ring == 1 && i == 4) art = "wood_round";
            if (ring == 1 && i == 1) art = "metal_round";
            b.Sprite(root, art, at, 1.0f, 0.0f, 10);
        }
        b.Sprite(root, ring ? "peg_round" : "peg_round_lit", c, 1.0f, 0.0f, 10);
    }
    SpriteRenderer& octoPeg = b.Sprite(root, "peg_round", {1.75f, -0.35f}, 1.0f, 0.0f, 10);
    // A child of its peg, so the offset counts from the peg's centre; order 11 draws it over the
    // peg's 10.
    b.Sprite(octoPeg.entity(), "octo", {0, 0.02f}, 0.95f, 18.0f, 11);
    SpriteRenderer& starPeg = b.Sprite(root, "peg_round_lit", {-0.05f, 0.75f}, 1.0f, 0.0f, 10);
    b.Sprite(starPeg.entity(), "star", {0, 0}, 0.8f, 12.0f, 11);
    const char* bricks[] = {"peg_brick", "peg_brick_lit", "metal_brick", "peg_brick",
                            "wood_straight"};
    for (int i = 0; i < 5; ++i)
        b.Sprite(root, bricks[i], {-2.4f + i * 1.2f, -2.35f}, 1.0f, i % 2 ? 8.0f : -8.0f, 10);
    const char* hards[] = {"peg_curve_hard", "peg_curve_soft_lit", "wood_hard_curve",
                           "peg_curve_soft"};
    // The tilt runs 18°, 6°, −6°, −18° from left to right, evenly about the row's middle.
    for (int i = 0; i < 4; ++i)
        b.Sprite(root, hards[i], {-1.95f + i * 1.3f, 1.55f}, 1.0f, (i - 1.5f) * -12.0f, 10);

    // Points labels over lit pegs, in the combo colours.
    const struct {
        Vec2 at;
        int points;
        Color color;
    } labels[] = {{{-2.15f, 0.95f}, 10, Color::FromHex(0xFFE66B)},
                  {{-1.1f, 0.05f}, 20, Color::FromHex(0xFFC04A)},
                  {{-0.05f, 1.25f}, 30, Color::FromHex(0xFF8A3D)}};
    // Order 45 lifts the labels over pegs, ball and cannon; the long-shot text sits one step
    // higher, as it may cross them.
    for (const auto& l : labels) {
        WorldText& t =
            b.Label(root, "+<size=4>" + std::to_string(l.points), l.at, 3.0f, l.color, 45, true);
        t.outlineWidth = 0.035f;
        t.outlineColor = kInk;
    }
    WorldText& feedback = b.Label(root, "LONG SHOT!\n<size=3.2>+50</size>", {0.9f, -1.45f}, 5.0f,
                                  Color::FromHex(0x7DF9C4), 46, true);
    feedback.outlineWidth = 0.05f;
    feedback.outlineColor = kInk;
    feedback.transform().SetLocalEulerAngles({0, 0, 8});

    // Water at the bottom, the barrel floating in it.
    b.Band(root, "water_gradient", {0, -4.75f}, {9, 1.6f}, 5, kWaterGradient);
    // The barrel at order 25 stands between the gradient at 5 and the water at 30 and its line at
    // 31, so the water covers its lower part and it seems to float. The x2 sign at 27 stays behind
    // the water too, while the splash at 32 comes out in front of it.
    Entity& barrel = b.scene.CreateEntity("Barrel", &root);
    barrel.transform().SetLocalPosition({0, -4.95f, 0});
    auto& barrelArt = barrel.AddComponent<SpriteRenderer>();
    barrelArt.SetSprite(b.Get("barrel"));
    barrelArt.sortingOrder = 25;
    auto& anim = barrel.AddComponent<Animator>();
    // Left to right in two seconds and back in two; the last key repeats the first, so the end of
    // a cycle meets its start. Setting the time to 1.4 opens the page with the barrel on its way
    // to the right rather than at a turn.
    anim.keys = {{0.0f, {-2.1f, -4.95f}, 0}, {2.0f, {2.1f, -4.95f}, 0}, {4.0f, {-2.1f, -4.95f}, 0}};
    anim.SetTime(1.4f);
    b.Sprite(barrel, "sign_x2", {0.55f, 0.75f}, 0.62f, -10.0f, 27);
    Entity& splashAt = b.scene.CreateEntity("Splash", &barrel);
    splashAt.transform().SetLocalPosition({0, 0.35f, 0});
    auto& splash = splashAt.AddComponent<ParticleBurst>();
    splash.settings = ParticleBurst::Splash();
    splash.sortingOrder = 32;
    // Registering the burst is what makes it repeat: Update replays the ones in this list while
    // they are active.
    gallery.bursts.push_back({splash, 1.3f, 0.6f});
    b.Band(root, "water", {0, -5.7f}, {9, 0.8f}, 30, kWater);
    b.Band(root, "water_line", {0, -5.28f}, {9, 0.25f}, 31, kWaterLine);

    // The ball on its way, with its trail.
    Entity& ball = b.scene.CreateEntity("Ball", &root);
    auto& ballArt = ball.AddComponent<SpriteRenderer>();
    ballArt.SetSprite(b.Get("ball"));
    ballArt.sortingOrder = 20;
    auto& trail = ball.AddComponent<TrailRenderer>();
    trail.sortingOrder = 19;
    trail.startWidth = 0.3f;
    trail.endWidth = 0.02f;
    trail.time = 0.32f;
    trail.startColor = Color::FromHex(0xE8FBFF, 0.85f);
    trail.endColor = kHex.WithAlpha(0.0f);
    auto& path = ball.AddComponent<Animator>();
    // The path ends on the point where it began. Its turns are set by hand near pegs drawn above,
    // with no physics behind them, so moving those pegs means moving keys too.
    path.keys = {{0.0f, {-0.9f, 2.9f}, 0},  {0.5f, {-2.35f, 1.0f}, 0}, {0.9f, {-1.05f, -1.2f}, 0},
                 {1.3f, {-2.6f, -2.9f}, 0}, {1.7f, {-0.6f, -3.4f}, 0}, {2.1f, {0.9f, -2.0f}, 0},
                 {2.6f, {2.6f, 0.8f}, 0},   {3.1f, {1.2f, 2.6f}, 0},   {3.6f, {-0.9f, 2.9f}, 0}};
    // Starts the ball between the keys at 0.9 s and 1.3 s, on its way down to the left.
    path.SetTime(1.05f);
    path.Apply();

    // The cannon at the top aiming down and to the right; its dashed aim line and ghost ball.
    const Vec2 hinge{0.0f, 5.05f};
    const float aim = 14.0f;
    SpriteRenderer& cannon = b.Sprite(root, "cannon_special", hinge, 1.0f, aim, 35);
    (void)cannon;
    const float rad = aim * Mathf::Deg2Rad;
    // Zero degrees is straight down, which is why sine gives x and minus cosine gives y. At 14°
    // the direction is (0.24, −0.97), and the muzzle, 1.2 units along it from the hinge, lies at
    // about (0.29, 3.89).
    const Vec2 dir{std::sin(rad), -std::cos(rad)};
    const Vec2 muzzle = hinge + dir * 1.2f;
    Entity& flashAt = b.scene.CreateEntity("Muzzle", &root);
    flashAt.transform().SetLocalPosition({muzzle.x, muzzle.y, 0});
    flashAt.transform().SetLocalEulerAngles({0, 0, aim});
    auto& flash = flashAt.AddComponent<ParticleBurst>();
    flash.settings = ParticleBurst::MuzzleFlash();
    flash.sortingOrder = 50;
    gallery.bursts.push_back({flash, 1.0f, 0.4f});
    Entity& lineEntity = b.scene.CreateEntity("AimLine", &root);
    auto& line = lineEntity.AddComponent<LineRenderer>();
    std::vector<Vec3> points;
    // Steps a shot of 7 units a second under gravity: the velocity changes first, then the
    // position. Each point is stored before its step, so 42 steps of 0.016 s draw 41 segments, and
    // p is left one step past the last stored point.
    Vec2 p = muzzle, v = dir * 7.0f;
    for (int i = 0; i < 42; ++i) {
        points.push_back({p.x, p.y, 0});
        const float dt = 0.016f;
        v.y -= 9.81f * dt;
        p += v * dt;
    }
    line.SetPositions(points.data(), static_cast<int>(points.size()));
    line.startWidth = 0.11f;
    line.endWidth = 0.07f;
    line.startColor = Color::FromHex(0xFFF3B0, 0.95f);
    line.endColor = Color::FromHex(0x7FE3FF, 0.55f);
    line.texture = b.Get("aim_dash")->texture();
    line.textureTileLength = 0.32f;
    line.sortingOrder = 15;
    gallery.aimLine = line;
    // Uses p as the loop left it, about (1.43, −2.95), so the ghost ball sits just beyond the
    // line's end. Changing the number of steps or the launch speed moves it along.
    b.Sprite(root, "ghost_ball", {p.x, p.y}, 1.0f, 0.0f, 16, Color::FromHex(0xD9F6FF, 0.7f));

    Entity& octoBurstAt = b.scene.CreateEntity("OctoBurst", &root);
    octoBurstAt.transform().SetLocalPosition({1.75f, -0.35f, 0});
    auto& octo = octoBurstAt.AddComponent<ParticleBurst>();
    octo.settings = ParticleBurst::OctoSplash();
    octo.sortingOrder = 48;
    gallery.bursts.push_back({octo, 1.6f, 0.75f});

    // HUD: score on the left, time on the right, balls under the score.
    RectTransform& hud = RectTransform::Create(canvas, "BoardHUD");
    hud.Stretch();
    page.ui = hud.entity();
    Entity& h = hud.entity();
    // Score box and time box are anchored to opposite top corners, so x counts inwards from either
    // edge: positive on the left, negative on the right.
    Image& scoreBox = b.UIImage(h, "ui_panel_dark", {0, 1}, {230, -110}, {400, 150}, Color::White(),
                                ImageType::Sliced);
    b.UIText(scoreBox.entity(), "SCORE", {0.5f, 1}, {0, -36}, {360, 40}, 30, kLabel, true);
    Text& score = b.UIText(scoreBox.entity(), "12 450", {0.5f, 0}, {0, 52}, {360, 80}, 64,
                           Color::White(), true);
    score.shadowOffset = {0, -4};
    Image& timeBox = b.UIImage(h, "ui_panel_dark", {1, 1}, {-210, -110}, {360, 150}, Color::White(),
                               ImageType::Sliced);
    b.UIImage(timeBox.entity(), "icon_timer", {0, 0.5f}, {70, 0}, {82, 82}, kGold);
    Text& time = b.UIText(timeBox.entity(), "2:41", {0.5f, 0.5f}, {40, 0}, {230, 90}, 64,
                          Color::White(), true);
    time.shadowOffset = {0, -4};
    // Seven slots 52 units apart, from 72 to 384; the first five are drawn in full and the last
    // two faint, as balls already spent.
    for (int i = 0; i < 7; ++i)
        b.UIImage(h, "ball", {0, 1}, {72.0f + i * 52.0f, -232}, {46, 46},
                  i < 5 ? Color::White() : Color::White().WithAlpha(0.28f));
}

// Page 3: the interface kit on a results panel.
void BuildInterfacePage(Builder& b, GalleryScene& gallery, GalleryScene::Page& page,
                        Entity& canvas) {
    page.background = Color::FromHex(0x101830);
    RectTransform& rootRt = RectTransform::Create(canvas, "Interface");
    rootRt.Stretch();
    page.ui = rootRt.entity();
    Entity& root = rootRt.entity();

    // The gradient meets the sky's lowest row, so the two read as one backdrop.
    const TexturePtr& skyTexture = b.Get("sky")->texture();
    constexpr float kSkyHeight = 640.0f;
    RectTransform& bgRt = Element(root, "gradient", {0, 0}, {0, 0}, {0, 0});
    bgRt.Stretch();
    // With stretched anchors the size is relative to the parent, so −640 makes the gradient that
    // much shorter than the canvas. On a 1920-unit canvas it is 1280 high, and moving its centre
    // down by 320 rests it on the bottom edge.
    bgRt.sizeDelta.y = -kSkyHeight;  // from the bottom up to where the sky starts
    bgRt.SetAnchoredPosition({0, -kSkyHeight * 0.5f});
    auto& bg = bgRt.entity().AddComponent<RawImage>();
    // The top colour is read from the sky's lowest left texel, so a redrawn sky keeps the join;
    // alpha is forced to 1 to keep the gradient opaque.
    bg.texture = Gradient(Color::FromHex(0x0E5F7A), skyTexture->GetPixel(0, 0).WithAlpha(1.0f));
    bg.raycastTarget = false;

    RectTransform& skyRt = Element(root, "sky", {0.5f, 1}, {0, 0}, {0, kSkyHeight}, {0.5f, 1});
    // Anchored across the whole top edge with the pivot on it: the width of 0 then means as wide
    // as the parent, and the 640 units of height hang down from the top.
    skyRt.SetAnchors({0, 1}, {1, 1});
    auto& sky = skyRt.entity().AddComponent<RawImage>();
    sky.texture = skyTexture;
    sky.uvRect = {0, 0, 1.1f, 1};

    sky.raycastTarget = false;
    gallery.sky = sky;

    Image& logo = b.UIImage(root, "logo", {0.5f, 1}, {0, -250}, {820, 336});
    logo.preserveAspect = true;

    Image& panel = b.UIImage(root, "ui_panel", {0.5f, 0.5f}, {0, -60}, {900, 960}, Color::White(),
                             ImageType::Sliced);
    Entity& p = panel.entity();
    Text& title = b.UIText(p, "LEVEL CLEAR!", {0.5f, 1}, {0, -95}, {820, 110}, 84, kGold, true);
    title.outlineWidth = 6;
    title.outlineColor = kInk;
    title.shadowOffset = {0, -8};
    // Sample figures that add up to the total typed below: 1250 + 3480 + 500 + 1500 = 6730.
    // Nothing computes it, so change the two together.
    const char* rows[][2] = {
        {"HEX", "1 250"}, {"PEG", "3 480"}, {"CLEAR", "500"}, {"BONUS", "1 500"}};
    for (int i = 0; i < 4; ++i) {
        const float y = -215.0f - i * 74.0f;
        b.UIText(p, rows[i][0], {0.5f, 1}, {0, y}, {700, 70}, 44, kInk.WithAlpha(0.75f), true,
                 TextAnchor::MiddleLeft);
        b.UIText(p, std::string("<size=52>") + rows[i][1] + "</size>", {0.5f, 1}, {0, y}, {700, 70},
                 44, kInk, true, TextAnchor::MiddleRight);
    }
    b.UIImage(p, "", {0.5f, 1}, {0, -520}, {700, 5}, kInk.WithAlpha(0.18f));
    Text& total = b.UIText(p, "TOTAL  <size=76><color=#E0522E>6 730</color></size>", {0.5f, 1},
                           {0, -590}, {760, 100}, 48, kInk, true);
    (void)total;
    b.UIImage(p, "ui_progress_bar_back", {0.5f, 1}, {0, -675}, {640, 48}, Color::White(),
              ImageType::Sliced);
    // Filled over the back plate's exact rectangle, so the uncovered part of the plate reads as
    // what is left to go. The amount set here holds until Update first animates the bar.
    Image& fill = b.UIImage(p, "ui_progress_bar", {0.5f, 1}, {0, -675}, {640, 48},
                            Color::FromHex(0x3DDC84), ImageType::Filled);
    fill.fillMethod = FillMethod::Horizontal;
    fill.SetFillAmount(0.7f);
    gallery.bar = fill;

    Image& submit = b.UIImage(p, "ui_button", {0.5f, 0}, {-90, 130}, {500, 150}, Color::White(),
                              ImageType::Sliced);
    submit.entity().AddComponent<Button>();
    Text& submitText = b.UIText(submit.entity(), "SUBMIT", {0.5f, 0.5f}, {0, 6}, {460, 110}, 64,
                                Color::White(), true);
    submitText.shadowOffset = {0, -5};
    submitText.shadowColor = Color(0, 0, 0, 0.35f);
    Image& ringBack = b.UIImage(p, "ui_button_round_white", {0.5f, 0}, {270, 130}, {150, 150},
                                Color::FromHex(0x2A2466));
    Image& ring = b.UIImage(ringBack.entity(), "ui_progress_ring", {0.5f, 0.5f}, {0, 0}, {150, 150},
                            kGold, ImageType::Filled);
    ring.fillMethod = FillMethod::Radial360;
    ring.fillOrigin = 2;
    ring.SetFillAmount(0.65f);
    // Kept for Update, which swings the amount around the 0.65 set above.
    gallery.ring = ring;
    b.UIText(ringBack.entity(), "7", {0.5f, 0.5f}, {0, 0}, {120, 120}, 64, Color::White(), true);

    // A row of round buttons; music shows its "off" state, one sits in a half-faded group.
    const char* icons[] = {"icon_sound", "icon_music", "icon_settings", "icon_tutorial",
                           "icon_home"};
    // Five buttons 180 units apart, centred on the screen from −360 to 360. They and the submit
    // button get no listener here: they show how a button looks and reacts, and lead nowhere.
    for (int i = 0; i < 5; ++i) {
        Image& button =
            b.UIImage(root, "ui_button_round", {0.5f, 0}, {-360.0f + i * 180.0f, 225}, {150, 150});
        button.entity().AddComponent<Button>();
        Image& icon = b.UIImage(button.entity(), icons[i], {0.5f, 0.5f}, {0, 4}, {92, 92},
                                Color::White().WithAlpha(i == 1 ? 0.5f : 1.0f));
        // The icon takes no pointer hits, so a press on it reaches the button underneath.
        icon.raycastTarget = false;
        if (i == 1) b.UIImage(button.entity(), "icon_music_off", {0.5f, 0.5f}, {0, 4}, {92, 92});
        if (i == 4) {
            // The group's alpha dims the face and the icon together, and turning interactable off
            // disables the button, which shows the two effects side by side with the normal ones.
            auto& group = button.entity().AddComponent<CanvasGroup>();
            group.SetAlpha(0.45f);
            group.interactable = false;
        }
    }
    b.UIText(root, "<size=30>Small</size>   <size=46>Medium</size>   <size=70><b>Large</b></size>",
             {0.5f, 0}, {0, 352}, {1000, 100}, 46, Color::White());
}

// Page 4: the interface sprites, labelled.
void BuildInterfaceSpritesPage(Builder& b, GalleryScene::Page& page, Entity& canvas) {
    page.background = Color::FromHex(0x0E1530);
    RectTransform& rootRt = RectTransform::Create(canvas, "InterfaceSprites");
    rootRt.Stretch();
    page.ui = rootRt.entity();
    Entity& root = rootRt.entity();
    RectTransform& bgRt = Element(root, "gradient", {0, 0}, {0, 0}, {0, 0});
    bgRt.Stretch();
    auto& bg = bgRt.entity().AddComponent<RawImage>();
    bg.texture = Gradient(Color::FromHex(0x0B1028), Color::FromHex(0x25306A));
    std::vector<std::string> names;
    for (const std::string& n : b.order)
        if (IsInterfaceArt(n)) names.push_back(n);
    const int cols = 4;
    const float cellW = 250, cellH = 215;
    for (size_t i = 0; i < names.size(); ++i) {
        const int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        // Column centres at −375, −125, 125 and 375, so four cells of 250 fill 1000 of the 1080
        // reference units. Rows start 262 units below the top, clear of the header, and go down by
        // 215; nothing scrolls, so many more rows would run off the screen.
        const Vec2 at{(c - (cols - 1) * 0.5f) * cellW, -262.0f - r * cellH};
        Image& cell = b.UIImage(root, "ui_panel_dark", {0.5f, 1}, at, {cellW - 16, cellH - 16},
                                Color::White().WithAlpha(0.6f), ImageType::Sliced);
        cell.pixelsPerUnitMultiplier = 2.0f;
        // Art picked here is tinted yellow instead of shown in its own colours. A new white sprite
        // whose name matches none of these tests has to be added by hand.
        const bool tint = names[i].starts_with("icon_") || names[i] == "ui_white" ||
                          names[i].ends_with("_white") || names[i] == "ui_progress_ring" ||
                          names[i] == "ui_progress_bar" || names[i] == "ui_vignette";
        Image& img = b.UIImage(cell.entity(), names[i], {0.5f, 0.5f}, {0, 18}, {190, 130},
                               tint ? Color::FromHex(0xFFE27A) : Color::White());
        img.preserveAspect = true;
        Text& label =
            b.UIText(cell.entity(), names[i], {0.5f, 0}, {0, 26}, {cellW - 20, 40}, 22, kLabel);
        label.wrap = false;
    }
    Header(b, root, std::to_string(names.size()) + " INTERFACE SPRITES",
           "one texel a canvas unit on the 1080 × 1920 reference");
}

}  // namespace

// Runs after the scene builder has filled in pages and references, which both the camera fitting
// and the first Activate depend on.
void GalleryScene::Start() {
    Random::SetSeed(20261222);  // the same sprays in every run's screenshots
    // Taller phones see more at the top, the width stays (as the match's camera fitting does).
    if (camera) {
        // Height over width, so a portrait screen gives more than 1; the lower limit of 1 on the
        // width avoids a division by zero.
        const float r =
            camera->pixelHeight() / std::max(1.0f, static_cast<float>(camera->pixelWidth()));
        constexpr float kBaseRate = 1.77777f;
        const bool tall = r > kBaseRate;
        // Growing the half height with the ratio keeps the half width at 6 / 1.77777 = 3.375
        // units. A 1080 × 2340 screen has a ratio of 2.167 and gets 7.31.
        camera->orthographicSize = tall ? r * 6.0f / kBaseRate : 6.0f;
        // Raises the camera by about as much as the half height grew, so the bottom edge stays
        // near −6 and the extra room appears at the top. At a ratio of 2.167 it moves up 1.32, and
        // the bottom lies at 1.32 − 7.31 = −5.99.
        camera->transform().SetLocalPosition({0, tall ? (kBaseRate - r) * -3.4f : 0.0f, -10});
    }
    // The pages are built active, and Activate hides only the one it leaves, so without this loop
    // the four would show on top of each other.
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].world) pages[i].world->SetActive(false);
        if (pages[i].ui) pages[i].ui->SetActive(false);
    }
    Activate(0);
}

// Sets manual_ before turning the page; nothing here clears it again, so one press of an arrow
// ends the automatic turning for as long as this component lives.
void GalleryScene::ShowPage(int index) {
    manual_ = true;
    Activate(index);
}

void GalleryScene::Activate(int index) {
    const int n = static_cast<int>(pages.size());
    if (n == 0) return;
    // Wraps in both directions. With four pages, −1 % 4 is −1 in C++, and adding 4 and taking the
    // remainder again gives 3; index 4 gives 0. The arrows and the clock rely on this and pass
    // numbers out of range.
    index = ((index % n) + n) % n;
    // Update asks for a page on each frame, so the common case ends here, without toggling
    // entities or setting the title again.
    if (index == current_) return;
    if (current_ >= 0) {
        if (pages[current_].world) pages[current_].world->SetActive(false);
        if (pages[current_].ui) pages[current_].ui->SetActive(false);
    }
    current_ = index;
    if (pages[index].world) pages[index].world->SetActive(true);
    if (pages[index].ui) pages[index].ui->SetActive(true);
    if (camera) camera->backgroundColor = pages[index].background;
    // The size check lets a page without an entry in titles open, with the previous title left
    // standing. The count is shown from 1: the second page reads BOARD and 2 / 4.
    if (pageTitle && index < static_cast<int>(titles.size()))
        pageTitle->SetText(std::string(titles[index]) + "   <size=30>" + std::to_string(index + 1) +
                           " / " + std::to_string(n) + "</size>");
}

// The page follows from the clock alone: with pageSeconds at 4, the second page opens at 3.5 s and
// the third at 7.5 s, and after the last one Activate wraps to the first. The references are
// tested before use, so a missing part is skipped.
void GalleryScene::Update() {
    const float t = static_cast<float>(Time::time());
    // Half a second in, so screenshots taken on whole seconds land mid-page.
    if (!manual_) Activate(static_cast<int>(std::floor((t + 0.5f) / pageSeconds)));
    // Moving the texture along the line makes the dashes run while the line's points stay as they
    // were built.
    if (aimLine) aimLine->SetTextureOffset(-1.5f * t);
    // Swings between 0.35 and 0.95; the bar on the next line between 0.3 and 0.8. Neither reaches
    // empty or full.
    if (ring) ring->SetFillAmount(0.65f + 0.3f * std::sin(t * 2.0f));
    if (bar) bar->SetFillAmount(0.55f + 0.25f * std::sin(t * 1.3f));
    if (sky) sky->uvRect.x += 0.0005f;
    for (Burst& b : bursts) {
        // A burst on a hidden page is passed over and its time is left as it was, so an overdue
        // one plays as soon as its page opens.
        if (!b.burst || !b.burst->IsActiveAndEnabled() || t < b.next) continue;
        b.burst->Play();
        // Counted from now and not from the planned time, so a long stay on another page causes
        // one burst and not a series to catch up.
        b.next = t + b.period;
    }
}

// Only registers the builder under its name; the art is drawn when the scene is built, not at this
// call.
void RegisterGalleryScene() {
    SceneManager::Register("Gallery", [](Scene& scene) {
        Builder b{scene, {}, {}, nullptr};
        // Made before any page, since Get falls back on it; 16 texels at 32 a unit make a square
        // half a unit wide.
        b.missing = Sprite::FromImage(
            "missing", PixelImage(16, 16, PixelImage::Pack(255, 0, 255, 255)), {0.5f, 0.5f}, 32.0f);
        for (const ArtSprite& a : GeneratedArt::BuildAll()) {
            if (a.image.Empty()) continue;
            // A name that came twice would keep its later sprite here but be listed twice in
            // order, and so take two cells in a catalogue.
            b.sprites[a.name] = GameArt::ToSprite(a);
            b.order.push_back(a.name);
        }
        Camera& camera = Camera::CreateMain(scene);
        Entity& galleryEntity = scene.CreateEntity("Gallery");
        auto& gallery = galleryEntity.AddComponent<GalleryScene>();
        gallery.camera = camera;
        Canvas& canvas = Canvas::Create(scene);
        // Sized once before the builders take references to its elements: growing the vector after
        // that could move the pages and leave those references dangling.
        gallery.pages.resize(4);
        // Matched to pages by index, so a new page needs its entry at the same place.
        gallery.titles = {"SPRITES", "BOARD", "INTERFACE", "UI SPRITES"};
        const SpritePtr tile = RoundedTile();
        BuildSpritePage(b, gallery.pages[0], tile, canvas.entity());
        BuildBoardPage(b, gallery, gallery.pages[1], canvas.entity());
        BuildInterfacePage(b, gallery, gallery.pages[2], canvas.entity());
        BuildInterfaceSpritesPage(b, gallery.pages[3], canvas.entity());

        // Page title and arrows over every page.
        Entity& c = canvas.entity();
        Image& pill = b.UIImage(c, "ui_panel_dark", {0.5f, 0}, {0, 96}, {560, 110}, Color::White(),
                                ImageType::Sliced);
        pill.pixelsPerUnitMultiplier = 1.6f;
        // Left empty here; Activate writes the text when Start opens the first page.
        Text& title =
            b.UIText(pill.entity(), "", {0.5f, 0.5f}, {0, 0}, {520, 90}, 42, Color::White(), true);
        gallery.pageTitle = title;
        // Side 0 is the left arrow, anchored to the left corner and stepping back; side 1 mirrors
        // it on the right and steps forward.
        for (int side = 0; side < 2; ++side) {
            Image& arrow = b.UIImage(c, "ui_button_round", {side ? 1.0f : 0.0f, 0},
                                     {side ? -110.0f : 110.0f, 96}, {130, 130});
            b.UIImage(arrow.entity(), side ? "icon_arrow_right" : "icon_arrow_left", {0.5f, 0.5f},
                      {0, 3}, {80, 80})
                .raycastTarget = false;
            Ref<GalleryScene> ref(gallery);
            // Captures a Ref and checks it, so a press after the gallery is gone does nothing. The
            // step is taken from the page open at that moment, and Activate wraps it past either
            // end.
            arrow.entity().AddComponent<Button>().AddListener([ref, side] {
                if (GalleryScene* g = ref.get()) g->ShowPage(g->currentPage() + (side ? 1 : -1));
            });
        }
    });
}

}  // namespace hexpeg
