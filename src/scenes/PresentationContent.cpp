#include "scenes/PresentationContent.h"

#include <string>

#include "assets/GameArt.h"
#include "assets/GameSounds.h"
#include "assets/sound/GeneratedSounds.h"
#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ApplicationSetup.h"
#include "presentation/AudioManager.h"
#include "presentation/BounceMovement.h"
#include "presentation/GradientBackground.h"
#include "scenes/SceneValues.h"

namespace hexpeg {

using namespace platform;

namespace {

// Wide enough for a landscape window, tall enough for the tallest phones' raised view; the
// drift of the bouncing layers stays inside it.
constexpr float kSceneryWidth = 24.0f;
constexpr float kPatternHeight = 22.0f;
constexpr float kPatternY = 2.0f;
constexpr float kWaterDepth = 3.0f;     // below every screen's bottom edge
constexpr float kGradientDepth = 1.6f;  // the gradient sprite's own height
constexpr float kWaterLineHeight = 0.25f;
constexpr float kWaterLineRise = 0.05f;  // the crest sits just over the surface
constexpr float kHexVolume = 0.2f;       // the hex ticks come often: kept well under the rest

// Front to back. The front row lies over the barrel's foot, so the barrel floats; the two
// behind it sit under the board, peeking out between the lowest pegs.
struct WaterRow {
    float surfaceY;
    int order;  // the water body's; gradient and crest draw just above it
    float gradientAlpha;
    float bounceX, bounceY, loopTime;
};
constexpr WaterRow kWaterRows[] = {
    {-5.08f, 40, 0.75f, 0.35f, 0.06f, 5.0f},
    {-4.9f, -48, 0.55f, -0.45f, 0.05f, 6.5f},
    {-4.72f, -58, 0.40f, 0.55f, 0.045f, 8.0f},
};

// Shafts of light from above the view, swaying slowly: x, tilt (degrees), width scale,
// alpha, sway, seconds per sway.
struct LightRay {
    float x, degrees, width, alpha, sway, loopTime;
};
constexpr LightRay kLightRays[] = {
    {-2.6f, -14.0f, 1.6f, 0.5f, 0.35f, 11.0f},
    {-0.7f, -9.0f, 1.1f, 0.35f, -0.45f, 14.0f},
    {1.2f, -16.0f, 2.0f, 0.45f, 0.4f, 9.5f},
    {3.1f, -11.0f, 1.3f, 0.35f, -0.3f, 12.5f},
};
constexpr float kLightRayTop = 9.5f;     // above the raised view of the tallest phones
constexpr float kLightRayLength = 1.7f;  // of the sprite's 8 units
constexpr int kLightRayOrder = -95;      // over the patterns, under the board

// Colours the scene is built with; the match's colour scheme repaints them at once.
const Color kLightPattern = Color::FromHex(0x3C64C8);
const Color kDarkPattern = Color::FromHex(0x0A1640);
const Color kWaterLine = Color::FromHex(0x7FD4FF);
const Color kWaterGradient = Color::FromHex(0x2E6BD6);
const Color kFade = Color::FromHex(0x0A1030);
// A soft dusk behind the HUD at the top, so its figures read over any scheme.
const Color kShadeBottom{0.02f, 0.03f, 0.10f, 0.0f};
const Color kShadeTop{0.02f, 0.03f, 0.10f, 0.42f};
constexpr float kShadeFrom = 0.6f;  // of the screen's height

SpriteRenderer& Tiled(Scene& scene, const std::string& name, const std::string& art, Entity* parent,
                      Vec3 at, Vec2 size, int order, Color colour) {
    Entity& e = scene.CreateEntity(name, parent);
    e.transform().SetLocalPosition(at);
    SpriteRenderer& r = e.AddComponent<SpriteRenderer>();
    r.SetSprite(GameArt::Get(art));
    r.drawMode = SpriteDrawMode::Tiled;
    r.size = size;
    r.sortingOrder = order;
    r.SetColor(colour);
    return r;
}

void Bounce(Entity& e, float x, float y, float loopTime) {
    BounceMovement& bounce = e.AddComponent<BounceMovement>();
    bounce.trans = Ref<Transform>(e.transform());
    bounce.xOffset = x;
    bounce.yOffset = y;
    bounce.loopTime = loopTime;
}

AudioSource& Source(Scene& scene, Entity& parent, const std::string& name, float volume) {
    AudioSource& source = scene.CreateEntity(name, &parent).AddComponent<AudioSource>();
    source.SetVolume(volume);
    return source;
}

AudioManager& FindOrAddAudioManager(Scene& scene) {
    Entity* e = scene.FindEntity("AudioManager");
    if (!e) e = &scene.CreateEntity("AudioManager");
    if (AudioManager* existing = e->GetComponent<AudioManager>()) return *existing;
    return e->AddComponent<AudioManager>();
}

void FillClips(AudioManager& audio) {
    audio.cannonShootClip = GameSounds::Get("cannonShootClip");
    audio.bubbleHitClip = GameSounds::Get("bubbleHitClip");
    audio.specialPegHitClip = GameSounds::Get("specialPegHitClip");
    audio.litPegHitClip = GameSounds::Get("litPegHitClip");
    audio.hexLitClip = GameSounds::Get("hexLitClip");
    audio.splashClip = GameSounds::Get("splashClip");
    audio.barrelHitClip = GameSounds::Get("barrelHitClip");
    audio.squishClip = GameSounds::Get("squishClip");
    audio.longShotClip = GameSounds::Get("longShotClip");
    audio.clockTickClip = GameSounds::Get("clockTickClip");
    audio.woodHitClips.clear();
    for (const std::string& name : GeneratedSounds::WoodHitClipNames())
        audio.woodHitClips.push_back(GameSounds::Get(name));
}

void BuildBackground(Scene& scene, GameManager& game, Color base) {
    Entity* cameraEntity = scene.FindEntity("Main Camera");
    Camera* camera = cameraEntity ? cameraEntity->GetComponent<Camera>() : nullptr;
    if (camera) {
        camera->backgroundColor = base;
        game.cameraBG = Ref<Camera>(*camera);
    }

    // The two patterns drift slowly against each other: a little depth behind the board.
    SpriteRenderer& dark =
        Tiled(scene, "DarkPattern", "bg_pattern_dark", nullptr, {0, kPatternY, 6},
              {kSceneryWidth, kPatternHeight}, -110, kDarkPattern);
    Bounce(dark.entity(), -0.32f, 0.24f, 23.0f);
    SpriteRenderer& light =
        Tiled(scene, "LightPattern", "bg_pattern_light", nullptr, {0, kPatternY, 5},
              {kSceneryWidth, kPatternHeight}, -100, kLightPattern);
    Bounce(light.entity(), 0.5f, -0.2f, 17.0f);
    game.darkPatternBG = Ref<SpriteRenderer>(dark);
    game.lightPatternBG = Ref<SpriteRenderer>(light);

    int ray = 0;
    for (const LightRay& r : kLightRays) {
        Entity& e = scene.CreateEntity("LightRay" + std::to_string(ray++));
        e.transform().SetLocalPosition({r.x, kLightRayTop, 4});
        e.transform().SetLocalEulerAngles({0, 0, r.degrees});
        e.transform().SetLocalScale({r.width, kLightRayLength, 1});
        SpriteRenderer& sprite = e.AddComponent<SpriteRenderer>();
        sprite.SetSprite(GameArt::Get("light_ray"));
        sprite.sortingOrder = kLightRayOrder;
        sprite.SetColor(Color::White().WithAlpha(r.alpha));
        Bounce(e, r.sway, 0.0f, r.loopTime);
    }

    Entity& waterBG = scene.CreateEntity("WaterBG");
    game.waterBG = Ref<Entity>(waterBG);
    int index = 0;
    for (const WaterRow& row : kWaterRows) {
        const std::string n = std::to_string(index++);
        Entity& parent = scene.CreateEntity("WaterRow" + n, &waterBG);
        parent.transform().SetLocalPosition({0, row.surfaceY, 1});
        SpriteRenderer& water =
            Tiled(scene, "Water" + n, "water", &parent, {0, -kWaterDepth * 0.5f, 0},
                  {kSceneryWidth, kWaterDepth}, row.order, base);
        SpriteRenderer& gradient =
            Tiled(scene, "WaterGradient" + n, "water_gradient", &parent,
                  {0, -kGradientDepth * 0.5f, 0}, {kSceneryWidth, kGradientDepth}, row.order + 1,
                  kWaterGradient.WithAlpha(row.gradientAlpha));
        SpriteRenderer& line =
            Tiled(scene, "WaterLine" + n, "water_line", &parent, {0, kWaterLineRise, 0},
                  {kSceneryWidth, kWaterLineHeight}, row.order + 2, kWaterLine);
        game.bottomWaters.emplace_back(water);
        game.bottomWaterGradients.emplace_back(gradient);
        game.bottomWaterLines.emplace_back(line);
        Bounce(parent, row.bounceX, row.bounceY, row.loopTime);
    }
}

void BuildShadeAndFade(Scene& scene, GameManager& game) {
    // Under every other canvas: a shade, not a panel.
    Canvas& shadeCanvas = Canvas::Create(scene, "ShadeCanvas");
    shadeCanvas.sortingOrder = -100;
    RectTransform& shade = RectTransform::Create(shadeCanvas.entity(), "TopShade");
    shade.SetAnchors({0, kShadeFrom}, {1, 1});
    shade.sizeDelta = {0, 0};
    RawImage& shadeImage = shade.entity().AddComponent<RawImage>();
    shadeImage.raycastTarget = false;
    GradientBackground& gradient = shade.entity().AddComponent<GradientBackground>();
    gradient.image = Ref<RawImage>(shadeImage);
    gradient.bottomColor = kShadeBottom;
    gradient.topColor = kShadeTop;

    // Over every other canvas. The match lifts it at the start and lowers it on the way out;
    // until then it waits switched off, so a cover nobody lifts can never hide the game.
    Canvas& fadeCanvas = Canvas::Create(scene, "FadeCanvas");
    fadeCanvas.sortingOrder = 1000;
    RectTransform& fade = RectTransform::Create(fadeCanvas.entity(), "Fade");
    fade.Stretch();
    Image& fadeImage = fade.entity().AddComponent<Image>();
    fadeImage.SetColor(kFade);  // blocks touches while it shows
    fade.entity().SetActive(false);
    game.fadeImage = Ref<Image>(fadeImage);
}

}  // namespace

SceneAudio BuildSceneAudio(Scene& scene, const std::string& musicClip) {
    AudioManager& audio = FindOrAddAudioManager(scene);
    Entity& holder = scene.CreateEntity("Sounds");
    SceneAudio out;
    out.audioManager = Ref<AudioManager>(audio);
    AudioSource& fixed = Source(scene, holder, "FixedPitchSource", 1.0f);
    AudioSource& variable = Source(scene, holder, "VariablePitchSource", 1.0f);
    AudioSource& pegs = Source(scene, holder, "PegsPitchSource", 1.0f);
    AudioSource& hexes = Source(scene, holder, "HexesPitchSource", kHexVolume);
    audio.fixedPitchSource = out.fixedPitchSource = Ref<AudioSource>(fixed);
    audio.variablePitchSource = out.variablePitchSource = Ref<AudioSource>(variable);
    audio.pegsSource = out.pegsPitchSource = Ref<AudioSource>(pegs);
    audio.hexesSource = out.hexesPitchSource = Ref<AudioSource>(hexes);
    FillClips(audio);

    // Starts at the stored volume, so a player who turned music off never hears its first
    // frame; the scene's music switch sets it from then on.
    const bool musicOn = !(Settings::HasKey("MusicOn") && Settings::GetInt("MusicOn") == 0);
    AudioSource& music = Source(scene, holder, "MusicSource", musicOn ? 1.0f : 0.0f);
    out.bgmSource = Ref<AudioSource>(music);
    if (!musicClip.empty()) {
        music.SetClip(GameSounds::Get(musicClip));
        music.SetLoop(true);
        music.Play();
    }
    return out;
}

void BuildMatchPresentation(Scene& scene, GameManager& game, const SceneValues& values) {
    const Color base = values.Colour("Camera", "backgroundColor");
    BuildBackground(scene, game, base);

    const SceneAudio audio = BuildSceneAudio(scene, "matchMusicClip");
    game.bgmSource = audio.bgmSource;
    game.fixedPitchSource = audio.fixedPitchSource;
    game.variablePitchSource = audio.variablePitchSource;
    game.pegsPitchSource = audio.pegsPitchSource;
    game.hexesPitchSource = audio.hexesPitchSource;

    BuildShadeAndFade(scene, game);
    // Last: the camera it fits and every piece that reads the screen rate exist by now.
    scene.CreateEntity("ApplicationSetup").AddComponent<ApplicationSetup>();
}

}  // namespace hexpeg
