#include "platform/tournament/TournamentPlatform.h"

#include <chrono>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/Pcg32.h"

namespace hexpeg::platform {

namespace {

uint64_t FreshSeed() {
    try {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) | device();
    } catch (...) {
        // No entropy source: the clock still differs from run to run.
        return static_cast<uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
}

}  // namespace

/// One engine's platform: made on first use, destroyed with the engine, taking its queued
/// notifications with it.
struct TournamentPlatform::State {
    struct Pending {
        uint64_t frame;  // queued during this frame; delivered on a later one
        std::function<void()> deliver;
    };

    TournamentBackend& backend() {
        if (!backendPtr) backendPtr = std::make_shared<LocalTournamentBackend>(storePath);
        return *backendPtr;
    }
    void Queue(std::function<void()> deliver) {
        pending.push_back({Engine::Get().clock().frameCount, std::move(deliver)});
    }
    // Copied, not referenced: a notification may launch a new delegate while it runs.
    std::shared_ptr<MatchDelegate> Delegate() const { return delegate; }

    std::shared_ptr<TournamentBackend> backendPtr;
    std::string storePath = ":memory:";
    std::shared_ptr<MatchDelegate> delegate;
    Screen screen = Screen::Closed;
    std::optional<TournamentMatch> match;
    MatchState state = MatchState::Playing;
    std::optional<int32_t> storedScore;  // the latest match's, once accepted
    std::optional<int32_t> resultsScore;
    Pcg32 random{0, 0};
    std::optional<uint64_t> runSeed;
    int64_t matchesPlayed = 0;
    std::map<std::string, std::string> gameParameters;
    std::string lobbyMusic;
    std::vector<Pending> pending;
    std::vector<Pending> due;  // reused by Pump
    ReplaySource replaySource;
    ReplayVerifier replayVerifier;
    std::function<void(const TournamentMatch&)> matchBeginObserver;
    std::function<void(int32_t, const SubmitOutcome&)> submissionObserver;
    // This match's verdicts by score: the replay that proved it, or why it was refused.
    std::map<int32_t, std::string> verified;
    std::map<int32_t, std::string> refused;

