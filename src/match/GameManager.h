// GameManager: the match controller: the state machine, the shot cycle, pausing, the end.
#pragma once

#include <vector>

#include "match/GameState.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace hexpeg {

class BallsManager;
class Canon;
class HexManager;
class PauseScreenManager;
class Peg;
class PegManager;
class PegPoints;
class ResultsManager;
class ScoreManager;
class StatusManager;

/// One per match scene. A manager field left empty in the scene falls back to that manager's
/// scene-unique instance.
class GameManager : public platform::Singleton<GameManager> {
public:
    platform::Ref<Canon> canon;
    platform::Ref<HexManager> hexManager;
    platform::Ref<PegManager> pegManager;
    platform::Ref<ScoreManager> scoreManager;
    platform::Ref<BallsManager> ballsManager;
    platform::Ref<StatusManager> statusManager;
    platform::Ref<ResultsManager> resultsManager;  // on an inactive entity until the end
    platform::Ref<PauseScreenManager> pauseScreenManager;
    std::vector<platform::Ref<platform::RectTransform>> elementsToAdjustTransform;
    platform::Ref<platform::AudioSource> bgmSource;
    platform::Ref<platform::AudioSource> fixedPitchSource;
    platform::Ref<platform::AudioSource> variablePitchSource;
    platform::Ref<platform::AudioSource> pegsPitchSource;
    platform::Ref<platform::AudioSource> hexesPitchSource;
    platform::Ref<platform::Image> fadeImage;
    platform::PrefabRef pegPointsUITemplate;
    platform::PrefabRef shotFeedbackUITemplate;
    platform::PrefabRef tutorialTemplate;
    GameState currentGameState = GameState::BallInMovement;
    GameState previousGameState = GameState::BallInMovement;  // restored by un-pausing
    int pegCombo = 1;
    int pegMultiplier = 1;
    int ballAmount = 7;  // balls per match
    int basePegScore = 10;
    int longShotBonus = 100;
    float longShotTime = 2.0f;  // seconds of flight that make a long shot
    int matchTime = 180;        // seconds
    bool soundOn = true;
    bool musicOn = true;
    std::vector<platform::Ref<PegPoints>> pegPointsOnScreen;
    std::vector<platform::Ref<Peg>> pegsToSpawnAgain;  // taken away under a stuck ball
    platform::Vec2 ballInitialPosition;                // where the ball rests at the cannon
    bool waitingForAction = false;
    bool hideBarrel = false;  // set by the barrel's rewarded catch; nothing reads it
    int consecutiveBarrelShots = 0;
    platform::Ref<platform::Camera> cameraBG;
    platform::Ref<platform::SpriteRenderer> lightPatternBG;
    platform::Ref<platform::SpriteRenderer> darkPatternBG;
    std::vector<platform::Ref<platform::SpriteRenderer>> bottomWaters;
    std::vector<platform::Ref<platform::SpriteRenderer>> bottomWaterLines;
    std::vector<platform::Ref<platform::SpriteRenderer>> bottomWaterGradients;
    platform::Ref<platform::Entity> waterBG;

    // Match start and set-up (the pieces built one after another, the fades, the sound and
    // music switches, tall screens) and the combo and bonus awards join this class later.

    /// Changes the state and runs its entry actions. AbleToShoot first checks for a board
    /// clear and, when there is one, leaves the state as it is.
    void SetGameState(GameState gameState);
    /// Puts the ball back at the cannon, stops the countdown and evaluates the shot: then the
    /// next shot with balls left, the end of the match without.
    void ResetBallPosition();
    /// True when no countable peg is left; then awards the clear and starts the ball bonus,
    /// after which the match ends.
    bool CheckLevelClear();
    /// The final evaluation; the match ends after it.
    void StartPegEvaluation();
    /// Queues a peg to come back at the next reset with balls left.
    void AddPegToSpawnAgain(Peg& peg);
    /// Brings back every queued peg, in order, and empties the queue.
    void SpawnPegsAgain();
    /// Freezes time and opens the pause screen; a second pause is ignored.
    void PauseGame();
    /// Time runs again and the state before the pause returns, without its entry actions.
    void UnPauseGame();
    /// Starts the end of the match (the same as after the final evaluation).
    void EndMatch();
    /// Paints the scene in a colour scheme drawn at random from the library.
    void ApplyColorScheme();

    // Stand-ins until the combo and bonus awards are written: the pegs already call them.
    // Virtual so tests can listen for them.
    /// Power-up feedback at a lit star peg. Stand-in: shows and plays nothing yet.
    virtual void AwardPowerUp(platform::Vec3 position);
    /// A counted peg's points label, score and combo step. Stand-in: awards nothing yet.
    virtual void IncreasePegCombo(platform::Vec3 position);
    /// Keeps a points label in pegPointsOnScreen.
    void AddPegPoints(PegPoints& label);
    /// pegCombo = 1, at every launch.
    void ResetPegCombo();
    /// pegMultiplier = 1, at every launch.
    void ResetPegMultiplier();
    /// consecutiveBarrelShots = 0: a ball lost in the water ends the barrel streak.
    void ResetConsecutiveBarrelShots();
    /// The long-shot bonus at the ball. Stand-in: awards nothing yet.
    virtual void AwardLongShot(platform::Vec3 spawnPos);
    /// The streak bonus of consecutive barrel catches. Stand-in: awards nothing yet.
    virtual void AwardVontraCombo(platform::Vec3 position);

    /// The key C: a new colour scheme and a new hex grid.
    /// Until the match's full start sequence lands: sets the ball's start, the supply, the
    /// board's pop-in, then the first power-up turn and AbleToShoot. Only on a drawn board, and
    /// only where the scene asks for it (`startsMatch`: the match scene does, test scenes not).
    void Start() override;
    bool startsMatch = false;
    void Update() override;

private:
    /// After 1 s of scaled time, opens the results.
    platform::Routine EndMatchRoutine();
};

}  // namespace hexpeg
