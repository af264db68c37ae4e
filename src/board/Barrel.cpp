#include "board/Barrel.h"

#include "assets/GameArt.h"
#include "assets/art/PropArt.h"
#include "board/PegManager.h"
#include "hud/BallsManager.h"
#include "hud/StatusManager.h"
#include "match/GameManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "presentation/Vibration.h"

namespace hexpeg {

using namespace platform;

void Barrel::Start() {
    StartRoutine(WaitToGetPosition());
}

void Barrel::OnTriggerEnter2D(Collider2D& other) {
    if (!other.entity().CompareTag("Ball")) return;
    Splash();
    GameManager* game = GameManager::Instance();
    const PegManager* pegs = PegManager::Instance();
    if (!pegs || pegs->GetPegsHitAmount() == 0) {
        // Nothing lit: the shot just ends, as a lost ball's would.
        if (game) game->ResetBallPosition();
        if (twoTimesMultiplier) twoTimesMultiplier->SetActive(false);
        return;
    }
    Vibration::Catch();
    if (BallsManager* balls = BallsManager::Instance()) balls->AddBall();
    if (StatusManager* status = StatusManager::Instance()) status->SetupExtraBall();
    if (!game) return;
    // Before the reset: the evaluation it starts reads the multiplier.
    game->pegMultiplier = 2;
    game->ResetBallPosition();
    game->AddConsecutiveBarrelShot();
    if (game->GetConsecutiveBarrelShots() > 1)
        game->AwardVontraCombo(transform().position() + Vec3{0.0f, 1.5f, 0.0f});
}

void Barrel::Splash() {
    if (Transform* splash = splashTrans.get()) {
        // The spray stands taller than the barrel hides: shown only while it rises and falls.
        Ref<SpriteRenderer> spray(splash->entity().GetComponent<SpriteRenderer>());
        if (spray) spray->SetEnabled(true);
        const int splashing = ++splashes;
        Tween tween = Tweens::LocalPositionY(*splash, 0.9f, 0.7f);
        if (const Library* library = Library::Instance()) tween.SetEase(library->halfSineCurve);
        Ref<Entity> sign = twoTimesMultiplier;
        Ref<Barrel> self(this);
        tween.OnComplete([sign, spray, self, splashing] {
            if (sign) sign->SetActive(true);
            // A later splash still in the air keeps it shown.
            if (spray && self && self->splashes == splashing) spray->SetEnabled(false);
        });
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySplash();
    if (splashTemplate) Instantiate(splashTemplate, splashPositionTrans.get()).Destroy(2.0f);
}

Routine Barrel::WaitToGetPosition() {
    co_await WaitForEndOfFrame{};
    Transform& t = trans ? *trans : transform();
    originalXPos = t.position().x;
    originalYPos = t.position().y;
    originalRot = t.localEulerAngles().z;
}

void Barrel::HideBarrel() {
    if (hidden) return;
    hidden = true;
    if (animator) animator->SetEnabled(false);
    Transform& t = trans ? *trans : transform();
    Ref<Entity> self(&t.entity());
    Tweens::PositionY(t, t.position().y - 2.0f, 0.5f).SetEase(Ease::InBack).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void Barrel::ShowBarrel() {
    if (!hidden) return;
    hidden = false;
    Transform& t = trans ? *trans : transform();
    t.entity().SetActive(true);
    t.SetPosition({originalXPos, t.position().y, 0.0f});
    Ref<Animator> motion = animator;
    Tweens::PositionY(t, originalYPos, 0.5f).SetEase(Ease::OutBack).OnComplete([motion] {
        if (motion) motion->SetEnabled(true);
    });
    Tweens::LocalRotation(t, {0.0f, 0.0f, originalRot}, 0.5f);
}

namespace {

constexpr int kBarrelSortingOrder = 25;

Entity& SpriteChild(Scene& scene, Entity& parent, const char* name, const char* art, Vec2 at,
                    int order) {
    Entity& e = scene.CreateEntity(name, &parent);
    e.transform().SetLocalPosition({at.x, at.y, 0.0f});
    auto& sprite = e.AddComponent<SpriteRenderer>();
    sprite.SetSprite(GameArt::Get(art));
    sprite.sortingOrder = order;
    return e;
}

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

Entity& BuildBarrel(Scene& scene, Vec3 at) {
    Entity& root = scene.CreateEntity("Barrel");
    root.transform().SetLocalPosition(at);
    auto& body = root.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Kinematic);  // the animator moves it every step

    auto& art = root.AddComponent<SpriteRenderer>();
    art.SetSprite(GameArt::Get("barrel"));
    art.sortingOrder = kBarrelSortingOrder;

    // The catch: a thin band just inside the opening, below the rim's top.
    auto& opening = root.AddComponent<BoxCollider2D>();
    opening.SetIsTrigger(true);
    opening.SetSize({2.0f * (kBarrelOpeningHalfWidth - kBarrelRimThickness), 0.12f});
    opening.SetOffset({0.0f, kBarrelOpeningY - 0.1f});

    // The rim: two walls at the opening's edges and the bottom, all bounce the ball.
    Entity& rim = scene.CreateEntity("Rim", &root);
    rim.SetTag("Bucket");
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

    // Behind the barrel, so it rises out of it; hidden until a catch.
    Entity& splash =
        SpriteChild(scene, root, "Splash", "barrel_splash", {0.0f, 0.0f}, kBarrelSortingOrder - 1);
    splash.GetComponent<SpriteRenderer>()->SetEnabled(false);
    Entity& splashAt = scene.CreateEntity("SplashPosition", &root);
    splashAt.transform().SetLocalPosition({0.0f, kBarrelOpeningY, 0.0f});
    // On the barrel's front, not above it: pegs stand a ball's width over the rim.
    Entity& sign = SpriteChild(scene, root, "TwoTimesMultiplier", "sign_x2", {0.28f, -0.04f},
                               kBarrelSortingOrder + 2);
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
