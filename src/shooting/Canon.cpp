#include "shooting/Canon.h"

#include <cmath>

#include "hud/BallsManager.h"
#include "match/GameManager.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "shooting/Ball.h"

namespace hexpeg {

using namespace platform;

namespace {

bool InAbleToShoot() {
    const GameManager* gm = GameManager::Instance();
    return gm && gm->currentGameState == GameState::AbleToShoot;
}

}  // namespace

Transform& Canon::AimTransform() const {
    return trans ? *trans : transform();
}

Ball* Canon::TheBall() const {
    if (Ball* set = ball.get()) return set;
    return Ball::Instance();
}

void Canon::UpdateCanonAim(float deltaPosX) {
    if (!InAbleToShoot()) return;

    // Integer halving on purpose: an odd swing loses its half degree.
    const float half = static_cast<float>(maxAngle / 2);
    Transform& aim = AimTransform();
    float a = aim.localEulerAngles().z + dragSensitivity * deltaPosX;
    if (!std::isfinite(a)) return;
    a = Mathf::Repeat360(a);
    if (a > half && a < 180.0f) {
        a = half;
    } else if (a >= 180.0f && a < 360.0f - half) {
        a = 360.0f - half;
    }
    aim.SetLocalEulerAngles({0.0f, 0.0f, a});
    updatePrediction = true;
}

void Canon::ShootCanon() {
    if (!InAbleToShoot()) return;
    Ball* b = TheBall();
    if (!b) return;  // nothing to fire: the shot must not start without its ball

    const Vec3 muzzle = shootTrans ? shootTrans->position() : AimTransform().position();
    // The barrel points down the cannon's negative up axis.
    b->Shoot(muzzle.xy(), -AimTransform().up() * shootForce);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCannonShoot();
    if (GameManager* gm = GameManager::Instance()) gm->SetGameState(GameState::BallInMovement);
    if (BallsManager* balls = BallsManager::Instance()) balls->RemoveBall();
    StopRoutine(waitToHideRoutine);
    waitToHideRoutine = StartRoutine(WaitToHideLineRenderer());
    if (explosionTemplate)
        Instantiate(explosionTemplate, {muzzle.x, muzzle.y, muzzle.z}).Destroy(1.0f);
}

Routine Canon::WaitToHideLineRenderer() {
    int n = 0;
    for (;;) {
        if (ballTouchedGhostBall) {
            if (lineRenderer) lineRenderer->SetEnabled(false);
            if (ghostBallTrans) ghostBallTrans->entity().SetActive(false);
            ballTouchedGhostBall = false;
            co_return;
        }
        const int count = lineRenderer ? lineRenderer->positionCount() : 0;
        if (const Ball* b = TheBall(); b && lineRenderer) {
            // Swallowed from the cannon end: the first n points sit on the ball.
            const Vec3 at = b->transform().position();
            for (int i = 0; i < n; ++i)
                lineRenderer->SetPosition(i, at);
        }
        if (n < count) ++n;
        co_await WaitForEndOfFrame{};
    }
}

void Canon::AddPowerUpTurns(int) {
    ++powerUpTurns;
    IncreaseMaxCollisions();
    SetCanonSprite(true);
}

void Canon::RemovePowerUpTurns() {
    if (powerUpTurns > 0) {
        --powerUpTurns;
        if (powerUpTurns > 0) return;
        DecreaseMaxCollisions();
    }
    SetCanonSprite(false);
}

void Canon::ChangeLineColor() {
    if (!lineRenderer) return;
    lineRenderer->startColor = specialStartLineColor;
    lineRenderer->endColor = specialEndLineColor;
}

void Canon::RevertLineColor() {
    if (!lineRenderer) return;
    lineRenderer->startColor = originalLineColor;
    lineRenderer->endColor = originalLineColor.WithAlpha(0.0f);
}

void Canon::IncreaseMaxCollisions() {
    if (maxCollisions > 1) return;
    ++maxCollisions;
    ApplyMaxCollisions();
}

void Canon::DecreaseMaxCollisions() {
    if (maxCollisions < 2) return;
    --maxCollisions;
    ApplyMaxCollisions();
}

void Canon::ApplyMaxCollisions() {
    currentMaxIterations = maxCollisions > 1 ? maxIterations * (maxCollisions + 1) : maxIterations;
    if (lineRenderer) lineRenderer->SetPositionCount(currentMaxIterations);
    updatePrediction = true;
}

// The prediction scene, its dummy ball and the board's copies come with the prediction (later).
void Canon::SetupPredition() {}

// Fires the dummy through the prediction scene; comes with the prediction (later), which also
// steps the match world each fixed step once physics runs by script. Until then no path is
// known: the line folds into the muzzle instead of showing stale points.
void Canon::UpdatePrediction() {
    if (!lineRenderer || !shootTrans) return;
    const Vec3 muzzle = shootTrans->position();
    for (int i = 0; i < lineRenderer->positionCount(); ++i)
        lineRenderer->SetPosition(i, muzzle);
}

void Canon::SetCanonSprite(bool special) {
    const Library* library = Library::Instance();
    if (!library || !spriteRenderer) return;
    spriteRenderer->SetSprite(special ? library->specialCanonSprite : library->normalCanonSprite);
}

}  // namespace hexpeg
