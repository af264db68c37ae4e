#include "tutorial/CanonTutorial.h"

#include <cmath>

#include "platform/core/SceneManager.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Clock.h"
#include "shooting/Canon.h"
#include "tutorial/BallTutorial.h"

namespace hexpeg {

using namespace platform;

namespace {

Scene* LoadedScene(int handle) {
    if (handle == 0) return nullptr;
    for (Scene* s : SceneManager::LoadedScenes())
        if (s->handle() == handle) return s;
    return nullptr;
}

}  // namespace

Transform& CanonTutorial::AimTransform() const {
    return trans ? *trans : transform();
}

Scene* CanonTutorial::LoadedCurrentScene() const {
    return LoadedScene(currentSceneHandle);
}

PhysicsWorld* CanonTutorial::LoadedCurrentPhysicsScene() const {
    Scene* scene = LoadedCurrentScene();
    return scene ? &scene->physics() : nullptr;
}

PhysicsWorld* CanonTutorial::LoadedPredictionWorld() const {
    Scene* scene = LoadedScene(predictionSceneHandle);
    return scene ? &scene->physics() : nullptr;
}

void CanonTutorial::SetupPredition() {
    Physics2D::SetScriptMode();
    Scene& prediction = SceneManager::CreateScene("PredictionTutorial", true);
    predictionScene = &prediction;
    predictionPhysicsScene = &prediction.physics();
    predictionSceneHandle = prediction.handle();
    currentScene = SceneManager::GetActiveScene();
    currentPhysicsScene = currentScene ? &currentScene->physics() : nullptr;
    currentSceneHandle = currentScene ? currentScene->handle() : 0;

    if (dummyBallTemplate) {
        Entity& dummy = Instantiate(dummyBallTemplate);
        Rigidbody2D* body = dummy.GetComponent<Rigidbody2D>();
        if (!body) body = &dummy.AddComponent<Rigidbody2D>();
        body->SetBodyType(RigidbodyType2D::Dynamic);
        dummy.SetTag("DummyBall");
        if (!dummy.parent()) SceneManager::MoveEntityToScene(dummy, prediction);
        dummyBall = Ref<Entity>(dummy);
        dummyBallBody = Ref<Rigidbody2D>(*body);
    }
    currentMaxIterations = maxIterations;
    if (lineRenderer) lineRenderer->SetPositionCount(maxIterations);
}

void CanonTutorial::UpdatePrediction() {
    PhysicsWorld* world = LoadedPredictionWorld();
    if (!dummyBall || !dummyBallBody || !world) return;
    const Vec3 muzzle = shootTrans ? shootTrans->position() : AimTransform().position();
    dummyBall->transform().SetPosition({muzzle.x, muzzle.y, 0.0f});
    dummyBallBody->SetVelocity({0.0f, 0.0f});
    dummyBallBody->AddForce(-AimTransform().up() * shootForce);

    const float step = Time::fixedDeltaTime();
    for (int i = 0; i < currentMaxIterations; ++i) {
        if (maxCollisions > 1 || i < maxStraightIterations) {
            lastDummyBallPosition = dummyBall->transform().position().xy();
            world->Step(step);
        }
        if (lineRenderer)
            lineRenderer->SetPosition(i, {lastDummyBallPosition.x, lastDummyBallPosition.y, 0.0f});
    }
    if (ghostBallTrans) {
        const Vec3 end = dummyBall->transform().position();
        ghostBallTrans->SetPosition({end.x, end.y, ghostBallTrans->position().z});
    }
    updatePrediction = false;
}

void CanonTutorial::UpdateCanonAim(float deltaPosX) {
    Transform& aim = AimTransform();
    const float turn = dragSensitivity * deltaPosX;
    if (!std::isfinite(turn)) return;
    aim.SetLocalEulerAngles({0.0f, 0.0f, ClampCanonAim(aim.localEulerAngles().z, turn, maxAngle)});
    updatePrediction = true;
}

void CanonTutorial::ResetCanonAim() {
    AimTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    updatePrediction = true;
}

void CanonTutorial::ShootCanon() {
    const Vec3 muzzle = shootTrans ? shootTrans->position() : AimTransform().position();
    if (BallTutorial* ball = ballTutorial.get())
        ball->Shoot(muzzle.xy(), -AimTransform().up() * shootForce);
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
    ballTouchedGhostBall = false;
    ableToShoot = true;
    if (ghostBallTrans) ghostBallTrans->entity().SetActive(true);
    updatePrediction = true;
}

Routine CanonTutorial::WaitToHideLineRenderer() {
    int n = 0;
    for (;;) {
        if (ballTouchedGhostBall) {
            if (lineRenderer) lineRenderer->SetEnabled(false);
            if (ghostBallTrans) ghostBallTrans->entity().SetActive(false);
            ballTouchedGhostBall = false;
            co_return;
        }
        const BallTutorial* ball = ballTutorial.get();
        const int count = lineRenderer ? lineRenderer->positionCount() : 0;
        if (ball && lineRenderer) {
            // Swallowed from the cannon end: the first n points sit on the ball.
            const Vec3 at = ball->transform().position();
            for (int i = 0; i < n; ++i)
                lineRenderer->SetPosition(i, at);
        }
        if (n < count) ++n;
        co_await WaitForEndOfFrame{};
    }
}

void CanonTutorial::FixedUpdate() {
    if (!ableToShoot) return;
    if (lineRenderer)
        lineRenderer->SetTextureOffset(lineRenderer->textureOffset() -
                                       0.5f * Time::fixedDeltaTime());
    if (updatePrediction) UpdatePrediction();
}

}  // namespace hexpeg
