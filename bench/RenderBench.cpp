// Rendering: one steady frame of a board-like scene, drawn headless in software, at the phone
// sizes the game targets (540 × 960 and 1080 × 1920).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/art/GeneratedArt.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/QuadRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace hexpeg::platform;

// The game's art when it is there; a plain disc of the same size otherwise.
SpritePtr Art(const std::string& name, int fallbackPixels) {
    hexpeg::ArtSprite a = hexpeg::GeneratedArt::Build(name);
    if (a.image.Empty()) {
        a.image = PixelImage(fallbackPixels, fallbackPixels);
        // Pixels are tested at their centres, and the disc stops one pixel short of the edge. At
        // 80 pixels the radius is 40, so in the middle row x = 0 lies about 39.5 away and stays
        // clear, while x = 1 at 38.5 is filled.
        const float r = fallbackPixels * 0.5f;
        for (int y = 0; y < fallbackPixels; ++y)
            for (int x = 0; x < fallbackPixels; ++x)
                if (std::hypot(x + 0.5f - r, y + 0.5f - r) < r - 1)
                    a.image.Set(x, y, PixelImage::Pack(230, 230, 255, 255));
    }
    // The image is moved out here; below this line only the numbers of the art are read.
    auto texture = Texture::FromImage(std::move(a.image));
    return Sprite::Create(
        name, std::move(texture), {a.pivotX, a.pivotY}, a.pixelsPerUnit, {},
        {float(a.sliceLeft), float(a.sliceBottom), float(a.sliceRight), float(a.sliceTop)});
}

// Fills the scene with everything the frame draws. Sorting orders stack the background at -100,
// pegs at 10, the aim line at 15 and the world labels at 40. The benchmark later looks the ball up
// by its entity name, so keep the two in step.
void BuildBoard(Scene& scene) {
    Camera::CreateMain(scene);
    // Full background.
    auto gradient = Texture::Create(1, 2);
    gradient->SetPixel(0, 0, Color::FromHex(0x14205A));
    gradient->SetPixel(0, 1, Color::FromHex(0x2A3C8C));
    gradient->Apply();
    auto& bg = scene.CreateEntity("bg").AddComponent<QuadRenderer>();
    bg.size = {7, 12};
    bg.material().mainTexture = gradient;
    bg.sortingOrder = -100;

    // 300 hex tiles in five tints, fading at the top and bottom rows.
    const SpritePtr hexes[] = {Art("hex_0", 80), Art("hex_1", 80), Art("hex_3", 80)};
    const Color tints[] = {Color::FromHex(0x46CFFF), Color::FromHex(0xFF6FC8),
                           Color::FromHex(0x7DF9C4), Color::FromHex(0xFFD447),
                           Color::FromHex(0xB46CFF)};
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 15; ++r) {
            auto& s = scene.CreateEntity("hex").AddComponent<SpriteRenderer>();
            // Odd columns sit 0.27 higher, about half the 0.55 row pitch, which interlocks the
            // tiles.
            s.transform().SetPosition({-3.2f + c * 0.335f, -4.2f + r * 0.55f + (c % 2) * 0.27f, 0});
            // Since 7 leaves 1 when divided by 3, this equals (c + r) % 3: tiles next to each
            // other in a column or row index use different images.
            s.SetSprite(hexes[(c * 7 + r) % 3]);
            // Rows 0 and 1 get 0.15 and 0.30, rows 13 and 14 get 0.30 and 0.15, and the rows
            // between them 0.35.
            const float alpha = r < 2 ? 0.15f * (r + 1) : (r > 12 ? 0.15f * (15 - r) : 0.35f);
            // Each tint covers a band of four columns.
            s.SetColor(tints[(c / 4) % 5].WithAlpha(alpha));
        }
    // 120 pegs of several kinds, some turned.
    const SpritePtr pegs[] = {Art("peg_round", 80), Art("peg_round_lit", 80), Art("peg_brick", 96),
                              Art("peg_curve_medium", 96)};
    for (int i = 0; i < 120; ++i) {
        auto& s = scene.CreateEntity("peg").AddComponent<SpriteRenderer>();
        s.transform().SetPosition({-3.0f + (i % 12) * 0.55f, -3.6f + (i / 12) * 0.75f, 0});
        // Only the bricks and curves turn, by 0 to 60 degrees in steps of 15: peg 2 by 30, peg 3
        // by 45, peg 10 not at all.
        s.transform().SetLocalEulerAngles({0, 0, (i % 4 >= 2) ? 15.0f * (i % 5) : 0.0f});
        s.SetSprite(pegs[i % 4]);
        s.sortingOrder = 10;
    }
    // The aim line: 150 points, dashed.
    auto& line = scene.CreateEntity("aim").AddComponent<LineRenderer>();
    std::vector<Vec3> points;
    // The points follow a falling curve from (0, 4.5) to about (2.98, -8.88).
    for (int i = 0; i < 150; ++i)
        points.push_back({0.02f * i, 4.5f - 0.06f * i - 0.0002f * i * i, 0});
    line.SetPositions(points.data(), 150);
    line.startWidth = 0.1f;
    line.endWidth = 0.06f;
    PixelImage dash(8, 1);
    for (int x = 0; x < 4; ++x)
        dash.Set(x, 0, 0xFFFFFFFFu);
    // Repeat is needed because the dash pattern runs along the line many times.
    line.texture = Texture::FromImage(dash, TextureWrapMode::Repeat);
    // One tile is 0.3 units long and its first half is white, so each dash measures 0.15.
    line.textureTileLength = 0.3f;
    line.sortingOrder = 15;
    // The ball and its trail.
    Entity& ball = scene.CreateEntity("ball");
    ball.AddComponent<SpriteRenderer>().SetSprite(Art("ball", 64));
    auto& trail = ball.AddComponent<TrailRenderer>();
    trail.time = 5.0f;  // long enough to stay whole while the benchmark runs no frames
    trail.startWidth = 0.3f;
    // Twelve texts: points labels in the world, HUD labels on the canvas.
    for (int i = 0; i < 6; ++i) {
        auto& t = scene.CreateEntity("label").AddComponent<WorldText>();
        t.transform().SetPosition({-2.5f + i, 1.0f, 0});
        // The size tag makes one label mix two text sizes, the plus sign at 3 and the number at 4.
        t.SetText("+<size=4>" + std::to_string(10 * (i + 1)));
        t.fontSize = 3;
        t.outlineWidth = 0.03f;
        t.sortingOrder = 40;
    }
    Canvas& canvas = Canvas::Create(scene);
    const SpritePtr panel = Art("ui_panel_dark", 64);
    for (int i = 0; i < 12; ++i) {
        RectTransform& rt = RectTransform::Create(canvas.entity(), "hud");
        // Even panels hang from the top left corner and odd ones from the top right; the x offset
        // below then points inwards, and each pair sits 150 lower than the last, from -80 to -830.
        rt.SetAnchors({i % 2 ? 1.0f : 0.0f, 1}, {i % 2 ? 1.0f : 0.0f, 1});
        rt.SetAnchoredPosition({i % 2 ? -200.0f : 200.0f, -80.0f - (i / 2) * 150.0f});
        rt.sizeDelta = {340, 120};
        auto& img = rt.entity().AddComponent<Image>();
        img.SetSprite(panel);
        // Sliced drawing uses the borders that Art passed to the sprite, so the corners keep their
        // shape when the panel is stretched.
        img.type = ImageType::Sliced;
        // Half of the panels stay without text, so the frame has bare images as well as labelled
        // ones.
        if (i < 6) {
            RectTransform& label = RectTransform::Create(rt.entity(), "t");
            label.Stretch();
            auto& text = label.entity().AddComponent<Text>();
            text.SetText(i == 0 ? "12 450" : std::to_string(i * 137));
            text.fontSize = 56;
            text.bold = true;
        }
    }
}

