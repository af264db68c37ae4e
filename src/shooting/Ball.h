// Ball: the match ball. Launched from the cannon, it reacts to pegs, the barrel rim and the
// triggers below the board, takes away pegs it got stuck on, and times flights for long shots.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/time/Routine.h"

namespace hexpeg {

class Peg;

/// Scene-unique. Static at the cannon between shots, dynamic in flight. Shoot is virtual so
/// tests can stand in for the launch.
class Ball : public platform::Singleton<Ball> {
public:
    /// Speed (units/s) at or under which a ball touching pegs counts as stuck.
    static constexpr float kStuckSpeed = 0.3f;
    /// Scaled seconds of touching a newly met peg before a stuck ball takes the pegs away.
    static constexpr float kStuckWait = 1.2f;

    platform::Ref<platform::Transform> trans;        // scene; the ball's transform
    platform::Ref<platform::Rigidbody2D> body2D;     // scene; static between shots
    platform::Ref<platform::TrailRenderer> trail;    // scene
    std::vector<platform::Ref<Peg>> touchingPegs;    // in contact now, each at most once
    platform::RoutineHandle waitToRemovePegRoutine;  // the pending stuck-ball wait
    platform::PrefabRef waterSplashTemplate;         // scene; shown where the ball enters water
    float longShotTime = 0.0f;                       // scaled seconds of the flight timer
    platform::RoutineHandle longShotRoutine;         // advances longShotTime
    platform::WaitForEndOfFrame waitForEndOfFrame;   // shared by the ball's routines
    bool longShot = false;  // the last long-shot report from a peg was valid

    /// Puts the ball at pos (the muzzle's world position), makes it dynamic and pushes it with
    /// `dir` as a force over the next physics step; starts the flight timer.
    virtual void Shoot(platform::Vec2 pos, platform::Vec2 dir);
    /// Makes the ball static; it rests at the cannon until the next shot. Ends the flight timer.
    void Stop();
    /// A peg's report: true when the ball lit a special peg, false on a metal or lit one.
    /// Awards a long shot after more than GameManager::longShotTime of untouched flight between
    /// two valid reports.
    void CheckLongShot(bool validLongShot);
    /// longShotTime = 0. Nothing calls it.
    void ResetLongShotTime();

    void OnCollisionEnter2D(const platform::Collision2D& collision) override;
    void OnCollisionExit2D(const platform::Collision2D& collision) override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

private:
    /// Adds the frame's scaled delta to longShotTime, now and at every end of frame.
    platform::Routine LongShotRoutine();
    /// After kStuckWait, once the ball is slow enough, takes away every touched peg.
    platform::Routine WaitToRemovePeg();

    platform::Transform& BallTransform() const;
    float Speed() const;
    void StartLongShotTimer();
    void StopLongShotTimer();
    void PruneTouchingPegs();
};

}  // namespace hexpeg
