// GameManager: the match controller: the state machine, the shot cycle, pausing, the end.
#pragma once

#include <string>
#include <vector>

#include "match/GameState.h"
#include "match/MatchScreens.h"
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
#include "presentation/Callback.h"

namespace hexpeg {

class BallsManager;
class Canon;
class HexManager;
class ITutorial;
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
    platform::Ref<IPauseScreen> pauseScreenManager;
    platform::Ref<IPreMatchScreen> preMatchScreenManager;  // opened before the set-up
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
    bool matchStarted = false;  // the set-up began: from here on the match can be paused
    bool quitting = false;      // leaving was confirmed: the game quits once the score is in
    platform::Ref<platform::Camera> cameraBG;
    platform::Ref<platform::SpriteRenderer> lightPatternBG;
    platform::Ref<platform::SpriteRenderer> darkPatternBG;
    std::vector<platform::Ref<platform::SpriteRenderer>> bottomWaters;
    std::vector<platform::Ref<platform::SpriteRenderer>> bottomWaterLines;
    std::vector<platform::Ref<platform::SpriteRenderer>> bottomWaterGradients;
    platform::Ref<platform::Entity> waterBG;

    /// Opens a first match's tutorial over the match; its close clears what its demonstration
    /// scored and opens the pre-match screen.
    void OpenTutorial(ITutorial& tutorial);
    /// Opens the pre-match screen with the match length and the balls (after the tutorial of
    /// a first match); a scene without one starts the set-up at once.
    void OpenPreMatchScreen();
    /// Starts SetupGameRoutine, once per match.
    void SetupGame();
    /// Builds the board piece by piece (hexes, pegs and their copies for the prediction, score
    /// display, ball display, the first shot's power-up turn), each piece waited for, then
    /// starts play or, for a first-time player, opens the tutorial.
    platform::Routine SetupGameRoutine();
    /// waitingForAction = false: the set-up piece being waited for has finished.
    void StopWaitingforAction();
    /// The full-screen cover leaves: from opaque to clear in 0.2 s after 0.5 s (scaled time).
    void FadeOut();
    /// On a screen taller than 16:9, moves elementsToAdjustTransform down by 150 canvas units
    /// per unit of aspect ratio beyond it; again, from where they were laid out, whenever the
    /// screen's rate changes (a resized window).
    void AdjustTopElements();
    /// Shows the background water entity when it is hidden and hides it when it is shown.
    void ToggleBGWater();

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
    /// Freezes time and opens the pause screen; a second pause, or one once the results are up,
    /// is ignored.
    void PauseGame();
    /// The back key: pauses a match being played; on the pause screen, goes back (the
    /// question if one is up, else resume).
    void BackKey();
    /// A close request (arriving only while the match is played, with the close guard on):
    /// the pause screen asks "Leave the match?"; confirmed, the match ends as END MATCH does,
    /// and the game quits once its score is in. Once the match is over it only waits for that.
    void CloseRequested();
    /// Time runs again and the state before the pause returns, without its entry actions.
    void UnPauseGame();
    /// Starts the end of the match (the same as after the final evaluation).
    void EndMatch();
    /// Paints the scene in a colour scheme drawn at random from the library.
    void ApplyColorScheme();
    /// The full-screen cover fades in over 0.2 s of real time (it runs while paused), then
    /// `callback` runs when one is given.
    void FadeIn(Callback callback);
    // The sound and music switches (match start, the pause screen's switches).
    /// Effect sources to 1, the hex source to 0.2, "SoundOn" = 1.
    void TurnSoundON();
    /// The four effect sources to 0, "SoundOn" = 0.
    void TurnSoundOFF();
    /// The music source to 1, "MusicOn" = 1.
    void TurnMusicON();
    /// The music source to 0, "MusicOn" = 0.
    void TurnMusicOFF();
    /// The match's music fades to silence over `seconds` of real time and stops (the match
    /// ended; the lobby brings its own). The "MusicOn" setting is left as it is.
    void FadeOutMusic(float seconds);

    // Virtual so tests can listen for the awards.
    /// Announces the shot preview a lit star peg grants: feedback text and sound, no points.
    virtual void AwardPowerUp(platform::Vec3 spawnPos);
    /// A counted peg: its points label, basePegScore × pegCombo × pegMultiplier Peg points,
    /// and the combo's next step.
    virtual void IncreasePegCombo(platform::Vec3 spawnPos);
    /// Keeps a points label in pegPointsOnScreen; labels gone meanwhile are dropped.
    void AddPegPoints(PegPoints& pegPoints);
    /// Removes every listed label, 0.05 s of scaled time apart, then empties the list.
    platform::Routine RemovePegPoints();
    /// pegCombo = 1, at every launch.
    void ResetPegCombo();
    /// pegMultiplier = 1, at every launch.
    void ResetPegMultiplier();
    /// One more barrel catch in a row (a catch after hitting pegs).
    void AddConsecutiveBarrelShot();
    /// consecutiveBarrelShots = 0: a ball lost in the water ends the barrel streak.
    void ResetConsecutiveBarrelShots();
    /// The current barrel streak.
    int GetConsecutiveBarrelShots() const;
    /// The long-shot bonus: feedback text, longShotBonus Bonus points and its sounds.
    virtual void AwardLongShot(platform::Vec3 spawnPos);
    /// The barrel streak bonus: 100 Bonus points per catch in the streak, with its text.
    virtual void AwardVontraCombo(platform::Vec3 spawnPos);

    /// The match start: the ball's rest, the clock, tall screens, the sound and music
    /// settings, then the set-up, the fade and the colour scheme. Only where the scene wires
    /// its board into pegManager: a scene of single pieces has no match to start.
    void Start() override;
    /// Lets a close request quit again once the match is gone.
    void OnDestroy() override;
    /// Focus lost or the game sent to the background pauses a match being played; a close
    /// request asks first (CloseRequested); the back key (BackKey), and the key C: a new colour
    /// scheme over the scene and the hex tiles already laid (ignored once the match is over).
    /// A resized window: the top elements follow the screen's new rate.
    void Update() override;
    /// The match has ended or is ending: time up, the final evaluation, the results.
    bool MatchOver() const;

private:
    float topElementsRate_ = 0.0f;   // the screen rate the top elements are placed for
    float topElementsShift_ = 0.0f;  // canvas units they were moved by
    /// After 1 s of scaled time, opens the results.
    platform::Routine EndMatchRoutine();
    void QuitWhenScoreIsIn();
    /// Quits once the results have sent the score and the platform has it (or after a while).
    platform::Routine QuitWhenScoreIsInRoutine();
    /// A feedback text from shotFeedbackUITemplate above spawnPos, kept on screen in x.
    void ShowFeedback(platform::Vec3 spawnPos, const std::string& text, platform::Color color,
                      float fontSize, int pointsAmount);
};

}  // namespace hexpeg
