#include "match/GameManager.h"

#include "board/HexManager.h"
#include "board/Peg.h"
#include "board/PegManager.h"
#include "board/PegPoints.h"
#include "hud/BallsManager.h"
#include "hud/ResultsManager.h"
#include "hud/ScoreManager.h"
#include "hud/ShotFeedback.h"
#include "hud/StatusManager.h"
#include "hud/TimerManager.h"
#include "match/VontraManager.h"
#include "platform/app/Settings.h"
#include "platform/app/System.h"
#include "platform/core/Clock.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "presentation/ApplicationSetup.h"
#include "presentation/AudioManager.h"
#include "presentation/ITutorial.h"
#include "presentation/Library.h"
#include "presentation/PlayerOptions.h"
#include "presentation/Vibration.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"

namespace hexpeg {

using namespace platform;

namespace {

// High contrast keeps this share of the board's colours behind the pegs.
constexpr float kHighContrastKeep = 0.4f;

// Taller than 16:9: the top of the HUD moves down by this many canvas units per unit of ratio.
constexpr float kTallScreenRate = 1.78f;
constexpr float kBaseScreenRate = 1.7777f;
constexpr float kTopShiftPerRate = -150.0f;

// Real seconds a confirmed leave waits for the platform to take the score before it quits.
constexpr double kQuitWait = 10.0;

// Feedback texts stay this far from the centre so they never leave the screen.
constexpr float kFeedbackMaxX = 1.8f;

Color LibraryColor(Color Library::*color) {
    const Library* library = Library::Instance();
    return library ? library->*color : Color::White();
}

int BallsLeft(const Ref<BallsManager>& field) {
    const BallsManager* balls = FieldOrInstance(field);
    return balls ? balls->currentBallAmount : 0;
}

}  // namespace

void GameManager::SetGameState(GameState gameState) {
    if (gameState == GameState::AbleToShoot) {
        // The board-clear sequence is running: the state stays, so no shot can be fired.
        if (CheckLevelClear()) return;
    }
    currentGameState = gameState;

    switch (gameState) {
        case GameState::AbleToShoot: {
            if (Canon* c = FieldOrInstance(canon)) {
                if (c->powerUpTurns > 0) {
                    c->ChangeLineColor();
                } else {
                    c->RevertLineColor();
                }
                if (c->ghostBallTrans) c->ghostBallTrans->entity().SetActive(true);
                if (c->lineRenderer) c->lineRenderer->SetEnabled(true);
            }
            if (Canon* c = FieldOrInstance(canon)) c->UpdatePrediction();
            if (TimerManager* timer = TimerManager::Instance()) timer->StarTimer();
            break;
        }
        case GameState::BallInMovement:
            if (Canon* c = FieldOrInstance(canon)) c->RemovePowerUpTurns();
            break;
        case GameState::TimeUp:
            if (BallsManager* balls = FieldOrInstance(ballsManager)) balls->EmptySupply();
            ResetBallPosition();
            break;
        case GameState::Evaluating:
        case GameState::Ended:
        case GameState::Paused:
            break;
    }
}

void GameManager::ResetBallPosition() {
    if (Canon* c = FieldOrInstance(canon); c && c->waitToHideRoutine)
        c->StopRoutine(c->waitToHideRoutine);
    if (Ball* ball = Ball::Instance()) {
        ball->Stop();
        ball->transform().SetLocalPosition({ballInitialPosition.x, ballInitialPosition.y, 0.0f});
    }
    // The rest position lies under the pivot; the cannon keeps its aim between shots.
    if (Canon* c = FieldOrInstance(canon)) c->LoadBall();
    // The countdown must not reach zero during an evaluation or after the last ball.
    if (TimerManager* timer = TimerManager::Instance()) timer->StopTimer();

    if (BallsLeft(ballsManager) > 0) {
        SpawnPegsAgain();
        PegManager* pegs = FieldOrInstance(pegManager);
        if (!pegs) {
            SetGameState(GameState::AbleToShoot);
            return;
        }
        Ref<GameManager> self(this);
        pegs->FinishEvaluation = [self] {
            if (self) self->SetGameState(GameState::AbleToShoot);
        };
        pegs->StartRoutine(pegs->EvaluateCurrentPegsRoutine());
    } else if (!CheckLevelClear()) {
        // Pegs taken away under a stuck ball stay away: the match is over.
        StartPegEvaluation();
    }
}

void GameManager::StartPegEvaluation() {
    Ref<GameManager> self(this);
    auto finish = [self] {
        if (!self) return;
        self->SetGameState(GameState::Evaluating);
        self->StartRoutine(self->EndMatchRoutine());
    };
    PegManager* pegs = FieldOrInstance(pegManager);
    if (!pegs) {
        finish();
        return;
    }
    pegs->FinishEvaluation = finish;
    pegs->StartRoutine(pegs->EvaluateCurrentPegsRoutine());
}

bool GameManager::CheckLevelClear() {
    const PegManager* pegs = FieldOrInstance(pegManager);
    if (!pegs || pegs->GetRemainingPegs() != 0) return false;

    Vibration::Clear();
    if (ScoreManager* score = FieldOrInstance(scoreManager)) score->AddScore(500, ScoreType::Clear);
    if (StatusManager* status = FieldOrInstance(statusManager))
        status->SetupLevelClear(BallsLeft(ballsManager));

    BallsManager* balls = FieldOrInstance(ballsManager);
    if (!balls) {
        StartPegEvaluation();
        return true;
    }
    Ref<GameManager> self(this);
    balls->FinishCountingRemaniningBalls = [self] {
        if (self) self->StartPegEvaluation();
    };
    balls->StartRoutine(balls->CountRemainingBallsRoutine());
    return true;
}

void GameManager::AddPegToSpawnAgain(Peg& peg) {
    pegsToSpawnAgain.emplace_back(peg);
}

void GameManager::SpawnPegsAgain() {
    // Moved out first: a peg coming back may queue itself again.
    std::vector<Ref<Peg>> queued = std::move(pegsToSpawnAgain);
    pegsToSpawnAgain.clear();
    for (const Ref<Peg>& peg : queued)
        if (peg) peg->RespawnPeg();
}

void GameManager::PauseGame() {
    if (currentGameState == GameState::Paused) return;
    // Once the results are up the match is over: their count runs on scaled time, and ending
    // the match from a pause over them would freeze it for good.
    if (const ResultsManager* results = FieldOrInstance(resultsManager);
        results && results->entity().activeInHierarchy())
        return;
    Time::SetTimeScale(0.0f);
    previousGameState = currentGameState;
    currentGameState = GameState::Paused;
    if (IPauseScreen* pause = FieldOrInstance(pauseScreenManager)) pause->SetupPause();
}

void GameManager::BackKey() {
    if (currentGameState == GameState::Paused) {
        if (IPauseScreen* pause = FieldOrInstance(pauseScreenManager)) pause->BackKey();
        return;
    }
    if (matchStarted) PauseGame();  // PauseGame itself refuses once the results are up
}

void GameManager::CloseRequested() {
    if (quitting) return;
    const ResultsManager* results = FieldOrInstance(resultsManager);
    const bool resultsUp = results && results->entity().activeInHierarchy();
    if (matchStarted && !resultsUp) PauseGame();
    IPauseScreen* pause = FieldOrInstance(pauseScreenManager);
    if (currentGameState != GameState::Paused || !pause || resultsUp) {
        // Nothing to ask: the match is over (or never began); its score goes first.
        QuitWhenScoreIsIn();
        return;
    }
    Ref<GameManager> self(this);
    pause->LeaveConfirmedCallback = [self] {
        if (self) self->QuitWhenScoreIsIn();
    };
    pause->AskToLeave();
}

void GameManager::QuitWhenScoreIsIn() {
    if (quitting) return;
    quitting = true;
    StartRoutine(QuitWhenScoreIsInRoutine());
}

Routine GameManager::QuitWhenScoreIsInRoutine() {
    // Frames and real time: the match may be paused with the time scale at 0.
    double waited = 0.0;
    while (waited < kQuitWait) {
        const ResultsManager* results = FieldOrInstance(resultsManager);
        const bool sent = !matchStarted || !results || results->scoreSent();
        const VontraManager* link = VontraManager::Instance();
        if (sent && (!link || link->submissions().empty())) break;
        co_await NextFrame{};
        waited += Time::unscaledDeltaTime();
    }
    System::SetCloseGuard(false);
    System::Quit();
}

void GameManager::OnDestroy() {
    // The match is gone: a close request from here quits as usual.
    if (matchStarted) System::SetCloseGuard(false);
}

void GameManager::UnPauseGame() {
    Time::SetTimeScale(1.0f);
    currentGameState = previousGameState;
}

void GameManager::EndMatch() {
    StartRoutine(EndMatchRoutine());
}

Routine GameManager::EndMatchRoutine() {
    co_await WaitForSeconds{1.0f};
    if (AudioManager* audio = AudioManager::Instance()) audio->ResetPegCombo();
    if (ResultsManager* results = FieldOrInstance(resultsManager))
        results->entity().SetActive(true);
}

void GameManager::Start() {
    // Only the match scene wires its board in; a scene of single pieces has no match.
    if (!pegManager) return;
    if (Ball* ball = Ball::Instance()) {
        const Vec3 p = ball->transform().localPosition();
        ballInitialPosition = {p.x, p.y};
    }
    currentGameState = GameState::BallInMovement;
    if (TimerManager* timer = TimerManager::Instance()) timer->SetTimer(matchTime);
    AdjustTopElements();

    // A first launch stores both switches as on; the scene's volumes stay.
    if (!Settings::HasKey("MusicOn")) {
        Settings::SetInt("MusicOn", 1);
    } else if (Settings::GetInt("MusicOn") == 0) {
        TurnMusicOFF();
    }
    if (!Settings::HasKey("SoundOn")) {
        Settings::SetInt("SoundOn", 1);
    } else if (Settings::GetInt("SoundOn") == 0) {
        TurnSoundOFF();
    }

    FadeOut();
    // Before anything is laid, so the hex grid takes the scheme's colour.
    ApplyColorScheme();
    // The clock starts only once the player is ready: a first-time player's tutorial, then
    // the pre-match screen, whose start button starts the set-up.
    if (Settings::GetInt("TutorialComplete") != 1 && tutorialTemplate) {
        Entity& overlay = Instantiate(tutorialTemplate);
        if (ITutorial* tutorial = overlay.GetComponentInChildren<ITutorial>(true)) {
            OpenTutorial(*tutorial);
            return;
        }
        // An overlay that cannot close would hold the match forever.
        overlay.Destroy();
    }
    OpenPreMatchScreen();
}

void GameManager::OpenTutorial(ITutorial& tutorial) {
    Ref<GameManager> self(this);
    tutorial.TutorialClosedCallback = [self] {
        GameManager* game = self.get();
        if (!game) return;
        if (ScoreManager* score = FieldOrInstance(game->scoreManager)) {
            score->ResetHexScore();
            score->ResetPegScore();
        }
        if (HexManager* hexes = FieldOrInstance(game->hexManager)) hexes->ResetLitHexes();
        game->OpenPreMatchScreen();
    };
    tutorial.SetupTutorial();
}

void GameManager::OpenPreMatchScreen() {
    if (IPreMatchScreen* preMatch = preMatchScreenManager.get()) {
        preMatch->SetupPreMatchScreen(matchTime, ballAmount);
        return;
    }
    SetupGame();  // a scene without the panel starts at once
}

void GameManager::SetupGame() {
    // One set-up per match, however many starts reach it.
    if (matchStarted) return;
    StartRoutine(SetupGameRoutine());
}

Routine GameManager::SetupGameRoutine() {
    matchStarted = true;
    // From here a close request asks first: the match must not vanish without its score.
    System::SetCloseGuard(true);
    Ref<GameManager> self(this);
    const Callback stopWaiting = [self] {
        if (self) self->StopWaitingforAction();
    };

    if (pegPointsUITemplate) {
        // A label made once before play so the first counted peg's costs nothing extra.
        const Ball* ball = Ball::Instance();
        const Vec3 at = ball ? ball->transform().position() : Vec3{};
        Instantiate(pegPointsUITemplate, at).Destroy(1.0f);
    }
    co_await WaitForSeconds{0.3f};

    if (HexManager* hexes = FieldOrInstance(hexManager)) {
        waitingForAction = true;
        hexes->FinishSetup = stopWaiting;
        hexes->SetupHexes();
        while (waitingForAction)
            co_await WaitForEndOfFrame{};
    }
    co_await WaitForSeconds{0.3f};

    if (PegManager* pegs = FieldOrInstance(pegManager)) {
        waitingForAction = true;
        pegs->FinishSetup = stopWaiting;
        pegs->SetupPegs();
        while (waitingForAction)
            co_await WaitForEndOfFrame{};
    }
    if (Canon* c = FieldOrInstance(canon)) c->SetupPredition();  // copies of the finished board
    co_await WaitForSeconds{0.3f};

    if (AudioManager* audio = AudioManager::Instance()) audio->ResetPegCombo();
    if (ScoreManager* score = FieldOrInstance(scoreManager)) {
        waitingForAction = true;
        score->FinishSetup = stopWaiting;
        score->AnimateSetup();
        while (waitingForAction)
            co_await WaitForEndOfFrame{};
    }
    co_await WaitForSeconds{0.1f};

    if (BallsManager* balls = FieldOrInstance(ballsManager)) {
        waitingForAction = true;
        balls->SetupBallAmount(ballAmount);
        balls->FinishSetup = stopWaiting;
        balls->AnimateSetup();
        while (waitingForAction)
            co_await WaitForEndOfFrame{};
    }
    if (Canon* c = FieldOrInstance(canon))
        c->AddPowerUpTurns(1);  // every match's first shot previews
    co_await WaitForSeconds{0.1f};

    if (AudioManager* audio = AudioManager::Instance()) audio->ResetPegCombo();
    if (StatusManager* status = FieldOrInstance(statusManager)) status->SetupStart();
    SetGameState(GameState::AbleToShoot);
}

void GameManager::StopWaitingforAction() {
    waitingForAction = false;
}

void GameManager::FadeOut() {
    Image* image = fadeImage.get();
    if (!image) return;
    image->entity().SetActive(true);
    image->SetColor(image->color().WithAlpha(1.0f));
    Ref<Entity> cover(image->entity());
    Tweens::Alpha(*image, 0.0f, 0.2f).SetDelay(0.5f).OnComplete([cover] {
        if (cover) cover->SetActive(false);
    });
}

void GameManager::FadeIn(Callback callback) {
    Image* image = fadeImage.get();
    if (!image) {
        if (callback) callback();
        return;
    }
    image->entity().SetActive(true);
    image->SetColor(image->color().WithAlpha(0.0f));
    // Real time: the pause screen's end-match road leaves the time scale at 0.
    Tweens::Alpha(*image, 1.0f, 0.2f).SetUpdate(true).OnComplete([callback] {
        if (callback) callback();
    });
}

void GameManager::AdjustTopElements() {
    const ApplicationSetup* setup = ApplicationSetup::Instance();
    if (!setup) return;
    const float rate = setup->thisScreenRate;
    const float shift = rate > kTallScreenRate ? (rate - kBaseScreenRate) * kTopShiftPerRate : 0.0f;
    topElementsRate_ = rate;
    if (shift == topElementsShift_) return;
    for (const Ref<RectTransform>& element : elementsToAdjustTransform) {
        if (RectTransform* rect = element.get())
            rect->SetAnchoredPosition(rect->anchoredPosition() +
                                      Vec2{0.0f, shift - topElementsShift_});
    }
    topElementsShift_ = shift;
}

void GameManager::ToggleBGWater() {
    if (Entity* water = waterBG.get()) water->SetActive(!water->activeSelf());
}

void GameManager::TurnSoundON() {
    for (const Ref<AudioSource>* source :
         {&fixedPitchSource, &variablePitchSource, &pegsPitchSource})
        if (AudioSource* s = source->get()) s->SetVolume(1.0f);
    if (AudioSource* s = hexesPitchSource.get()) s->SetVolume(0.2f);
    Settings::SetInt("SoundOn", 1);
    soundOn = true;
}

void GameManager::TurnSoundOFF() {
    for (const Ref<AudioSource>* source :
         {&fixedPitchSource, &variablePitchSource, &pegsPitchSource, &hexesPitchSource})
        if (AudioSource* s = source->get()) s->SetVolume(0.0f);
    Settings::SetInt("SoundOn", 0);
    soundOn = false;
}

void GameManager::TurnMusicON() {
    if (AudioSource* s = bgmSource.get()) s->SetVolume(1.0f);
    Settings::SetInt("MusicOn", 1);
    musicOn = true;
}

void GameManager::TurnMusicOFF() {
    if (AudioSource* s = bgmSource.get()) s->SetVolume(0.0f);
    Settings::SetInt("MusicOn", 0);
    musicOn = false;
}

void GameManager::FadeOutMusic(float seconds) {
    AudioSource* music = bgmSource.get();
    if (!music) return;
    Ref<AudioSource> source(*music);
    Tweens::Value(entity(), music->volume(), 0.0f, seconds,
                  [source](float v) {
                      if (AudioSource* s = source.get()) s->SetVolume(v);
                  })
        .SetUpdate(true)
        .OnComplete([source] {
            if (AudioSource* s = source.get()) s->Stop();
        });
}

void GameManager::ApplyColorScheme() {
    const Library* library = Library::Instance();
    if (!library || library->colorSchemes.empty()) return;
    const int count = static_cast<int>(library->colorSchemes.size());
    ColorSchemeScriptable scheme =
        library->colorSchemes[static_cast<std::size_t>(Random::Range(0, count))];
    if (PlayerOptions::IsOn(PlayerOption::HighContrast)) {
        // The board behind the pegs sinks toward black: pegs, their lit marks and figures
        // stand out in any scheme and any colour vision. Only looks: the draw above is the same.
        const auto sink = [](Color c, float keep) {
            return Color{c.r * keep, c.g * keep, c.b * keep, c.a};
        };
        scheme.baseColor = sink(scheme.baseColor, kHighContrastKeep);
        scheme.lightColor = sink(scheme.lightColor, kHighContrastKeep);
        scheme.darkColor = sink(scheme.darkColor, kHighContrastKeep);
        scheme.hexColor = sink(scheme.hexColor, kHighContrastKeep);
    }

    if (cameraBG) cameraBG->backgroundColor = scheme.baseColor;
    if (lightPatternBG) lightPatternBG->SetColor(scheme.lightColor);
    if (darkPatternBG) darkPatternBG->SetColor(scheme.darkColor);
    // Exactly the first three of each row: the scene may hold more that keep their colours.
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < bottomWaters.size() && bottomWaters[i]) bottomWaters[i]->SetColor(scheme.baseColor);
        if (i < bottomWaterLines.size() && bottomWaterLines[i])
            bottomWaterLines[i]->SetColor(scheme.waterLineColor);
        if (i < bottomWaterGradients.size() && bottomWaterGradients[i]) {
            SpriteRenderer& gradient = *bottomWaterGradients[i];
            gradient.SetColor(scheme.waterGradientColor.WithAlpha(gradient.color().a));
        }
    }
    if (HexManager* hexes = FieldOrInstance(hexManager)) hexes->hexColor = scheme.hexColor;
}

