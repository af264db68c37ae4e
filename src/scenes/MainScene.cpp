#include "scenes/MainScene.h"
#include "scenes/BoardContent.h"

#include <algorithm>
#include <memory>

#include "assets/GameArt.h"
#include "assets/art/PropArt.h"
#include "board/Barrel.h"
#include "board/BoardLoader.h"
#include "board/HexManager.h"
#include "board/LevelPattern.h"
#include "board/Peg.h"
#include "board/PegManager.h"
#include "board/PegShapes.h"
#include "hud/BallsManager.h"
#include "hud/ScoreManager.h"
#include "match/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "scenes/BuilderKit.h"
#include "scenes/ContentErrorContent.h"
#include "scenes/HudContent.h"
#include "scenes/MatchContent.h"
#include "scenes/MatchLibrary.h"
#include "scenes/PredictionContent.h"
#include "scenes/PresentationContent.h"
#include "scenes/ResultsContent.h"
#include "scenes/SceneValues.h"
#include "scenes/ScreensContent.h"
#include "scenes/TutorialContent.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"
#include "shooting/InputManager.h"
#include "shooting/TouchArea.h"

namespace hexpeg {

using namespace platform;

namespace {

// Where things sit on the 6.75 × 12 view (world units).
constexpr float kCannonY = 5.15f;
constexpr float kWallX = kBoardWidth * 0.5f + 0.25f;
constexpr float kWaterY = -5.0f;  // the water trigger's centre, under the board
constexpr float kResetY = -6.4f;  // the reset trigger, below the water
constexpr int kTouchLayer = 5;    // the touch area's own layer: the ball never meets it

Entity& Wall(Scene& scene, const std::string& name, Vec2 at, Vec2 size) {
    Entity& wall = scene.CreateEntity(name);
    wall.transform().SetPosition({at.x, at.y, 0});
    wall.AddComponent<BoxCollider2D>().SetSize(size);
    wall.SetPrefab(std::make_shared<Prefab>(
        name, [size](Entity& root) { root.AddComponent<BoxCollider2D>().SetSize(size); }));
    return wall;
}

Entity& Trigger(Scene& scene, const std::string& name, const std::string& tag, Vec2 at, Vec2 size) {
    Entity& e = scene.CreateEntity(name);
    e.SetTag(tag);
    e.transform().SetPosition({at.x, at.y, 0});
    BoxCollider2D& box = e.AddComponent<BoxCollider2D>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    return e;
}

PrefabRef MuzzleFlash() {
    return std::make_shared<Prefab>("MuzzleFlash", [](Entity& root) {
        ParticleBurst& burst = root.AddComponent<ParticleBurst>();
        burst.settings = ParticleBurst::MuzzleFlash();
        burst.sortingOrder = 60;
    });
}

// The splash of a counted octo peg: a trigger that grows and lights the hexes it meets. On a
// dynamic body with no gravity, since static tiles meet only moving bodies.
PrefabRef OctoColliderTemplate() {
    return std::make_shared<Prefab>("OctoCollider", [](Entity& root) {
        root.SetTag("Splash");
        CircleCollider2D& c = root.AddComponent<CircleCollider2D>();
        c.SetRadius(kRoundPegRadius);
        c.SetIsTrigger(true);
        Rigidbody2D& body = root.AddComponent<Rigidbody2D>();
        body.SetGravityScale(0.0f);
        root.SetActive(false);  // the peg switches it on when it is counted
    });
}

PrefabRef OctoSplashTemplate() {
    return std::make_shared<Prefab>("OctoSplash", [](Entity& root) {
        SpriteRenderer& r = root.AddComponent<SpriteRenderer>();
        r.SetSprite(GameArt::Get("octo_splash"));
        r.sortingOrder = 12;
        ParticleBurst& burst = root.AddComponent<ParticleBurst>();
        burst.settings = ParticleBurst::OctoSplash();
        burst.sortingOrder = 13;
    });
}

PrefabRef WaterSplash() {
    return std::make_shared<Prefab>("WaterSplash", [](Entity& root) {
        ParticleBurst& burst = root.AddComponent<ParticleBurst>();
        burst.settings = ParticleBurst::Splash();
        burst.sortingOrder = 70;
    });
}

// The content of every match: the values and the board sections, or the first reason they
// cannot be played (logged once, here or by the values).
struct LoadedContent {
    PegKindCounts counts;
    BoardLoadResult boards;
    std::string refusal;
};

LoadedContent LoadMatchContent(const SceneValues& values) {
    LoadedContent content;
    if (!values.error().empty()) {
        content.refusal = values.error();
        return content;
    }
    for (const PegKindDescription& d : PegKinds())
        content.counts[d.kind] = values.Int("PegManager", d.countValue);
    // A set with one bad file is refused whole: the others alone would make this device's
    // boards differ from every other entrant's.
    content.boards = BoardLoader::Load(SceneValues::ContentDir() + "/boards", content.counts,
                                       [](const std::string& name) { return GameArt::Get(name); });
    if (!content.boards.ok()) {
        content.refusal = content.boards.error;
        Log::Error(content.refusal);
    }
    return content;
}

void BuildMain(Scene& scene) {
    const SceneValues values("main");
    const LoadedContent content = LoadMatchContent(values);
    if (!content.refusal.empty()) {
        // No match on a board that did not load: nothing to play, nothing to score.
        BuildContentError(scene);
        return;
    }
    Physics2D::IgnoreLayerCollision(0, kTouchLayer);
    Physics2D::IgnoreLayerCollision(0, kCountedPegLayer);  // counted pegs fade out untouchable

    Camera& camera = Camera::CreateMain(scene);

    // First collider of the world: a point query under a finger meets it before any peg.
    Entity& touch = scene.CreateEntity("TouchArea");
    touch.SetLayer(kTouchLayer);
    BoxCollider2D& area = touch.AddComponent<BoxCollider2D>();
    area.SetSize({7.6f, 12.0f});
    area.SetIsTrigger(true);
    touch.AddComponent<TouchArea>().mainCam = Ref<Camera>(camera);

    Entity& library = scene.CreateEntity("Library");
    Library& lib = library.AddComponent<Library>();
    FillMatchLibrary(lib);
    MatchTemplates templates;
    templates.octoColliderTemplate = OctoColliderTemplate();
    templates.octoSplashTemplate = OctoSplashTemplate();
    templates.levelPatternsObjects = content.boards.templates;
    FillMatchLibraryArt(
        lib, [](const std::string& name) { return GameArt::Get(name); }, templates);

    scene.CreateEntity("InputManager").AddComponent<InputManager>();
    scene.CreateEntity("AudioManager").AddComponent<AudioManager>();
    BallsManager& balls = scene.CreateEntity("BallsManager").AddComponent<BallsManager>();
    ScoreManager& score = scene.CreateEntity("ScoreManager").AddComponent<ScoreManager>();
    HexManager& hexes = scene.CreateEntity("HexManager").AddComponent<HexManager>();
    ApplyHexFieldSceneValues(hexes, values);

    // Walls on three sides; the prediction copies them whole.
    std::vector<Ref<Entity>> walls;
    walls.emplace_back(Wall(scene, "LeftWall", {-kWallX, 0}, {0.5f, 14}));
    walls.emplace_back(Wall(scene, "RightWall", {kWallX, 0}, {0.5f, 14}));
    walls.emplace_back(Wall(scene, "TopWall", {0, 6.25f}, {kBoardWidth + 1, 0.5f}));
    Trigger(scene, "WaterTrigger", "WaterTrigger", {0, kWaterY - 0.3f}, {kBoardWidth + 1, 0.6f});
    Trigger(scene, "ResetTrigger", "ResetTrigger", {0, kResetY}, {kBoardWidth + 3, 1.0f});

    // The board: three section containers, drawn from the platform's seeded random on Awake.
    Entity& board = scene.CreateEntity("PegManager");
    board.SetActive(false);
    PegManager& pegs = board.AddComponent<PegManager>();
    pegs.counts = content.counts;
    const float containers[] = {kTopContainerY, kMiddleContainerY, kBottomContainerY};
    Ref<Transform>* slots[] = {&pegs.topPatternContainer, &pegs.middlePatternContainer,
                               &pegs.bottomPatternContainer};
    for (int i = 0; i < 3; ++i) {
        Entity& c = scene.CreateEntity("Container" + std::to_string(i), &board);
        c.transform().SetLocalPosition({0, containers[i], 0});
        *slots[i] = Ref<Transform>(c.transform());
    }

    // The ball: static at the muzzle between shots.
    Entity& ballEntity =
        kit::Sprite(scene, nullptr, "Ball", "ball", {0, kCannonY + kCannonMuzzleY, -1}, 50)
            .entity();
    ballEntity.SetTag("Ball");
    CircleCollider2D& ballShape = ballEntity.AddComponent<CircleCollider2D>();
    ballShape.SetRadius(kBallRadius);
    ballShape.SetSharedMaterial(std::make_shared<PhysicsMaterial2D>(
        PhysicsMaterial2D{values.Float("Ball", "friction"), values.Float("Ball", "bounciness")}));
    Rigidbody2D& body = ballEntity.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Static);
    body.SetDrag(values.Float("Ball", "linearDrag"));
    body.SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    TrailRenderer& trail = ballEntity.AddComponent<TrailRenderer>();
    trail.startWidth = 0.26f;
    trail.startColor = Color::FromHex(0xDDF3FF, 0.75f);
    trail.endColor = Color::FromHex(0x7FC8FF, 0.0f);
    trail.sortingOrder = 49;
    Ball& ball = ballEntity.AddComponent<Ball>();
    ball.trans = Ref<Transform>(ballEntity.transform());
    ball.body2D = Ref<Rigidbody2D>(body);
    ball.trail = Ref<TrailRenderer>(trail);
    ball.waterSplashTemplate = WaterSplash();

