#include "match/GameManager.h"

#include "board/HexManager.h"
#include "board/Peg.h"
#include "board/PegManager.h"
#include "board/PegPoints.h"
#include "hud/BallsManager.h"
#include "hud/ResultsManager.h"
#include "hud/ScoreManager.h"
#include "hud/StatusManager.h"
#include "hud/TimerManager.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/time/Clock.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "screens/PauseScreenManager.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"

namespace hexpeg {

using namespace platform;

namespace {

// The scene's reference when it set one, else the scene-unique instance.
template <class T>
T* Resolve(const Ref<T>& field) {
    if (T* set = field.get()) return set;
    return T::Instance();
}

int BallsLeft() {
    const BallsManager* balls = BallsManager::Instance();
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
            if (Canon* c = Resolve(canon)) {
                if (c->powerUpTurns > 0) {
                    c->ChangeLineColor();
                } else {
                    c->RevertLineColor();
                }
                if (c->ghostBallTrans) c->ghostBallTrans->entity().SetActive(true);
                if (c->lineRenderer) c->lineRenderer->SetEnabled(true);
            }
            if (Canon* c = Canon::Instance()) c->UpdatePrediction();
            if (TimerManager* timer = TimerManager::Instance()) timer->StarTimer();
            break;
        }
        case GameState::BallInMovement:
            if (Canon* c = Resolve(canon)) c->RemovePowerUpTurns();
            break;
        case GameState::TimeUp:
            if (BallsManager* balls = Resolve(ballsManager)) balls->currentBallAmount = 0;
            ResetBallPosition();
            break;
        case GameState::Evaluating:
        case GameState::Ended:
        case GameState::Paused:
            break;
    }
}

void GameManager::ResetBallPosition() {
    if (Canon* c = Resolve(canon); c && c->waitToHideRoutine) c->StopRoutine(c->waitToHideRoutine);
    if (Ball* ball = Ball::Instance()) {
        ball->Stop();
        ball->transform().SetLocalPosition({ballInitialPosition.x, ballInitialPosition.y, 0.0f});
    }
    // The countdown must not reach zero during an evaluation or after the last ball.
    if (TimerManager* timer = TimerManager::Instance()) timer->StopTimer();

    if (BallsLeft() > 0) {
        SpawnPegsAgain();
        PegManager* pegs = Resolve(pegManager);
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
    PegManager* pegs = Resolve(pegManager);
    if (!pegs) {
        finish();
        return;
    }
    pegs->FinishEvaluation = finish;
    pegs->StartRoutine(pegs->EvaluateCurrentPegsRoutine());
}

bool GameManager::CheckLevelClear() {
    const PegManager* pegs = Resolve(pegManager);
    if (!pegs || pegs->GetRemainingPegs() != 0) return false;

    if (ScoreManager* score = Resolve(scoreManager)) score->AddScore(500, ScoreType::Clear);
    if (StatusManager* status = Resolve(statusManager)) status->SetupLevelClear(BallsLeft());

    BallsManager* balls = Resolve(ballsManager);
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
    Time::SetTimeScale(0.0f);
    previousGameState = currentGameState;
    currentGameState = GameState::Paused;
    if (PauseScreenManager* pause = Resolve(pauseScreenManager)) pause->SetupPause();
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
    if (ResultsManager* results = Resolve(resultsManager)) results->entity().SetActive(true);
}

void GameManager::ApplyColorScheme() {
    const Library* library = Library::Instance();
    if (!library || library->colorSchemes.empty()) return;
    const int count = static_cast<int>(library->colorSchemes.size());
    const ColorSchemeScriptable& scheme =
        library->colorSchemes[static_cast<std::size_t>(Random::Range(0, count))];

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
    if (HexManager* hexes = Resolve(hexManager)) hexes->hexColor = scheme.hexColor;
}

// Stand-ins (see the header).
void GameManager::AwardPowerUp(Vec3) {}
void GameManager::IncreasePegCombo(Vec3) {}

void GameManager::AddPegPoints(PegPoints& label) {
    pegPointsOnScreen.emplace_back(label);
}

void GameManager::ResetPegCombo() {
    pegCombo = 1;
}

void GameManager::ResetPegMultiplier() {
    pegMultiplier = 1;
}

void GameManager::ResetConsecutiveBarrelShots() {
    consecutiveBarrelShots = 0;
}

void GameManager::AwardLongShot(Vec3) {}
void GameManager::AwardVontraCombo(Vec3) {}

void GameManager::Start() {
    PegManager* pegs = Resolve(pegManager);
    if (!startsMatch || !pegs || !pegs->topPattern) return;  // no board drawn: nothing to start
    if (Ball* ball = Ball::Instance()) {
        const Vec3 p = ball->transform().localPosition();
        ballInitialPosition = {p.x, p.y};
    }
    currentGameState = GameState::BallInMovement;
    if (BallsManager* balls = Resolve(ballsManager)) balls->currentBallAmount = ballAmount;
    Ref<GameManager> self(this);
    Ref<PegManager> board(pegs);
    pegs->FinishSetup = [self] {
        if (!self) return;
        if (Canon* c = Resolve(self->canon)) c->AddPowerUpTurns(1);  // the first shot's preview
        self->SetGameState(GameState::AbleToShoot);
    };
    ApplyColorScheme();  // before the grid, which takes the scheme's hex colour
    // The hex field first, then the pegs pop in over it.
    HexManager* hexes = Resolve(hexManager);
    if (!hexes) {
        pegs->SetupPegs();
        return;
    }
    hexes->FinishSetup = [board] {
        if (board) board->SetupPegs();
    };
    hexes->SetupHexes();
}

void GameManager::Update() {
    if (!Input::GetKeyDown(Key::C)) return;
    ApplyColorScheme();
    if (HexManager* hexes = Resolve(hexManager)) hexes->SetupHexes();
}

}  // namespace hexpeg