void GameManager::IncreasePegCombo(Vec3 spawnPos) {
    if (pegPointsUITemplate) {
        // Neighbouring pegs' labels would run into one another ("+110+120"): each settles
        // clear of those still shown. Each later label of a shot sits in front of the earlier.
        const int points = basePegScore * pegCombo;
        const Vec2 half = PegPoints::RestHalfSize(points * pegMultiplier,
                                                  PegPoints::ComboScale(points, basePegScore));
        std::erase_if(pegPointsOnScreen, [](const Ref<PegPoints>& label) { return !label; });
        const Vec2 rest =
            PegPoints::ClearSpot({spawnPos.x, spawnPos.y + 0.4f}, half, pegPointsOnScreen);
        const Vec3 at{rest.x, rest.y - 0.2f, -static_cast<float>(pegCombo) / 10.0f};
        Entity& label = Instantiate(pegPointsUITemplate, at);
        if (PegPoints* points = label.GetComponent<PegPoints>())
            points->SetupPegPoints(basePegScore * pegCombo, pegMultiplier);
    }
    if (ScoreManager* score = FieldOrInstance(scoreManager))
        score->AddScore(basePegScore * pegMultiplier * pegCombo, ScoreType::Peg);
    ++pegCombo;
}

void GameManager::AwardLongShot(Vec3 spawnPos) {
    ShowFeedback(spawnPos, "LONG SHOT\n+", LibraryColor(&Library::longShotFeedbackColor), 4.0f,
                 longShotBonus);
    if (ScoreManager* score = FieldOrInstance(scoreManager))
        score->AddScore(longShotBonus, ScoreType::Bonus);
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayLongShot();
        audio->PlaySpecialPegHit();
    }
}