void BM_RenderBoardFrame(benchmark::State& state) {
    Log::SetEcho(false);
    ApplicationOptions options;
    options.headless = true;
    options.width = static_cast<int>(state.range(0));
    // Whole-number arithmetic that comes out even for both sizes: 540 gives 960 and 1080 gives
    // 1920.
    options.height = options.width * 16 / 9;
    options.settingsPath = ":memory:";
    // Has to exist before the scene is created, and it owns the renderer used below.
    Application app(options);
    Scene& scene = SceneManager::CreateScene("Board");
    BuildBoard(scene);
    // Move the ball for a second so that its trail has points.
    Entity* ball = scene.FindEntity("ball");
    for (int i = 0; i < 60; ++i) {
        ball->transform().SetPosition({-2.0f + i * 0.05f, -1.0f + std::sin(i * 0.1f), 0});
        // One frame after each move, so that the trail sees every position on the way and not just
        // the last.
        app.RunFrames(1);
    }
    Renderer& renderer = *app.renderer();
    renderer.RenderFrame();  // the first frame makes the cached images
    renderer.RenderFrame();
    // Nothing advances the game between these calls, so each iteration draws the same still scene
    // with its images already cached.
    for (auto _ : state)
        renderer.RenderFrame();
    // Describes the last frame drawn, so bakes tells whether a steady frame still had to make
    // images.
    const DrawStats& stats = renderer.lastFrameStats();
    state.counters["sprites"] = stats.sprites;
    state.counters["bakes"] = stats.bakes;
    state.counters["cacheMB"] = static_cast<double>(stats.cacheBytes) / (1 << 20);
}
BENCHMARK(BM_RenderBoardFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

}  // namespace
