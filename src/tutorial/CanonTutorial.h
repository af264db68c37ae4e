// CanonTutorial: the tutorial's demonstration cannon, with its own small prediction scene.
#pragma once

#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneHandle.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/time/Routine.h"

namespace hexpeg {

class BallTutorial;

/// Scene-unique. Aims and fires without asking the match state; its prediction holds only the
/// dummy ball, so the ghost ball marks the end of free flight. It never steps the scene's own
/// world (the tutorial does that over "Home").
class CanonTutorial : public platform::Singleton<CanonTutorial> {
public:
    platform::Ref<platform::Transform> trans;            // z rotation is the aim; up points back
    platform::Ref<platform::Transform> shootTrans;       // muzzle: where balls and the dummy start
    platform::Ref<platform::Transform> ghostBallTrans;   // end of the predicted path
    platform::Ref<platform::LineRenderer> lineRenderer;  // the aiming line
    platform::Ref<BallTutorial> ballTutorial;            // the ball this cannon shoots
    platform::PrefabRef explosionTemplate;               // muzzle flash, lives 1 s
    float shootForce = 0.0f;                             // force given to a shot
    float dragSensitivity = 1.0f;                        // degrees per unit of aim input
    int maxAngle = 90;                                   // full swing; half to each side
    platform::PrefabRef dummyBallTemplate;
    int maxIterations = 50;
    int maxCollisions = 1;
    int maxStraightIterations = 15;
    bool updatePrediction = true;
    bool ballTouchedGhostBall = false;
    bool ableToShoot = true;             // false for the second after a demonstration shot
    platform::SceneHandle currentScene;  // the scene active at set-up, while it is loaded

    /// Script-driven physics from now on; makes "PredictionTutorial" with its dummy ball.
    void SetupPredition();
    /// Fires the dummy from the muzzle and lays the aiming line and ghost ball on its path.
    void UpdatePrediction();
    /// Turns by dragSensitivity × deltaPosX degrees, limited to maxAngle / 2 (whole degrees).
    void UpdateCanonAim(float deltaPosX);
    /// Straight down again.
    void ResetCanonAim();
    /// Fires the cannon's ball with a muzzle flash; the line then shrinks behind the ball.
    void ShootCanon();
    /// Ready for a fresh demonstration, whatever the last one was doing when it was left: may
    /// shoot, ghost ball shown, no line retraction running.
    void Ready();
    /// Once per frame: eats the line from the cannon end; hides it at the ghost ball.
    platform::Routine WaitToHideLineRenderer();

    /// Scrolls the line and refreshes the prediction while it may shoot.
    void FixedUpdate() override;

private:
    platform::Transform& AimTransform() const;

    platform::SceneHandle predictionScene;  // "PredictionTutorial", with the dummy ball
    platform::Ref<platform::Entity> dummyBall;
    platform::Ref<platform::Rigidbody2D> dummyBallBody;
    platform::Vec2 lastDummyBallPosition;
    int currentMaxIterations = 50;
    platform::RoutineHandle waitToHideRoutine;
};

}  // namespace hexpeg