void GameManager::AwardPowerUp(Vec3 spawnPos) {
    ShowFeedback(spawnPos, "SHOT PREVIEW", LibraryColor(&Library::powerUpFeedbackColor), 3.0f, 0);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySpecialPegHit();
}

void GameManager::AwardVontraCombo(Vec3 spawnPos) {
    const int count = consecutiveBarrelShots;
    const int points = count * 100;
    ShowFeedback(spawnPos, std::to_string(count) + "X VONTRA COMBO\n+",
                 LibraryColor(&Library::vontraComboFeedbackColor), 4.0f, points);
    if (ScoreManager* score = FieldOrInstance(scoreManager))
        score->AddScore(points, ScoreType::Bonus);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySpecialPegHit();
}

void GameManager::ShowFeedback(Vec3 spawnPos, const std::string& text, Color color, float fontSize,
                               int pointsAmount) {
    if (!shotFeedbackUITemplate) return;
    const float x = Mathf::Clamp(spawnPos.x, -kFeedbackMaxX, kFeedbackMaxX);
    Entity& feedback = Instantiate(shotFeedbackUITemplate, {x, spawnPos.y + 0.2f, -1.0f});
    if (ShotFeedback* shown = feedback.GetComponent<ShotFeedback>())
        shown->SetupFeedback(text, color, fontSize, pointsAmount);
}

