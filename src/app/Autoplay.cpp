#include "app/Autoplay.h"

#include <cstdio>

#include "app/AutoplayBot.h"
#include "board/Peg.h"
#include "board/PegManager.h"
#include "hud/ScoreManager.h"
#include "match/GameManager.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

using namespace platform;

namespace {
// A match that has not ended by itself in this much game time has gone wrong.
constexpr uint64_t kMaxMatchFrames = 60 * 60 * 20;
}  // namespace

nlohmann::json MatchSummary(uint64_t seed, int64_t matchId, int shots, uint64_t frames) {
    nlohmann::json board = {{"sections", {-1, -1, -1}},
                            {"wood", nlohmann::json::array()},
                            {"octo", nlohmann::json::array()},
                            {"powerUp", nlohmann::json::array()}};
    int lit = 0;
    if (const PegManager* pegs = PegManager::Instance()) {
        const auto& d = pegs->drawn;
        board = {{"sections", {d.sections[0], d.sections[1], d.sections[2]}},
                 {"wood", d.wood},
                 {"octo", d.octo},
                 {"powerUp", d.powerUp}};
        for (const Ref<Peg>& peg : pegs->pegs)
            if (peg && peg->hit) ++lit;
    }
    nlohmann::json summary = {{"seed", seed},   {"match", matchId}, {"board", board},
                              {"shots", shots}, {"lit", lit},       {"frames", frames}};
    if (const ScoreManager* score = ScoreManager::Instance()) {
        summary["hex"] = score->GetCurrentHexScore();
        summary["peg"] = score->GetCurrentPegScore();
    }
    return summary;
}

int RunAutoplay(Application& app, uint64_t seed, int matches) {
    AutoplayBot bot(seed);
    app.SetInputDriver(&bot);
    int played = 0, shots = 0;
    uint64_t matchStart = 0;
    bool inMatch = false;
    GameState last = GameState::BallInMovement;
    Ref<GameManager> finished;  // the match just summarised stays loaded until the next begins
    int code = 0;
    app.SetFrameHook([&](uint64_t frame) {
        GameManager* game = GameManager::Instance();
        if (!game || finished == game) {
            inMatch = false;
            return;
        }
        if (!inMatch) {
            inMatch = true;
            shots = 0;
            matchStart = frame;
            last = game->currentGameState;
        }
        const GameState now = game->currentGameState;
        if (last == GameState::AbleToShoot && now == GameState::BallInMovement) ++shots;
        last = now;
        const bool over = now == GameState::Evaluating || now == GameState::Ended;
        const bool stalled = frame - matchStart > kMaxMatchFrames;
        if (!over && !stalled) return;
        const auto match = TournamentPlatform::currentMatch();
        const nlohmann::json line =
            MatchSummary(seed, match ? match->id : 0, shots, frame - matchStart);
        std::printf("%s\n", line.dump().c_str());
        std::fflush(stdout);
        if (stalled) {
            Log::Error("The match did not end within " + std::to_string(kMaxMatchFrames) +
                       " frames.");
            code = 1;
        }
        inMatch = false;
        finished = Ref<GameManager>(game);
        if (++played >= matches || stalled) {
            app.Quit();
            return;
        }
        // Until the results screen does it, the run hands the player back to the platform.
        TournamentPlatform::ReturnToPlatform();
    });
    const int runCode = app.Run();
    app.SetFrameHook(nullptr);
    app.SetInputDriver(nullptr);
    return code ? code : runCode;
}

}  // namespace hexpeg
