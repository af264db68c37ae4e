#include "scenes/BoardContent.h"

#include "assets/GameArt.h"
#include "board/Barrel.h"
#include "board/BarrelGeometry.h"
#include "board/Hex.h"
#include "board/HexManager.h"
#include "board/PegShapes.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/BuilderKit.h"
#include "scenes/SceneValues.h"

namespace hexpeg {

using namespace platform;

PrefabRef MakeHexTemplate() {
    static const PrefabRef prefab = std::make_shared<Prefab>("Hex", [](Entity& root) {
        Entity& art = root.scene().CreateEntity("Sprite", &root);
        SpriteRenderer& sprite = art.AddComponent<SpriteRenderer>();
        sprite.SetSprite(GameArt::Get("hex_1"));
        sprite.sortingOrder = 0;  // behind the pegs
        // A faint grid until lit: the field shows what there is to light, and a lit tile
        // (alpha 0.8 or 0.5) stands out well above it.
        sprite.SetColor(Color::White().WithAlpha(kUnlitHexAlpha));

        // Static trigger, no body: all tiles share the world's one static body.
        PolygonCollider2D& collider = root.AddComponent<PolygonCollider2D>();
        std::vector<Vec2> points;
        for (const ShapePoint& p : PegShapes::Hexagon(kHexCircumradius))
            points.push_back({p.x, p.y});
        collider.SetPath(0, std::move(points));
        collider.SetIsTrigger(true);

        Hex& hex = root.AddComponent<Hex>();
        hex.trans = &root.transform();
        hex.spriteTrans = &art.transform();
        hex.spriteRenderer = &sprite;
    });
    return prefab;
}

void ApplyHexFieldSceneValues(HexManager& manager, const SceneValues& values) {
    manager.hexTemplate = MakeHexTemplate();
    manager.hexSize = values.Float("HexManager", "hexSize");
    manager.hexesWidth = values.Int("HexManager", "hexesWidth");
    manager.hexesHeight = values.Int("HexManager", "hexesHeight");
    manager.xOffset = values.Float("HexManager", "xOffset");
    manager.yOffset = values.Float("HexManager", "yOffset");
    manager.gradientLength = values.Int("HexManager", "gradientLength");
}

namespace {

constexpr int kBarrelSortingOrder = 25;

PrefabRef SplashEffectTemplate() {
    static const PrefabRef prefab =
        std::make_shared<Prefab>("BarrelSplashEffect", [](Entity& root) {
            auto& burst = root.AddComponent<ParticleBurst>();
            burst.settings = ParticleBurst::Splash();
            burst.sortingOrder = kBarrelSortingOrder + 7;
        });
    return prefab;
}

}  // namespace

Entity& AddBarrelColliders(Entity& barrel) {
    // The catch: a thin band just inside the opening, below the rim's top.
    auto& opening = barrel.AddComponent<BoxCollider2D>();
    opening.SetIsTrigger(true);
    opening.SetSize({2.0f * (kBarrelOpeningHalfWidth - kBarrelRimThickness), 0.12f});
    opening.SetOffset({0.0f, kBarrelOpeningY - 0.1f});

    // The rim: two walls at the opening's edges and the bottom, all bounce the ball.
    Entity& rim = barrel.scene().CreateEntity("Rim", &barrel);
    rim.SetLayer(barrel.layer());
    const float wallHeight = kBarrelOpeningY - kBarrelBottomY;
    const float wallY = (kBarrelOpeningY + kBarrelBottomY) * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        auto& wall = rim.AddComponent<BoxCollider2D>();
        wall.SetSize({kBarrelRimThickness, wallHeight});
        wall.SetOffset({side * (kBarrelOpeningHalfWidth - kBarrelRimThickness * 0.5f), wallY});
    }
    auto& floor = rim.AddComponent<BoxCollider2D>();
    floor.SetSize({2.0f * kBarrelOpeningHalfWidth, kBarrelRimThickness});
    floor.SetOffset({0.0f, kBarrelBottomY + kBarrelRimThickness * 0.5f});
    return rim;
}

Entity& BuildBarrel(Scene& scene, Vec3 at) {
    Entity& root = scene.CreateEntity("Barrel");
    root.transform().SetLocalPosition(at);
    auto& body = root.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Kinematic);  // the animator moves it every step

    auto& art = root.AddComponent<SpriteRenderer>();
    art.SetSprite(GameArt::Get("barrel"));
    art.sortingOrder = kBarrelSortingOrder;

    AddBarrelColliders(root).SetTag("Bucket");

    // Behind the barrel, so it rises out of it; hidden until a catch.
    Entity& splash = kit::Sprite(scene, &root, "Splash", "barrel_splash", {0.0f, 0.0f, 0.0f},
                                 kBarrelSortingOrder - 1)
                         .entity();
    splash.GetComponent<SpriteRenderer>()->SetEnabled(false);
    Entity& splashAt = scene.CreateEntity("SplashPosition", &root);
    splashAt.transform().SetLocalPosition({0.0f, kBarrelOpeningY, 0.0f});
    // On the barrel's front, not above it: pegs stand a ball's width over the rim.
    Entity& sign = kit::Sprite(scene, &root, "TwoTimesMultiplier", "sign_x2", {0.28f, -0.04f, 0.0f},
                               kBarrelSortingOrder + 2)
                       .entity();
    sign.transform().SetLocalEulerAngles({0.0f, 0.0f, -10.0f});

    auto& motion = root.AddComponent<Animator>();
    const float l = at.x - kBarrelPathHalfWidth;
    const float r = at.x + kBarrelPathHalfWidth;
    const float c = kBarrelCycleSeconds;
    // Ends only: a curve through a middle key would overshoot the turns.
    motion.keys = {{0.0f, {l, at.y}, 0.0f}, {c * 0.5f, {r, at.y}, 0.0f}, {c, {l, at.y}, 0.0f}};
    motion.loop = true;

    auto& barrel = root.AddComponent<Barrel>();
    barrel.trans = &root.transform();
    barrel.splashTrans = &splash.transform();
    barrel.splashPositionTrans = &splashAt.transform();
    barrel.animator = &motion;
    barrel.twoTimesMultiplier = &sign;
    barrel.splashTemplate = SplashEffectTemplate();
    return root;
}

}  // namespace hexpeg
