#include "app/Autoplay.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "app/AutoplayBot.h"
#include "board/Peg.h"
#include "board/PegManager.h"
#include "hud/BallsManager.h"
#include "hud/ResultsManager.h"
#include "hud/ScoreManager.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

using namespace platform;

namespace {
// A match that has not come back to the lobby in this much game time has gone wrong.
constexpr uint64_t kMaxMatchFrames = 60 * 60 * 20;
// How long a score still being tried after its match may keep the run waiting.
constexpr auto kSettleWait = std::chrono::seconds(60);

const char* EndOf(const MatchRecord& record, const ScoreManager* score) {
    if (score && score->GetCurrentClearScore() > 0) return "clear";
    return record.timeUp ? "time" : "balls";
}

bool TimeRanOut() {
    const TimerManager* timer = TimerManager::Instance();
    return timer && timer->GetSeconds() <= 0;
}
}  // namespace

nlohmann::json MatchSummary(uint64_t seed, int64_t matchId, const MatchRecord& record) {
    nlohmann::json board = {{"sections", {-1, -1, -1}}};
    for (const PegKindDescription& kind : PegKinds())
        board[kind.key] = nlohmann::json::array();
    int lit = 0;
    if (const PegManager* pegs = PegManager::Instance()) {
        const auto& d = pegs->drawn;
        board["sections"] = {d.sections[0], d.sections[1], d.sections[2]};
        for (const PegKindDescription& kind : PegKinds())
            board[kind.key] = d.converted[static_cast<std::size_t>(kind.kind)];
        for (const Ref<Peg>& peg : pegs->pegs)
            if (peg && peg->hit) ++lit;
    }
    const ScoreManager* score = ScoreManager::Instance();
    const ResultsManager* results = ResultsManager::Instance();
    const std::optional<MatchState> state = TournamentPlatform::matchState();
    return {{"seed", seed},
            {"match", matchId},
            {"board", board},
            {"final", results ? results->GetFinalScore() : 0},
            {"hex", score ? score->GetCurrentHexScore() : 0},
            {"peg", score ? score->GetCurrentPegScore() : 0},
            {"clear", score ? score->GetCurrentClearScore() : 0},
            {"bonus", score ? score->GetCurrentBonusScore() : 0},
            {"shots", record.shots},
            {"balls_left", record.ballsLeft},
            {"end", EndOf(record, score)},
            // The platform marks a match Submitted only when it accepted the score.
            {"submitted", state == MatchState::Submitted},
            {"lit", lit},
            {"frames", record.frames}};
}

int RunAutoplay(Application& app, const AutoplayRun& run) {
    const uint64_t seed = run.seed;
    AutoplayBot bot(run.botSeed.value_or(seed));
    app.SetInputDriver(&bot);
    int played = 0;
    uint64_t matchStart = 0;
    std::chrono::steady_clock::time_point matchStartWall;
    MatchRecord record;
    Ref<GameManager> tracked;   // the match being played
    Ref<GameManager> finished;  // the match just summarised stays loaded until the next begins
    GameState last = GameState::BallInMovement;
    bool aimed = false;  // the countdown is set by the first aim, not before
    int code = 0;
    int64_t abortReported = 0;
    std::optional<uint64_t> backAt;  // the frame the match came back to the lobby
    std::chrono::steady_clock::time_point backSince;
    app.SetFrameHook([&](uint64_t frame) {
        // A match the platform ended without a score (a board that did not load, a failed
        // guard) ends the run as a failure: its line says so and no later match is played.
        if (const auto match = TournamentPlatform::currentMatch();
            match && match->attempt != abortReported &&
            TournamentPlatform::matchState() == MatchState::Aborted) {
            abortReported = match->attempt;
            record.frames = tracked ? frame - matchStart : 0;
            nlohmann::json line = MatchSummary(match->seed, match->id, record);
            line["aborted"] = true;
            std::printf("%s\n", line.dump().c_str());
            std::fflush(stdout);
            if (run.summaries) run.summaries(line);
            code = 1;
            app.Quit();
            return;
        }
        // A tournament the game cannot play is never played: said once, and the run ends.
        if (const auto refusal = TournamentPlatform::PlayRefusal(); refusal && !tracked) {
            std::fprintf(stderr, "hexpeg: no match can be played: %s\n", refusal->c_str());
            code = 2;
            app.Quit();
            return;
        }
        GameManager* game = GameManager::Instance();
        if (!tracked) {
            if (!game || finished == game ||
                TournamentPlatform::screen() != TournamentPlatform::Screen::Match)
                return;
            tracked = Ref<GameManager>(game);
            record = {};
            matchStart = frame;
            matchStartWall = std::chrono::steady_clock::now();
            last = game->currentGameState;
            aimed = false;
            bot.BeginNextMatch();
        }
        if (GameManager* now = tracked.get()) {
            const GameState state = now->currentGameState;
            if (last == GameState::AbleToShoot && state == GameState::BallInMovement)
                ++record.shots;
            last = state;
            if (state == GameState::AbleToShoot) aimed = true;
            const ScoreManager* score = ScoreManager::Instance();
            if (state == GameState::TimeUp || (aimed && TimeRanOut())) record.timeUp = true;
            const bool playing =
                state == GameState::AbleToShoot || state == GameState::BallInMovement;
            if (playing && !record.timeUp && !(score && score->GetCurrentClearScore() > 0))
                if (const BallsManager* balls = BallsManager::Instance())
                    record.ballsLeft = balls->currentBallAmount;
        }
        // A match is over when the results have handed the player back to the lobby.
        const bool back = TournamentPlatform::screen() == TournamentPlatform::Screen::Lobby;
        // Headless frames outrun the wall clock: a score the results screen is still retrying
        // against a server out of reach is given the outage's real time before it counts as stuck.
        const bool stalled = frame - matchStart > kMaxMatchFrames &&
                             (TournamentPlatform::PendingScores().empty() ||
                              std::chrono::steady_clock::now() - matchStartWall > kSettleWait);
        if (!back && !stalled && tracked) return;
        if (!backAt) {
            backAt = frame;
            backSince = std::chrono::steady_clock::now();
        }
        // A score still being tried (a server out of reach) is waited for, in real time since
        // the outage is, before the line says whether it was taken.
        if (!stalled && !TournamentPlatform::PendingScores().empty() &&
            std::chrono::steady_clock::now() - backSince < kSettleWait) {
            bot.HoldInLobby(true);
            return;
        }
        bot.HoldInLobby(false);
        record.frames = *backAt - matchStart;
        backAt.reset();
        const auto match = TournamentPlatform::currentMatch();
        // The board's seed: the run's locally, the server's for a server's match.
        const nlohmann::json line =
            MatchSummary(match ? match->seed : seed, match ? match->id : 0, record);
        std::printf("%s\n", line.dump().c_str());
        std::fflush(stdout);
        if (run.summaries) run.summaries(line);
        if (stalled) {
            Log::Error("The match did not come back to the lobby within " +
                       std::to_string(kMaxMatchFrames) + " frames.");
            code = 1;
        }
        finished = tracked;
        tracked = Ref<GameManager>();
        if (++played >= run.matches || stalled) app.Quit();
    });
    const int runCode = app.Run();
    app.SetFrameHook(nullptr);
    app.SetInputDriver(nullptr);
    return code ? code : runCode;
}

}  // namespace hexpeg
