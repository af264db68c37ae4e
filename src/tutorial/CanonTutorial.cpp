/*
 * Aims and fires the tutorial's cannon and keeps its predicted path up to date. SetupPredition has
 * to run first, since it creates the dummy ball and the scene that the prediction steps. Aim
 * changes only set updatePrediction; the next FixedUpdate with ableToShoot set does the
 * simulation, so several turns between steps cost one run. A shot starts a routine that eats the
 * line until the ball reports touching the ghost ball, and Ready cancels that routine and restores
 * the state for another round.
 */
#include "tutorial/CanonTutorial.h"

#include "platform/core/Clock.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "shooting/CanonAim.h"
#include "tutorial/BallTutorial.h"

namespace hexpeg {

using namespace platform;

Transform& CanonTutorial::AimTransform() const {
    return trans ? *trans : transform();
}

void CanonTutorial::SetupPredition() {
    Physics2D::SetScriptMode();
    Scene& prediction = SceneManager::CreateScene("PredictionTutorial", true);
    predictionScene = SceneHandle::Of(&prediction);
    currentScene = SceneHandle::Of(SceneManager::GetActiveScene());

    if (dummyBallTemplate) {
        Entity& dummy = Instantiate(dummyBallTemplate);
        Rigidbody2D* body = dummy.GetComponent<Rigidbody2D>();
        if (!body) body = &dummy.AddComponent<Rigidbody2D>();
        body->SetBodyType(RigidbodyType2D::Dynamic);
        dummy.SetTag("DummyBall");
        // Only a dummy without a parent is moved, as scenes take root entities.
        if (!dummy.parent()) SceneManager::MoveEntityToScene(dummy, prediction);
        dummyBall = Ref<Entity>(dummy);
        dummyBallBody = Ref<Rigidbody2D>(*body);
    }
    currentMaxIterations = maxIterations;
    // The line gets as many points as the prediction has iterations, so each index StepPrediction
    // writes exists.
    if (lineRenderer) lineRenderer->SetPositionCount(maxIterations);
}

void CanonTutorial::UpdatePrediction() {
    PhysicsWorld* world = predictionScene.physics();
    // Leaving here keeps updatePrediction set, so the next FixedUpdate tries again.
    if (!dummyBall || !dummyBallBody || !world) return;
    const Vec3 muzzle = MuzzlePosition(shootTrans, AimTransform());
    dummyBall->transform().SetPosition({muzzle.x, muzzle.y, 0.0f});
    // The same body serves each run, so speed left from the previous one would otherwise add to
    // the new shot.
    dummyBallBody->SetVelocity({0.0f, 0.0f});
    dummyBallBody->AddForce(-AimTransform().up() * shootForce);

    // With the default limits, steps 0 to 14 move the dummy and points 15 to 49 repeat point 14,
    // which folds the rest of the line onto its end.
    StepPrediction(
        *world, dummyBall->transform(), lineRenderer.get(), currentMaxIterations,
        [this](int i) { return maxCollisions > 1 || i < maxStraightIterations; },
        lastDummyBallPosition);
    if (ghostBallTrans) {
        const Vec3 end = dummyBall->transform().position();
        ghostBallTrans->SetPosition({end.x, end.y, ghostBallTrans->position().z});
    }
    updatePrediction = false;
}

void CanonTutorial::UpdateCanonAim(float deltaPosX) {
    if (!TurnCanonAim(AimTransform(), dragSensitivity, deltaPosX, maxAngle)) return;
    updatePrediction = true;
}

void CanonTutorial::ResetCanonAim() {
    AimTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    updatePrediction = true;
}

void CanonTutorial::ShootCanon() {
    const Vec3 muzzle = MuzzlePosition(shootTrans, AimTransform());
    // The shot goes against the up axis: an aim of 0 fires straight down, and 90 degrees fires to
    // the right.
    if (BallTutorial* ball = ballTutorial.get())
        ball->Shoot(muzzle.xy(), -AimTransform().up() * shootForce);
    // An earlier routine still running would eat the same line and compete for the same flag.
    StopRoutine(waitToHideRoutine);
    waitToHideRoutine = StartRoutine(WaitToHideLineRenderer());
    if (explosionTemplate) {
        Entity& flash = Instantiate(explosionTemplate, muzzle);
        if (SpriteRenderer* sprite = flash.GetComponentInChildren<SpriteRenderer>())
            sprite->sortingOrder = 103;
        if (ParticleBurst* burst = flash.GetComponentInChildren<ParticleBurst>())
            burst->sortingOrder = 103;
        flash.Destroy(1.0f);
    }
}

void CanonTutorial::Ready() {
    StopRoutine(waitToHideRoutine);
    // A flag left set would make the next shot's routine hide the line and ghost ball on its first
    // pass.
    ballTouchedGhostBall = false;
    ableToShoot = true;
    if (ghostBallTrans) ghostBallTrans->entity().SetActive(true);
    updatePrediction = true;
}

Routine CanonTutorial::WaitToHideLineRenderer() {
    return EatAimLine(lineRenderer, ghostBallTrans, ballTouchedGhostBall,
                      [this]() -> const Transform* {
                          const BallTutorial* ball = ballTutorial.get();
                          return ball ? &ball->transform() : nullptr;
                      });
}

void CanonTutorial::FixedUpdate() {
    if (!ableToShoot) return;
    if (lineRenderer) ScrollAimLine(*lineRenderer, Time::fixedDeltaTime());
    if (updatePrediction) UpdatePrediction();
}

}  // namespace hexpeg