void GameManager::AddPegPoints(PegPoints& pegPoints) {
    // Labels destroy themselves about a second later: drop those, or a long match would keep
    // an entry for every peg it ever counted.
    std::erase_if(pegPointsOnScreen, [](const Ref<PegPoints>& label) { return !label; });
    pegPointsOnScreen.emplace_back(pegPoints);
}

Routine GameManager::RemovePegPoints() {
    const std::vector<Ref<PegPoints>> labels = std::move(pegPointsOnScreen);
    pegPointsOnScreen.clear();
    for (const Ref<PegPoints>& label : labels) {
        if (!label) continue;
        label->RemovePegPoints();
        co_await WaitForSeconds{0.05f};
    }
}

void GameManager::ResetPegCombo() {
    pegCombo = 1;
}

void GameManager::ResetPegMultiplier() {
    pegMultiplier = 1;
}

void GameManager::AddConsecutiveBarrelShot() {
    ++consecutiveBarrelShots;
}

void GameManager::ResetConsecutiveBarrelShots() {
    consecutiveBarrelShots = 0;
}

int GameManager::GetConsecutiveBarrelShots() const {
    return consecutiveBarrelShots;
}

bool GameManager::MatchOver() const {
    const auto over = [](GameState s) {
        return s == GameState::TimeUp || s == GameState::Evaluating || s == GameState::Ended;
    };
    if (over(currentGameState)) return true;
    if (currentGameState == GameState::Paused && over(previousGameState)) return true;
    const ResultsManager* results = FieldOrInstance(resultsManager);
    return results && results->entity().activeInHierarchy();
}

void GameManager::Update() {
    if (pegManager)
        if (const ApplicationSetup* setup = ApplicationSetup::Instance();
            setup && setup->thisScreenRate != topElementsRate_)
            AdjustTopElements();
    // Away from the game the clock must not run on.
    if (Input::GetAppEvent(AppEvent::FocusLost) || Input::GetAppEvent(AppEvent::Background))
        if (matchStarted) PauseGame();
    if (Input::GetAppEvent(AppEvent::CloseRequested)) CloseRequested();
    if (Input::GetKeyDown(Key::Escape)) BackKey();
    if (!Input::GetKeyDown(Key::C)) return;
    // Only a new look: the tiles, their lit levels and any set-up under way stay as they are,
    // and an ended match keeps the colours it ended in.
    if (MatchOver()) return;
    ApplyColorScheme();
    if (HexManager* hexes = FieldOrInstance(hexManager)) hexes->RepaintHexes();
}

}  // namespace hexpeg
