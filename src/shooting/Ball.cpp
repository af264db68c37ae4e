#include "shooting/Ball.h"

#include <algorithm>

#include "board/Peg.h"
#include "match/GameManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "presentation/AudioManager.h"
#include "shooting/BallFlight.h"
#include "shooting/Canon.h"

namespace hexpeg {

using namespace platform;

Transform& Ball::BallTransform() const {
    return trans ? *trans : transform();
}

float Ball::Speed() const {
    return body2D ? body2D->velocity().Magnitude() : 0.0f;
}

void Ball::Shoot(Vec2 pos, Vec2 dir) {
    LaunchBall(BallTransform(), body2D.get(), trail.get(), pos, dir);
    if (GameManager* gm = GameManager::Instance()) {
        gm->ResetPegCombo();
        gm->ResetPegMultiplier();
    }
    StartLongShotTimer();
}

void Ball::Stop() {
    FreezeBall(body2D.get(), trail.get());
    StopLongShotTimer();
    longShotTime = 0.0f;
}

void Ball::CheckLongShot(bool validLongShot) {
    GameManager* gm = GameManager::Instance();
    if (gm && longShotTime > gm->longShotTime && validLongShot && longShot)
        gm->AwardLongShot(BallTransform().position());
    longShot = validLongShot;
}

void Ball::ResetLongShotTime() {
    longShotTime = 0.0f;
}

void Ball::OnCollisionEnter2D(const Collision2D& collision) {
    PruneTouchingPegs();
    // Any contact made while no peg is touched ends the current timing. A peg hears the same
    // contact first (static side first), so its long-shot report still sees the flight time.
    if (touchingPegs.empty()) {
        StopLongShotTimer();
        longShotTime = 0.0f;
    }
    Entity& other = *collision.entity;
    if (other.CompareTag("Bucket")) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayBarrelHit(Speed());
    } else if (other.CompareTag("Peg")) {
        Peg* peg = other.GetComponent<Peg>();
        if (!peg) return;
        if (std::find(touchingPegs.begin(), touchingPegs.end(), peg) != touchingPegs.end()) return;
        touchingPegs.emplace_back(peg);
        // A new wait replaces the pending one, so the one stopped when the ball leaves its last
        // peg is the only one: nothing is taken away once the ball touches no peg.
        StopRoutine(waitToRemovePegRoutine);
        waitToRemovePegRoutine = StartRoutine(WaitToRemovePeg());
    }
}

void Ball::OnCollisionExit2D(const Collision2D& collision) {
    Entity& other = *collision.entity;
    if (!other.CompareTag("Peg")) return;
    Peg* peg = other.GetComponent<Peg>();
    PruneTouchingPegs();
    if (!peg) return;
    if (auto it = std::find(touchingPegs.begin(), touchingPegs.end(), peg);
        it != touchingPegs.end()) {
        touchingPegs.erase(it);
        if (touchingPegs.empty()) StopRoutine(waitToRemovePegRoutine);
    }
    // Leaving a special peg after a valid report starts timing a possible long shot.
    if (touchingPegs.empty() && peg->pegMaterial == PegMaterial::Bubble && longShot &&
        peg->IsSpecial()) {
        StartLongShotTimer();
    }
}

void Ball::OnTriggerEnter2D(Collider2D& other) {
    Entity& trigger = other.entity();
    if (trigger.CompareTag("WaterTrigger")) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySplash();
        if (waterSplashTemplate) {
            const Vec3 at{BallTransform().position().x, other.bounds().max.y + 0.25f, 0.0f};
            Instantiate(waterSplashTemplate, at).Destroy(2.0f);
        }
        if (GameManager* gm = GameManager::Instance()) gm->ResetConsecutiveBarrelShots();
    }
    if (trigger.CompareTag("ResetTrigger")) {
        if (GameManager* gm = GameManager::Instance()) gm->ResetBallPosition();
    } else if (trigger.CompareTag("GhostBall")) {
        if (Canon* canon = Canon::Instance()) canon->ballTouchedGhostBall = true;
    }
}

Routine Ball::LongShotRoutine() {
    for (;;) {
        longShotTime += Time::deltaTime();
        co_await waitForEndOfFrame;
    }
}

Routine Ball::WaitToRemovePeg() {
    co_await WaitForSeconds{kStuckWait};
    while (Speed() > kStuckSpeed)
        co_await waitForEndOfFrame;
    // A copy: taking a peg away may end its contact and change the list.
    const std::vector<Ref<Peg>> stuckOn = touchingPegs;
    for (const Ref<Peg>& peg : stuckOn)
        if (peg) peg->PseudoCountPeg();
}

void Ball::StartLongShotTimer() {
    // One timer at most: a second one would count the flight twice.
    StopRoutine(longShotRoutine);
    longShotRoutine = StartRoutine(LongShotRoutine());
}

void Ball::StopLongShotTimer() {
    StopRoutine(longShotRoutine);
}

void Ball::PruneTouchingPegs() {
    std::erase_if(touchingPegs, [](const Ref<Peg>& peg) { return !peg; });
}

}  // namespace hexpeg