    // The ghost ball marks the end of the predicted path.
    Entity& ghost =
        kit::Sprite(scene, nullptr, "GhostBall", "ghost_ball", {0, 2.0f, -0.5f}, 45).entity();
    ghost.SetTag("GhostBall");
    CircleCollider2D& ghostShape = ghost.AddComponent<CircleCollider2D>();
    ghostShape.SetRadius(kGhostBallRadius);
    ghostShape.SetIsTrigger(true);
    ghost.SetActive(false);

    // The cannon hangs from the top; its muzzle is where the ball starts.
    Entity& cannon = kit::Sprite(scene, nullptr, "Canon", "cannon", {0, kCannonY, -2}, 55).entity();
    Entity& muzzle = scene.CreateEntity("Muzzle", &cannon);
    muzzle.transform().SetLocalPosition({0, kCannonMuzzleY, 0});
    LineRenderer& line = cannon.AddComponent<LineRenderer>();
    line.startWidth = line.endWidth = 0.07f;
    line.sortingOrder = 44;
    Canon& canon = cannon.AddComponent<Canon>();
    canon.trans = Ref<Transform>(cannon.transform());
    canon.shootTrans = Ref<Transform>(muzzle.transform());
    canon.ghostBallTrans = Ref<Transform>(ghost.transform());
    canon.spriteRenderer = Ref<SpriteRenderer>(*cannon.GetComponent<SpriteRenderer>());
    canon.lineRenderer = Ref<LineRenderer>(line);
    canon.ball = Ref<Ball>(ball);
    canon.pegManager = Ref<PegManager>(pegs);
    canon.explosionTemplate = MuzzleFlash();
    canon.shootForce = values.Float("Canon", "shootForce");
    canon.dragSensitivity = values.Float("Canon", "dragSensitivity");
    canon.maxAngle = values.Int("Canon", "maxAngle");
    canon.originalLineColor = values.Colour("Canon", "originalLineColor");
    canon.specialStartLineColor = values.Colour("Canon", "specialStartLineColor");
    canon.specialEndLineColor = values.Colour("Canon", "specialEndLineColor");
    canon.walls = walls;

    BuildBarrel(scene, {0, kBarrelPathY, 0});

    Entity& match = scene.CreateEntity("GameManager");
    GameManager& game = match.AddComponent<GameManager>();
    game.ballAmount = values.Int("GameManager", "ballAmount");
    game.matchTime = values.Int("GameManager", "matchTime");
    game.canon = Ref<Canon>(canon);
    game.pegManager = Ref<PegManager>(pegs);
    game.ballsManager = Ref<BallsManager>(balls);
    game.scoreManager = Ref<ScoreManager>(score);
    game.hexManager = Ref<HexManager>(hexes);

    // Scene pieces built in their own files, each wiring itself into the match controller.
    BuildResults(scene, game, values);  // before the pause screen, which opens it
    BuildMatchPresentation(scene, game, values);
    BuildMatchHud(scene, game, values);
    BuildPrediction(scene, canon, values);
    BuildPauseScreen(scene, game);
    BuildPreMatchScreen(scene, game);
    BuildMatchController(scene, game, values);
    BuildMatchTutorial(game);

    board.SetActive(true);  // draws the board now that its containers and library are set
}

}  // namespace

void RegisterMainScene() {
    SceneManager::Register("Main", BuildMain);
}

}  // namespace hexpeg
