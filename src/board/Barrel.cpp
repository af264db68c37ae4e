/*
 * Resolves a ball caught by the barrel and moves the barrel in and out of play. A catch plays the
 * splash, then ends the shot through GameManager, with rewards only if pegs were hit. Hiding and
 * showing are tweens guarded by the `hidden` flag, and showing relies on the rest pose recorded at
 * the end of the first frame.
 */
#include "board/Barrel.h"

#include "board/PegManager.h"
#include "hud/BallsManager.h"
#include "hud/StatusManager.h"
#include "match/GameManager.h"
#include "platform/physics/Rigidbody2D.h"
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
    // The ball and its status display do not depend on a GameManager, so they come before the null
    // check.
    if (BallsManager* balls = BallsManager::Instance()) balls->AddBall();
    if (StatusManager* status = StatusManager::Instance()) status->SetupExtraBall();
    if (!game) return;
    // Before the reset: the evaluation it starts reads the multiplier.
    game->pegMultiplier = 2;
    game->ResetBallPosition();
    game->AddConsecutiveBarrelShot();
    // Read after this catch is added, so a count of 1 earns no combo.
    if (game->GetConsecutiveBarrelShots() > 1)
        game->AwardVontraCombo(transform().position() + Vec3{0.0f, 1.5f, 0.0f});
}

void Barrel::Splash() {
    if (Transform* spray = splashTrans.get()) {
        // The callback holds its own Ref and tests it, so it needs neither this barrel nor a sign
        // that still exists.
        Ref<Entity> sign = twoTimesMultiplier;
        splashSpray.Raise(*spray, [sign] {
            if (sign) sign->SetActive(true);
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
    // Set before the drop begins, so a second call during the 0.5 s tween does nothing.
    hidden = true;
    // Stopped first, or the path animation would compete with the tween for the position.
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
    // Only x jumps to its rest value; y is kept, so the barrel rises from where the drop left it.
    t.SetPosition({originalXPos, t.position().y, 0.0f});
    Ref<Animator> motion = animator;
    // The path animation resumes only once the rise has finished.
    Tweens::PositionY(t, originalYPos, 0.5f).SetEase(Ease::OutBack).OnComplete([motion] {
        if (motion) motion->SetEnabled(true);
    });
    Tweens::LocalRotation(t, {0.0f, 0.0f, originalRot}, 0.5f);
}

}  // namespace hexpeg