    /// The replay check of a submission; on success `replay` holds what proved the score.
    SubmitOutcome CheckReplay(int32_t score, std::string& replay);
};

SubmitOutcome TournamentPlatform::State::CheckReplay(int32_t score, std::string& replay) {
    if (auto it = verified.find(score); it != verified.end()) {
        replay = it->second;
        return {};
    }
    if (auto it = refused.find(score); it != refused.end()) return {false, it->second};
    const std::optional<std::string> text = replaySource ? replaySource(score) : std::nullopt;
    std::string why = text ? replayVerifier(*text, *match, score)
                           : "there is no replay of the match to check the score against";
    if (why.empty()) {
        replay = *text;
        verified[score] = *text;
        return {};
    }
    why = "score refused: " + why;
    refused[score] = why;
    Log::Warning("Tournament: score " + std::to_string(score) + " of match " +
                 std::to_string(match->id) + " " + why);
    backend().RecordRefusal(*match, score, why, text.value_or(std::string()));
    return {false, why};
}

TournamentPlatform::State* TournamentPlatform::S() {
    return Engine::Exists() ? &Engine::Get().Service<State>() : nullptr;
}

void TournamentPlatform::SetLobbyMusic(const std::string& fileName) {
    State* s = S();
    if (!s) return;
    s->lobbyMusic = fileName;
    s->backend().SetLobbyMusic(fileName);
}

void TournamentPlatform::Launch(std::shared_ptr<MatchDelegate> delegate) {
    State* s = S();
    if (!s) return;
    s->delegate = std::move(delegate);
    s->screen = Screen::Lobby;
    s->backend().ShowLobby();
}

int32_t TournamentPlatform::Random(int32_t min, int32_t max) {
    State* s = S();
    if (!s || max <= min) return min;
    // The span of two int32 bounds can exceed INT32_MAX but always fits 32 unsigned bits.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(static_cast<int64_t>(min) + s->random.Bounded(span));
}

void TournamentPlatform::SubmitScore(int32_t score, std::function<void()> onSuccess,
                                     std::function<void(std::string reason)> onFailure) {
    State* s = S();
    if (!s) return;
    SubmitOutcome outcome;
    if (!s->match) {
        outcome = {false, "no match has been played"};
    } else if (s->state == MatchState::Aborted) {
        outcome = {false, "the match was aborted"};
    } else {
        std::string replay;
        // A match already scored keeps its score; there is nothing more to check.
        if (s->replayVerifier && s->state != MatchState::Submitted)
            outcome = s->CheckReplay(score, replay);
        if (outcome.ok)
            outcome = replay.empty() ? s->backend().SubmitScore(*s->match, score)
                                     : s->backend().SubmitScoreWithReplay(*s->match, score, replay);
        if (outcome.ok) {
            s->state = MatchState::Submitted;
            if (!s->storedScore) s->storedScore = score;
        }
        if (s->submissionObserver) s->submissionObserver(score, outcome);
    }
    s->Queue([outcome = std::move(outcome), onSuccess = std::move(onSuccess),
              onFailure = std::move(onFailure)] {
        if (outcome.ok) {
            if (onSuccess) onSuccess();
        } else if (onFailure) {
            onFailure(outcome.reason);
        }
    });
}

void TournamentPlatform::DisplayTournamentResultsWithScore(int32_t score) {
    State* s = S();
    if (!s) return;
    s->screen = Screen::Results;
    s->resultsScore = score;
    s->backend().ShowResults(score);
}

void TournamentPlatform::AbortMatch() {
    State* s = S();
    if (!s || !s->match || s->state != MatchState::Playing) return;
    s->state = MatchState::Aborted;
    s->backend().AbortMatch(*s->match);
}

void TournamentPlatform::ReturnToPlatform() {
    State* s = S();
    if (!s) return;
    s->screen = Screen::Lobby;
    s->backend().ShowLobby();
}

bool TournamentPlatform::Play() {
    State* s = S();
    if (!s || s->screen != Screen::Lobby) return false;
    TournamentMatch match;
    match.id = ++s->matchesPlayed;
    match.seed = s->runSeed ? *s->runSeed : FreshSeed();
    match.gameParameters = s->gameParameters;
    s->random.Seed(match.seed, static_cast<uint64_t>(match.id));
    s->match = match;
    s->state = MatchState::Playing;
    s->storedScore.reset();
    s->resultsScore.reset();
    s->verified.clear();
    s->refused.clear();
    s->screen = Screen::Match;
    s->backend().BeginMatch(match);
    s->Queue([match = std::move(match)] {
        State* now = S();
        if (!now) return;
        if (now->matchBeginObserver) now->matchBeginObserver(match);
        if (auto delegate = now->Delegate()) delegate->MatchWillBegin(match);
    });
    return true;
}

bool TournamentPlatform::Exit() {
    State* s = S();
    if (!s || s->screen != Screen::Lobby) return false;
    s->screen = Screen::Closed;
    s->backend().Close();
    s->Queue([] {
        State* now = S();
        if (auto delegate = now ? now->Delegate() : nullptr) delegate->PlatformWillExit();
    });
    return true;
}

void TournamentPlatform::SetRunSeed(std::optional<uint64_t> seed) {
    State* s = S();
    if (!s) return;
    s->runSeed = seed;
    if (!s->match) s->random.Seed(seed.value_or(0), 0);
}

void TournamentPlatform::SetStorePath(const std::string& path) {
    State* s = S();
    if (!s) return;
    s->storePath = path;
    s->backendPtr.reset();  // the next use opens the new store
}

void TournamentPlatform::SetBackend(std::shared_ptr<TournamentBackend> backend) {
    State* s = S();
    if (!s) return;
    s->backendPtr = std::move(backend);
}

void TournamentPlatform::SetGameParameters(std::map<std::string, std::string> parameters) {
    State* s = S();
    if (!s) return;
    s->gameParameters = std::move(parameters);
}

void TournamentPlatform::SetNextMatchId(int64_t id) {
    State* s = S();
    if (!s) return;
    s->matchesPlayed = id - 1;
}

void TournamentPlatform::SetReplayCheck(ReplaySource source, ReplayVerifier verifier) {
    State* s = S();
    if (!s) return;
    if (!source || !verifier) source = nullptr, verifier = nullptr;
    s->replaySource = std::move(source);
    s->replayVerifier = std::move(verifier);
}

void TournamentPlatform::SetMatchBeginObserver(
    std::function<void(const TournamentMatch&)> observer) {
    State* s = S();
    if (!s) return;
    s->matchBeginObserver = std::move(observer);
}

void TournamentPlatform::SetSubmissionObserver(
    std::function<void(int32_t score, const SubmitOutcome& outcome)> observer) {
    State* s = S();
    if (!s) return;
    s->submissionObserver = std::move(observer);
}

std::optional<int32_t> TournamentPlatform::acceptedScore() {
    State* s = S();
    return s ? s->storedScore : std::nullopt;
}

void TournamentPlatform::Pump() {
    State* s = S();
    if (!s || s->pending.empty()) return;
    const uint64_t frame = Engine::Get().clock().frameCount;
    // Take the due ones out before delivering: a notification may queue more or pump again.
    std::vector<State::Pending> due;
    due.swap(s->due);
    std::erase_if(s->pending, [&](State::Pending& p) {
        if (p.frame >= frame) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (State::Pending& p : due)
        p.deliver();
    due.clear();
    s->due.swap(due);  // keeps its capacity for the next delivery
}

TournamentPlatform::Screen TournamentPlatform::screen() {
    State* s = S();
    return s ? s->screen : Screen::Closed;
}

std::optional<TournamentMatch> TournamentPlatform::currentMatch() {
    State* s = S();
    return s ? s->match : std::nullopt;
}

std::optional<MatchState> TournamentPlatform::matchState() {
    State* s = S();
    if (!s || !s->match) return std::nullopt;
    return s->state;
}

std::string TournamentPlatform::lobbyMusic() {
    State* s = S();
    return s ? s->lobbyMusic : std::string();
}

std::optional<int32_t> TournamentPlatform::resultsScore() {
    State* s = S();
    return s ? s->resultsScore : std::nullopt;
}

std::optional<int32_t> TournamentPlatform::BestScore() {
    State* s = S();
    return s ? s->backend().BestScore() : std::nullopt;
}

std::vector<ScoreRecord> TournamentPlatform::RecentScores(int count) {
    State* s = S();
    return s ? s->backend().RecentScores(count) : std::vector<ScoreRecord>{};
}

Standing TournamentPlatform::CurrentStanding() {
    State* s = S();
    if (!s || !s->storedScore) return {};
    return s->backend().StandingOf(*s->storedScore);
}

int TournamentPlatform::pendingNotifications() {
    State* s = S();
    return s ? static_cast<int>(s->pending.size()) : 0;
}

}  // namespace hexpeg::platform
