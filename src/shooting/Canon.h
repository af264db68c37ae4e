// Canon: the cannon at the top of the board. Aims within its swing, fires the match ball,
// eats the aim line away behind the ball and keeps the power-up turns.
#pragma once

#include <cstdint>
#include <vector>

#include "board/PegTypes.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneHandle.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Routine.h"

namespace hexpeg {

class Ball;
class DummyBall;
class PegManager;

/// Scene-unique. The virtual members let tests stand in for aiming, firing and the prediction.
/// Aim and fire act only while the match state is AbleToShoot.
class Canon : public platform::Singleton<Canon> {
public:
    platform::Ref<platform::Transform> trans;  // scene; z rotation is the aim, 0 = straight down
    platform::Ref<platform::Transform> shootTrans;           // scene; muzzle, where the ball starts
    platform::Ref<platform::Transform> ghostBallTrans;       // scene; the ghost ball's marker
    platform::Ref<platform::SpriteRenderer> spriteRenderer;  // scene; the cannon's sprite
    platform::Ref<platform::LineRenderer> lineRenderer;      // scene; the aim line
    platform::Ref<Ball> ball;                                // scene; the match ball
    platform::Ref<PegManager> pegManager;                    // scene; read by the prediction
    platform::PrefabRef explosionTemplate;                   // scene; muzzle flash, lives 1 s
    float shootForce = 0.0f;                // scene; force given to the ball, newtons
    float dragSensitivity = 1.0f;           // scene; degrees per unit of aim input
    float lineProjectionLenght = 0.0f;      // scene; not used
    int maxAngle = 90;                      // scene; total swing in degrees, half to each side
    int powerUpTurns = 0;                   // shots left that get the power-up preview
    platform::Color originalLineColor;      // scene; aim line without power-up
    platform::Color specialStartLineColor;  // scene; aim line start with power-up
    platform::Color specialEndLineColor;    // scene; aim line end with power-up
    uint32_t lineProjectionLayer = 0;       // scene; not used
    platform::PrefabRef dummyBallTemplate;  // scene; prediction copies
    platform::PrefabRef dummyPegTemplate;
    platform::PrefabRef dummyBrickTemplate;
    platform::PrefabRef dummyBrickCurvedMediumTemplate;
    platform::PrefabRef dummyBrickCurvedSoftTemplate;
    platform::PrefabRef dummyBrickCurvedHardTemplate;
    std::vector<platform::Ref<platform::Entity>> walls;  // scene; copied into the prediction
    int maxIterations = 50;
    int maxCollisions = 1;  // peg contacts the prediction looks ahead: 1, or 2 with a power-up
    int maxStraightIterations = 15;
    bool updatePrediction = true;           // recompute the prediction at the next fixed step
    bool ballTouchedGhostBall = false;      // set by the ball; consumed by the line retraction
    platform::SceneHandle predictionScene;  // "Prediction": the board's invisible copy
    platform::SceneHandle currentScene;     // the match scene, active at set-up
    platform::SceneHandle predictionPhysicsScene;  // the prediction scene's world
    platform::SceneHandle
        currentPhysicsScene;  // the match world; stepped here once physics runs by script
    std::vector<platform::Ref<platform::Entity>> predictionObstacles;  // pegs, then walls
    platform::Ref<platform::Entity> dummyBall;
    platform::Ref<platform::Rigidbody2D> dummyBallBody;
    platform::Ref<DummyBall> dummyBallScript;
    std::vector<platform::Ref<platform::Collider2D>> dummyObstaclesColliders;  // in copy order
    platform::Vec2 lastDummyBallPosition{};     // the dummy's place before the latest step
    int currentMaxIterations = 50;              // maxIterations, or × (maxCollisions + 1) above 1
    platform::RoutineHandle waitToHideRoutine;  // the line retraction of the last shot

    /// Turns the cannon by the aim input (see TouchArea: a share of the screen's width), clamped to
    /// maxAngle / 2 (whole degrees) either side of straight down. Positive turns the muzzle right.
    virtual void UpdateCanonAim(float deltaPosX);
    /// Fires the ball along the barrel and starts the shot.
    virtual void ShootCanon();
    /// Puts the ball resting at the cannon in the muzzle, wherever the cannon points; turning
    /// the cannon keeps it there.
    void LoadBall();
    /// Eats the aim line away from the cannon end behind the ball; hides it at the ghost ball.
    platform::Routine WaitToHideLineRenderer();
    /// One more power-up turn; `turns` is ignored.
    void AddPowerUpTurns(int turns);
    /// One power-up turn used; the normal sprite returns when none is left. Never below 0.
    void RemovePowerUpTurns();
    /// The aim line's power-up colours.
    virtual void ChangeLineColor();
    /// The aim line's plain colour, fading out toward its far end.
    virtual void RevertLineColor();
    /// Fine aim on or off: while on, the aim line is drawn thinner in its own colour, so the
    /// player sees the cannon is turning slowly. Off gives the line its usual look back.
    void ShowFineAim(bool fine);
    bool fineAimShown() const { return fineAimShown_; }
    /// The aim line's colour while the aim is fine.
    static constexpr platform::Color kFineLineColor{0.55f, 1.0f, 0.85f, 1.0f};
    /// Its width against the usual.
    static constexpr float kFineLineWidth = 0.55f;
    /// One more peg contact ahead, at most 2.
    void IncreaseMaxCollisions();
    /// One peg contact fewer, at least 1.
    void DecreaseMaxCollisions();
    /// Switches physics to script mode for good and builds the "Prediction" scene: the dummy
    /// ball and a copy of every peg and wall. Call it once the board has popped in; calling it
    /// again does nothing.
    void SetupPredition();
    /// Makes the invisible copies of predictionObstacles in the prediction scene.
    void CopyAllObstacles();
    /// Fires the dummy along the barrel through the copies and lays the aim line and the ghost
    /// ball on its path. Before SetupPredition it folds the line into the muzzle.
    virtual void UpdatePrediction();
    /// Steps the match world once the prediction is set up; while aiming, scrolls the aim
    /// line and recomputes the prediction when flagged.
    void FixedUpdate() override;

private:
    platform::Transform& AimTransform() const;
    void SetCanonSprite(bool special);
    // Aim line points: maxIterations, or more while looking two contacts ahead.
    void ApplyMaxCollisions();
    // The copy template of a peg's shape.
    const platform::PrefabRef& DummyTemplate(PegShape shape) const;

    bool fineAimShown_ = false;
    float usualStartWidth_ = 0.0f;
    float usualEndWidth_ = 0.0f;
};

}  // namespace hexpeg
