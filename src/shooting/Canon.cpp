/*
 * Aims and fires the cannon, and predicts the shot by sending a dummy ball through copies of the
 * pegs and walls in a second physics scene. SetupPredition builds that scene once; until then
 * there is no path to draw. Turning the cannon or changing the contact limit only raises
 * updatePrediction, and FixedUpdate does the costly run later, at a fixed step where the match
 * state is AbleToShoot. Firing moves the state on and hands the aim line to a routine that eats it
 * away. Power-up turns raise the contact limit from 1 to 2, which also gives the line more points.
 */
#include "shooting/Canon.h"

#include <algorithm>
#include <cmath>

#include "board/Peg.h"
#include "board/PegManager.h"
#include "hud/BallsManager.h"
#include "match/GameManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "presentation/Vibration.h"
#include "shooting/Ball.h"
#include "shooting/CanonAim.h"
#include "shooting/DummyBall.h"

namespace hexpeg {

using namespace platform;

namespace {

// A missing GameManager counts as not ready, so aiming and firing do nothing without one.
bool InAbleToShoot() {
    const GameManager* gm = GameManager::Instance();
    return gm && gm->currentGameState == GameState::AbleToShoot;
}

// How far the ghost ball sits off the peg it will meet, along the contact normal.
constexpr float kGhostBallOffset = 0.125f;

}  // namespace

Transform& Canon::AimTransform() const {
    return trans ? *trans : transform();
}

void Canon::UpdateCanonAim(float deltaPosX) {
    if (!InAbleToShoot()) return;

    // A false result skips the rest, so input that leaves the aim as it was costs no new
    // prediction.
    if (!TurnCanonAim(AimTransform(), dragSensitivity, deltaPosX, maxAngle)) return;
    LoadBall();  // aiming happens only while the ball waits at the cannon
    updatePrediction = true;
}

void Canon::LoadBall() {
    Ball* b = FieldOrInstance(ball);
    if (!b || !shootTrans) return;
    const Vec3 muzzle = shootTrans->position();
    // Only x and y come from the muzzle; z is set to 0, the same plane the launch and the dummy
    // ball use.
    b->transform().SetPosition({muzzle.x, muzzle.y, 0.0f});
}

void Canon::ShootCanon() {
    if (!InAbleToShoot()) return;
    Ball* b = FieldOrInstance(ball);
    if (!b) return;  // nothing to fire: the shot must not start without its ball

    const Vec3 muzzle = MuzzlePosition(shootTrans, AimTransform());
    // The barrel points down the cannon's negative up axis.
    b->Shoot(muzzle.xy(), -AimTransform().up() * shootForce);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCannonShoot();
    Vibration::Fire();
    // Once the state has changed, a second ShootCanon returns at its first check, the aim can't
    // turn under the flying ball, and FixedUpdate stops redrawing the line that the routine below
    // is about to eat.
    if (GameManager* gm = GameManager::Instance()) gm->SetGameState(GameState::BallInMovement);
    if (BallsManager* balls = BallsManager::Instance()) balls->RemoveBall();
    // A retraction left over from the last shot is stopped first, so two routines never work on
    // the same line.
    StopRoutine(waitToHideRoutine);
    waitToHideRoutine = StartRoutine(WaitToHideLineRenderer());
    if (explosionTemplate)
        Instantiate(explosionTemplate, {muzzle.x, muzzle.y, muzzle.z}).Destroy(1.0f);
}

Routine Canon::WaitToHideLineRenderer() {
    return EatAimLine(lineRenderer, ghostBallTrans, ballTouchedGhostBall,
                      [this]() -> const Transform* {
                          const Ball* b = FieldOrInstance(ball);
                          return b ? &b->transform() : nullptr;
                      });
}

void Canon::AddPowerUpTurns(int) {
    ++powerUpTurns;
    IncreaseMaxCollisions();
    SetCanonSprite(true);
}

// Turns add up but the contact limit doesn't. After two calls of AddPowerUpTurns there are 2 turns
// and a limit of 2; the first removal leaves 1 turn and returns early, keeping sprite and limit;
// the second reaches 0, lowers the limit to 1 and restores the normal sprite.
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

void Canon::ShowFineAim(bool fine) {
    // Repeated calls must stop here: a second "on" would save the thinned widths as the usual ones
    // and thin the line again, to 0.55 × 0.55 of its width.
    if (fine == fineAimShown_) return;
    fineAimShown_ = fine;
    if (!lineRenderer) return;
    LineRenderer& line = *lineRenderer;
    if (fine) {
        usualStartWidth_ = line.startWidth;
        usualEndWidth_ = line.endWidth;
        line.startWidth *= kFineLineWidth;
        line.endWidth *= kFineLineWidth;
        line.startColor = kFineLineColor;
        line.endColor = kFineLineColor.WithAlpha(0.0f);
        return;
    }
    line.startWidth = usualStartWidth_;
    line.endWidth = usualEndWidth_;
    // The colours are picked from the turns held now, not saved like the widths, so a power-up
    // gained or used up during fine aim shows correctly afterwards.
    if (powerUpTurns > 0) {
        ChangeLineColor();
    } else {
        RevertLineColor();
    }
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
    // With maxIterations at 50, a limit of 1 gives 50 points and a limit of 2 gives 50 × 3 = 150.
    currentMaxIterations = maxCollisions > 1 ? maxIterations * (maxCollisions + 1) : maxIterations;
    if (lineRenderer) lineRenderer->SetPositionCount(currentMaxIterations);
    updatePrediction = true;
}

void Canon::SetupPredition() {
    if (predictionScene.IsValid()) return;  // once per match: then the copies are only toggled
    Physics2D::SetScriptMode();

    Scene& prediction = SceneManager::CreateScene("Prediction", true);
    predictionScene = predictionPhysicsScene = SceneHandle::Of(&prediction);
    Scene* active = SceneManager::GetActiveScene();
    currentScene = currentPhysicsScene = SceneHandle::Of(active ? active : &entity().scene());

    if (dummyBallTemplate) {
        const Vec3 muzzle = MuzzlePosition(shootTrans, AimTransform());
        Entity& dummy = Instantiate(dummyBallTemplate, {muzzle.x, muzzle.y, 0.0f});
        dummyBall = Ref<Entity>(dummy);
        dummyBallBody = Ref<Rigidbody2D>(dummy.GetComponent<Rigidbody2D>());
        if (dummyBallBody) dummyBallBody->SetBodyType(RigidbodyType2D::Dynamic);
        dummyBallScript = Ref<DummyBall>(dummy.GetComponent<DummyBall>());
        dummy.SetTag("DummyBall");
        SceneManager::MoveEntityToScene(dummy, prediction);
    }

    // Keeps the point count in step with maxCollisions, also when a power-up turn came first.
    ApplyMaxCollisions();

    predictionObstacles.clear();
    PegManager* board = FieldOrInstance(pegManager);
    if (board)
        for (const Ref<Peg>& peg : board->pegs)
            if (peg) predictionObstacles.emplace_back(peg->entity());
    for (const Ref<Entity>& wall : walls)
        if (wall) predictionObstacles.push_back(wall);
    CopyAllObstacles();
}

// Round leaves the switch and shares the final return, which also serves a value that matches no
// case.
const PrefabRef& Canon::DummyTemplate(PegShape shape) const {
    switch (shape) {
        case PegShape::Brick:
            return dummyBrickTemplate;
        case PegShape::CurvedBrickMedium:
            return dummyBrickCurvedMediumTemplate;
        case PegShape::CurvedBrickSoft:
            return dummyBrickCurvedSoftTemplate;
        case PegShape::CurvedBrickHard:
            return dummyBrickCurvedHardTemplate;
        case PegShape::Round:
            break;
    }
    return dummyPegTemplate;
}

void Canon::CopyAllObstacles() {
    Scene* prediction = predictionScene.scene();
    if (!prediction) return;
    for (const Ref<Entity>& obstacle : predictionObstacles) {
        Entity* original = obstacle.get();
        if (!original) continue;
        const Transform& from = original->transform();
        Peg* peg = original->GetComponent<Peg>();
        Entity* copy = nullptr;
        Vec3 scale = from.lossyScale();
        if (peg) {
            const PrefabRef& dummyTemplate = DummyTemplate(peg->pegShape);
            if (!dummyTemplate) continue;
            copy = &Instantiate(dummyTemplate, from.position(), from.eulerAngles());
            // The laid-out size, not the pop-in's current one: a peg still growing is copied
            // at the size it will have.
            const Vec3 parent = from.parent() ? from.parent()->lossyScale() : Vec3{1, 1, 1};
            // originalScale is relative to the peg's parent, so it is multiplied by the parent's
            // world scale: 0.5 under a parent scaled 2 gives 1.
            scale = {peg->originalScale.x * parent.x, peg->originalScale.y * parent.y, 1.0f};
            copy->SetActive(original->activeInHierarchy());
        } else {
            if (!original->prefab()) continue;  // nothing to rebuild it from
            copy = &Instantiate(*original);
            copy->transform().SetPosition(from.position());
            copy->transform().SetEulerAngles(from.eulerAngles());
        }
        copy->transform().SetLocalScale(scale);
        if (SpriteRenderer* sprite = copy->GetComponent<SpriteRenderer>())
            sprite->SetEnabled(false);
        // Gives the peg a handle on its own copy, so the two can be kept in step after set-up.
        if (peg) peg->dummyPeg = Ref<Entity>(*copy);
        SceneManager::MoveEntityToScene(*copy, *prediction);
        if (Collider2D* collider = copy->GetComponentInChildren<Collider2D>(true))
            dummyObstaclesColliders.emplace_back(*collider);
    }
}

void Canon::UpdatePrediction() {
    PhysicsWorld* world = predictionPhysicsScene.physics();
    Entity* dummy = dummyBall.get();
    Rigidbody2D* body = dummyBallBody.get();
    DummyBall* script = dummyBallScript.get();
    if (!lineRenderer || !shootTrans) return;
    const Vec3 muzzle = shootTrans->position();
    // Returning here leaves updatePrediction raised, so FixedUpdate tries again at each step while
    // aiming until the set-up is done.
    if (!world || !dummy || !body || !script) {
        // No prediction yet: fold the line into the muzzle rather than show stale points.
        for (int i = 0; i < lineRenderer->positionCount(); ++i)
            lineRenderer->SetPosition(i, muzzle);
        return;
    }

    // The real ball's launch exactly (Ball::Shoot): same place, same force over one step.
    Transform& at = dummy->transform();
    at.SetPosition({muzzle.x, muzzle.y, 0.0f});
    // The same dummy is reused for each run, so the motion left from the last one has to go before
    // the new force is added.
    body->SetVelocity({0.0f, 0.0f});
    body->SetAngularVelocity(0.0f);
    body->AddForce(-AimTransform().up() * shootForce);
    script->numberOfPredictedCollisions = 0;

    // The dummy's peg contacts are counted inside each step, before the next is asked for.
    StepPrediction(
        *world, at, lineRenderer.get(), currentMaxIterations,
        [&](int i) {
            // Looking one contact ahead, the path also ends at maxStraightIterations, 15 by
            // default, so a shot that meets nothing draws a short line. Looking two ahead, that
            // cap is dropped and currentMaxIterations is the bound.
            return script->numberOfPredictedCollisions < maxCollisions &&
                   (maxCollisions > 1 || i < maxStraightIterations);
        },
        lastDummyBallPosition);

    if (ghostBallTrans) {
        // If the contact limit was reached, the ghost ball sits just off the last contact: a point
        // (2, 3) with normal (0, 1) gives (2, 3.125). Otherwise it marks where the dummy ended up.
        const Vec2 ghost = script->numberOfPredictedCollisions >= maxCollisions
                               ? script->collisionPoint + script->collisionNormal * kGhostBallOffset
                               : at.position().xy();
        ghostBallTrans->SetPosition({ghost.x, ghost.y, 0.0f});
    }
    // Every copy still present gets its collider back on, so the next run meets the full set of
    // obstacles whatever this one switched off.
    for (const Ref<Collider2D>& collider : dummyObstaclesColliders)
        if (collider) collider->SetEnabled(true);
    updatePrediction = false;
}

void Canon::FixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    // In automatic mode the engine steps every world itself; stepping here too would double it.
    if (!Physics2D::autoSimulation()) {
        // A later match of the same run is in script mode from its first frame, before its
        // set-up names the world: until then the cannon's own scene is the match world.
        PhysicsWorld* world = currentPhysicsScene.physics();
        if (!world) world = &entity().scene().physics();
        world->Step(dt);
    }
    // The match world is stepped above in every state, since the ball in flight needs it; only the
    // line and the prediction are limited to aiming.
    if (!InAbleToShoot()) return;
    if (lineRenderer) ScrollAimLine(*lineRenderer, dt);
    if (updatePrediction) UpdatePrediction();
}

void Canon::SetCanonSprite(bool special) {
    const Library* library = Library::Instance();
    if (!library || !spriteRenderer) return;
    spriteRenderer->SetSprite(special ? library->specialCanonSprite : library->normalCanonSprite);
}

}  // namespace hexpeg
