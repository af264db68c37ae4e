/*
 * Runs the life of a match between the game and a backend that keeps its scores: lobby, match,
 * submission, results. The static calls share one State per engine, and do little or return a
 * default when no engine exists. Play needs the lobby that Launch or ReturnToPlatform puts up, and
 * StartMatch then makes the entry that later submissions are settled on. SubmitScoreFor has a
 * score checked and stored, at once or through an answer that comes later. Pump has to run once a
 * frame, since it delivers the queued notifications and takes those later answers, so the game's
 * callbacks run from there and not inside the call that caused them.
 */
#include "platform/tournament/TournamentPlatform.h"

#include <chrono>
#include <random>
#include <variant>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/Pcg32.h"

namespace hexpeg::platform {

namespace {

// Joins two 32-bit draws into one 64-bit seed. The standard lets random_device throw when it has
// no source to read, and the clock then stands in.
uint64_t FreshSeed() {
    try {
        std::random_device device;
        // The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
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

    /// A match of this run, kept while it is the latest or still has a score to store.
    struct Entry {
        TournamentMatch match;
        MatchState state = MatchState::Playing;
        // Set by the first accepted score and not replaced by a later one.
        std::optional<int32_t> storedScore;  // once accepted
        // By score: the replay taken with its first submission, whether it proved the score,
        // and the final refusals.
        std::map<int32_t, std::string> replays;
        // BeginCheck looks scores up with operator[], which adds a false entry, so the value
        // counts here and not the presence of a key.
        std::map<int32_t, bool> proven;
        // A score listed here gets the same reason again, without another check.
        std::map<int32_t, std::string> refused;
        // Also set while an answer is awaited. As long as it is set, Prune keeps the entry, so a
        // match can be settled after newer ones have begun.
        std::optional<PendingScore> pending;  // the last try failed, and not for good
        std::optional<std::pair<int32_t, std::string>> lastRefusal;  // score, why
    };

    // Opens the local store on first use, so a path or backend set before then takes effect
    // without the default store being made. The reference holds until backendPtr is replaced.
    TournamentBackend& backend() {
        if (!backendPtr) backendPtr = std::make_shared<LocalTournamentBackend>(storePath);
        return *backendPtr;
    }
    // Stamps the notification with the current frame. Pump delivers it only on a higher one:
    // queued in frame 10, it runs in frame 11 at the earliest.
    void Queue(std::function<void()> deliver) {
        pending.push_back({Engine::Get().clock().frameCount, std::move(deliver)});
    }
    // Copied, not referenced: a notification may launch a new delegate while it runs.
    std::shared_ptr<MatchDelegate> Delegate() const { return delegate; }
    // The key is the match's attempt, not its id. The pointer survives the adding of other
    // entries, but not a Prune that drops this one.
    Entry* Find(int64_t id) {
        const auto it = entries.find(id);
        return it == entries.end() ? nullptr : &it->second;
    }
    Entry* Latest() { return latestId ? Find(*latestId) : nullptr; }
    /// Earlier matches with nothing left to store are let go.
    void Prune() {
        // Settle and StartMatch both end up here, so a reference to an earlier match's entry must
        // not be used after either. The latest match stays even with nothing to store.
        std::erase_if(entries,
                      [&](const auto& e) { return e.first != latestId && !e.second.pending; });
    }

    std::shared_ptr<TournamentBackend> backendPtr;
    std::string storePath = ":memory:";
    std::shared_ptr<MatchDelegate> delegate;
    Screen screen = Screen::Closed;
    // Keyed by attempt, since the tries of one server tournament share an id and would overwrite
    // each other under it.
    std::map<int64_t, Entry> entries;
    // The attempt of the match begun last; empty until one has begun.
    std::optional<int64_t> latestId;
    std::optional<int32_t> resultsScore;
    Pcg32 random{0, 0};
    std::optional<uint64_t> runSeed;
    int64_t matchesPlayed = 0;
    std::map<std::string, std::string> gameParameters;
    std::string lobbyMusic;
    std::vector<Pending> pending;
    std::vector<Pending> due;  // reused by Pump
    ReplaySource replaySource;
    PendingReplayVerifier replayVerifier;
    /// Who waits for a submission's answer.
    struct Waiter {
        std::function<void()> onSuccess;
        std::function<void(std::string)> onFailure;
    };
    /// A submission answered later (a replay check's verdict, a server's answer), looked for
    /// once a frame. Another submission of the same score meanwhile waits for the same answer.
    struct Waiting {
        int64_t key;
        int32_t score;
        uint64_t frame;  // asked during this frame
        /// Takes the answer once it is in (or due) and settles the entry by it; nothing before.
        std::function<std::optional<SubmitOutcome>(State&, const Waiting&)> take;
        std::vector<Waiter> waiters;
    };
    // Holds at most one item for a match and score, because SubmitScoreFor adds a repeated
    // submission to the waiters of the first.
    std::vector<Waiting> waiting;
    std::shared_ptr<PendingAnswer<MatchGrant>> grant;  // a match asked for, not handed out yet
    // The frame in which the grant was asked for; its due frame is counted from here.
    uint64_t grantFrame = 0;
    std::string beginFailure;   // why the last match asked for was not handed out
    bool beginRefused = false;  // and no later ask can change it
    std::optional<uint64_t> answerDueAfter;
    std::function<void(const TournamentMatch&)> matchBeginObserver;
    std::function<void(int32_t, const SubmitOutcome&)> submissionObserver;
    uint64_t revision = 0;

    bool heldSettled = false;

    /// Once a run: the scores earlier runs held while their check ran, checked again (in
    /// the background; settled by Pump as their verdicts come in).
    void SettleHeldScores();
    void SettleHeld();
    std::vector<std::pair<HeldSubmission, PendingVerdict>> heldChecks;
    // The result points into a vector, so it is good only until `waiting` gains or loses an item.
    Waiting* WaitingFor(int64_t key, int32_t score) {
        for (Waiting& w : waiting)
            if (w.key == key && w.score == score) return &w;
        return nullptr;
    }
    /// Waits for the answer of `answer`, asked now, for a submission of `score`.
    template <class T>
    void Await(int64_t key, int32_t score, std::shared_ptr<PendingAnswer<T>> answer,
               std::function<std::optional<SubmitOutcome>(State&, const Waiting&, T)> settle,
               Waiter waiter) {
        // The closure hides the type T, so replay verdicts and server outcomes can wait in one
        // list. The current frame is stored with it as the start of the count to its due frame.
        waiting.push_back({key,
                           score,
                           Engine::Get().clock().frameCount,
                           [answer = std::move(answer), settle = std::move(settle)](
                               State& s, const Waiting& w) -> std::optional<SubmitOutcome> {
                               std::optional<T> value = s.Take(*answer, w.frame);
                               if (!value) return std::nullopt;
                               // An empty result would leave the item in `waiting`, to be taken
                               // again on the next pass, so `settle` has to return an outcome once
                               // it has the value.
                               return settle(s, w, std::move(*value));
                           },
                           {std::move(waiter)}});
    }
    /// The replay check of a submission, begun: its outcome when it needs no re-run (refused
    /// or proven before), otherwise the re-run's verdict, pending.
    std::variant<SubmitOutcome, PendingVerdict> BeginCheck(Entry& entry, int32_t score);
    /// The outcome of a re-run's verdict; on success `replay` holds what proved the score.
    SubmitOutcome FinishCheck(Entry& entry, int32_t score, const ReplayVerdict& verdict,
                              std::string& replay);
    /// A checked score stored (or not) and the entry settled by it.
    SubmitOutcome Store(Entry& entry, int32_t score, SubmitOutcome outcome,
                        const std::string& replay);
    /// The replay of a submission of `score`, taken with its first one; empty when none.
    std::string ReplayOf(Entry& entry, int32_t score) {
        const std::string* kept = KeptReplay(entry, score);
        return kept ? *kept : std::string();
    }
    /// That replay as kept, or nullptr when none was recorded.
    const std::string* KeptReplay(Entry& entry, int32_t score);
    /// Where the entry stands after an answer to a submission of `score`.
    void Settle(Entry& entry, int32_t score, const SubmitOutcome& outcome);
    /// Frame step 1, after the notifications: later answers that are in.
    void TakeAnswers();
    /// The match takes the screen: the seeded random, its entry, and the notification.
    void StartMatch(TournamentMatch match);
    /// A later answer once it is in. On a virtual clock it is taken on its due frame exactly,
    /// an early one included, and waited for there: that is what makes a run repeat.
    template <class T>
    std::optional<T> Take(const PendingAnswer<T>& answer, uint64_t asked) const {
        if (!answerDueAfter) return answer.Peek();
        // With answerDueAfter at 5, an answer asked for in frame 100 yields nothing up to frame
        // 104, even if it is in. From frame 105 on the call waits until there is one.
        if (Engine::Get().clock().frameCount >= asked + *answerDueAfter) return answer.Wait();
        return std::nullopt;
    }
};

// Returns the replay recorded for this score, or asks the source for it and keeps the result. A
// source that has none leaves no mark, so the next submission asks again. The pointer stays good
// while the entry lives, as nothing removes single replays.
const std::string* TournamentPlatform::State::KeptReplay(Entry& entry, int32_t score) {
    auto kept = entry.replays.find(score);
    // Only the latest match is being recorded; an earlier one's retry checks what it took.
    if (kept == entry.replays.end() && replaySource && entry.match.attempt == latestId)
        if (std::optional<std::string> text = replaySource(score))
            kept = entry.replays.emplace(score, std::move(*text)).first;
    return kept == entry.replays.end() ? nullptr : &kept->second;
}

// Turns one outcome into the entry's standing: accepted, refused for good, or pending for another
// try. Prune comes last because it decides by the `pending` set here; it may destroy `entry` if
// that is an earlier match.
void TournamentPlatform::State::Settle(Entry& entry, int32_t score, const SubmitOutcome& outcome) {
    const int64_t key = entry.match.attempt;
    if (outcome.ok) {
        entry.state = MatchState::Submitted;
        // If 300 was accepted first and 500 is answered with success later, 300 remains the stored
        // score.
        if (!entry.storedScore) entry.storedScore = score;
        entry.pending.reset();
    } else if (outcome.final) {
        entry.refused[score] = outcome.reason;
        entry.lastRefusal = {score, outcome.reason};
        entry.pending.reset();
        Log::Warning("Tournament: score " + std::to_string(score) + " of match " +
                     std::to_string(entry.match.id) + " " + outcome.reason);
    } else if (entry.refused.count(score)) {
        // FinishCheck notes its refusals in `refused` itself. Such a score has nothing to retry,
        // so it must not become pending.
        entry.pending.reset();
    } else {
        // One score is kept per match: a later failure takes the place of an earlier one.
        entry.pending = PendingScore{key, score, outcome.reason};
    }
    // Only the latest match is reported; an earlier match's late answer changes its entry without
    // a call to the observer.
    if (submissionObserver && key == latestId) submissionObserver(score, outcome);
    Prune();
    ++revision;
}

// Makes the match the current one at once, while the game hears of it on a later frame through the
// queue.
void TournamentPlatform::State::StartMatch(TournamentMatch match) {
    // The id picks the stream, so one run seed still gives different matches: with seed 7, match 1
    // draws from Pcg32(7, 1) and match 2 from Pcg32(7, 2).
    random.Seed(match.seed, static_cast<uint64_t>(match.id));
    Entry& entry = entries[match.attempt];
    // SetNextMatchId can bring an attempt number round again; a new Entry stops that match from
    // inheriting old scores and refusals.
    entry = Entry();
    entry.match = match;
    // Must be set before Prune: the new entry has nothing pending and would otherwise be dropped
    // with the older ones.
    latestId = match.attempt;
    Prune();
    resultsScore.reset();
    beginFailure.clear();
    screen = Screen::Match;
    ++revision;
    backend().BeginMatch(match);
    // The closure holds its own copy of the match and looks State up again when it runs, so it
    // relies on neither this object nor the entry.
    Queue([match = std::move(match)] {
        State* now = S();
        if (!now) return;
        if (now->matchBeginObserver) now->matchBeginObserver(match);
        if (auto delegate = now->Delegate()) delegate->MatchWillBegin(match);
    });
}

std::variant<SubmitOutcome, TournamentPlatform::PendingVerdict>
TournamentPlatform::State::BeginCheck(Entry& entry, int32_t score) {
    // A refusal stands for the life of the entry, so the replay is not run again.
    if (auto it = entry.refused.find(score); it != entry.refused.end())
        return SubmitOutcome{false, it->second};
    const std::string* replay = KeptReplay(entry, score);
    // Given as a ready verdict rather than an outcome, so that it passes through FinishCheck and
    // is recorded and logged like a verifier's refusal.
    if (!replay)
        return PendingAnswer<ReplayVerdict>::Ready(
            ReplayVerdict::Refuse("there is no replay of the match to check the score against"));
    // Reached with true when the score was proven before but storing it failed: the retry goes
    // straight to the store.
    if (entry.proven[score]) return SubmitOutcome{};
    // Kept in the store first: a process that dies during the check loses nothing.
    backend().HoldScore(entry.match, score, *replay);
    PendingVerdict verdict = replayVerifier(*replay, entry.match, score);
    // No verdict object counts as unchecked and not as refused, which leaves the score pending and
    // open to another try.
    if (!verdict)
        verdict = PendingAnswer<ReplayVerdict>::Ready(
            ReplayVerdict::Unchecked("the replay check could not be started"));
    return verdict;
}

// Records what a verdict means for the score, but leaves the storing to Store. `replay` is filled
// only on success.
SubmitOutcome TournamentPlatform::State::FinishCheck(Entry& entry, int32_t score,
                                                     const ReplayVerdict& verdict,
                                                     std::string& replay) {
    const auto kept = entry.replays.find(score);
    switch (verdict.kind) {
        case ReplayVerdict::Kind::Proven:
            // A proof counts only while the replay it was made from is kept; otherwise the score
            // goes the way of a refusal.
            if (kept == entry.replays.end()) break;
            entry.proven[score] = true;
            replay = kept->second;
            return {};
        case ReplayVerdict::Kind::Unchecked:
            // Nothing is noted in `proven` or `refused`, so submitting the score again starts a
            // new check.
            return {false, "score not checked yet: " + verdict.why};
        case ReplayVerdict::Kind::Refused:
            break;
    }
    const std::string why = "score refused: " + verdict.why;
    // Noted before Settle sees the outcome, which looks in this map to tell a refusal from a
    // failure worth retrying.
    entry.refused[score] = why;
    entry.lastRefusal = {score, why};
    Log::Warning("Tournament: score " + std::to_string(score) + " of match " +
                 std::to_string(entry.match.id) + " " + why);
    backend().RecordRefusal(entry.match, score, why,
                            kept != entry.replays.end() ? kept->second : std::string());
    return {false, why};
}

// Sends the score on only if the check went well, then settles the entry either way. The backend's
// answer replaces the check's, so a proven score can still end up pending or refused.
SubmitOutcome TournamentPlatform::State::Store(Entry& entry, int32_t score, SubmitOutcome outcome,
                                               const std::string& replay) {
    // An empty replay means that no check was made here, either because no verifier is set or
    // because the match already has its score.
    if (outcome.ok)
        outcome = replay.empty() ? backend().SubmitScore(entry.match, score)
                                 : backend().SubmitScoreWithReplay(entry.match, score, replay);
    Settle(entry, score, outcome);
    return outcome;
}

void TournamentPlatform::State::SettleHeldScores() {
    // Without a verifier the flag stays false, so a later Launch can still do this once one has
    // been set.
    if (heldSettled || !replayVerifier) return;
    heldSettled = true;
    for (HeldSubmission& held : backend().HeldScores()) {
        // A check that does not start is skipped without a word to the backend about that score.
        PendingVerdict verdict = replayVerifier(held.replay, held.match, held.score);
        if (verdict) heldChecks.push_back({std::move(held), std::move(verdict)});
    }
    // Takes the verdicts that are already in, without waiting for the next Pump.
    SettleHeld();
}

// Goes through the running checks, settles those with a verdict and keeps the rest for the next
// call.
void TournamentPlatform::State::SettleHeld() {
    std::erase_if(heldChecks, [&](const std::pair<HeldSubmission, PendingVerdict>& h) {
        const auto& [held, pendingVerdict] = h;
        // Peek does not block and takes no account of answerDueAfter, so the frame on which a held
        // score is settled may vary between runs.
        const std::optional<ReplayVerdict> verdict = pendingVerdict->Peek();
        if (!verdict) return false;
        const std::string what = "Tournament: held score " + std::to_string(held.score) +
                                 " of an earlier match " + std::to_string(held.match.id) + " ";
        if (verdict->kind == ReplayVerdict::Kind::Unchecked) {
            Log::Warning(what +
                         "still not checked (tried again at the next start): " + verdict->why);
            // The check is dropped without telling the backend, which was given neither a proof
            // nor a refusal.
            return true;
        }
        // An empty text stands for a proven score; a refusal always has text because of its
        // prefix.
        const std::string refusal =
            verdict->kind == ReplayVerdict::Kind::Refused ? "score refused: " + verdict->why : "";
        if (!refusal.empty()) Log::Warning(what + refusal);
        const SubmitOutcome outcome = backend().SettleHeldScore(held, refusal);
        if (!outcome.ok) Log::Warning(what + outcome.reason);
        // Dropped whatever the backend answered; a failure to settle is logged and not repeated in
        // this run.
        return true;
    });
}

// Looked up on each call and null once the engine is gone, which is why callers and queued
// closures test it first.
TournamentPlatform::State* TournamentPlatform::S() {
    return Engine::Exists() ? &Engine::Get().Service<State>() : nullptr;
}

void TournamentPlatform::SetLobbyMusic(const std::string& fileName) {
    State* s = S();
    if (!s) return;
    s->lobbyMusic = fileName;
    s->backend().SetLobbyMusic(fileName);
}

// Puts up the lobby from whatever screen is showing. The first launch with a verifier set also
// starts the checks of held scores.
void TournamentPlatform::Launch(std::shared_ptr<MatchDelegate> delegate) {
    State* s = S();
    if (!s) return;
    s->delegate = std::move(delegate);
    s->SettleHeldScores();
    s->screen = Screen::Lobby;
    ++s->revision;
    s->backend().ShowLobby();
}

// Draws from the current match's random sequence. An empty or reversed range returns `min` without
// a draw, so it does not shift the numbers that follow.
int32_t TournamentPlatform::Random(int32_t min, int32_t max) {
    State* s = S();
    if (!s || max <= min) return min;
    // The span of two int32 bounds can exceed INT32_MAX but always fits 32 unsigned bits.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Added in 64 bits because a draw may exceed INT32_MAX: from a `min` of -2147483648, a draw of
    // 4000000000 gives 1852516352, which fits again.
    return static_cast<int32_t>(static_cast<int64_t>(min) + s->random.Bounded(span));
}

void TournamentPlatform::SubmitScore(int32_t score, std::function<void()> onSuccess,
                                     std::function<void(std::string reason)> onFailure) {
    State* s = S();
    if (!s) return;
    // Before the first match there are no entries, so the 0 finds nothing and the submission fails
    // with "no match has been played".
    SubmitScoreFor(s->latestId.value_or(0), score, std::move(onSuccess), std::move(onFailure));
}

// Takes one of four ways: a plain failure for an unknown or aborted match, joining a submission
// already waiting, a backend that checks replays itself, or a check here followed by Store. The
// callbacks do not run inside this call: they are queued or kept as waiters, and without an engine
// neither runs.
void TournamentPlatform::SubmitScoreFor(int64_t attempt, int32_t score,
                                        std::function<void()> onSuccess,
                                        std::function<void(std::string reason)> onFailure) {
    State* s = S();
    if (!s) return;
    SubmitOutcome outcome;
    State::Entry* entry = s->Find(attempt);
    if (!entry) {
        outcome = {false, s->latestId ? "no such match to score" : "no match has been played"};
    } else if (entry->state == MatchState::Aborted) {
        outcome = {false, "the match was aborted"};
    } else if (State::Waiting* asked = entry->state != MatchState::Submitted
                                           ? s->WaitingFor(attempt, score)
                                           : nullptr) {
        // Both callers get the one answer, and the replay is neither checked nor sent twice.
        asked->waiters.push_back({std::move(onSuccess), std::move(onFailure)});
        return;
    } else if (entry->state != MatchState::Submitted && s->backend().ChecksReplays()) {
        // The backend proves the score itself: the replay goes with it, checked there.
        const auto refused = entry->refused.find(score);
        const std::string replay = s->ReplayOf(*entry, score);
        // A score refused before, or one without a replay, is not sent this way. A null result
        // from the backend also leads to the direct calls below.
        auto later = refused == entry->refused.end() && !replay.empty()
                         ? s->backend().SubmitLater(entry->match, score, replay)
                         : nullptr;
        if (later) {
            // Set before waiting, so that Prune keeps the entry if another match starts meanwhile.
            // A pending score from an earlier try stays listed until the answer settles it.
            if (!entry->pending) entry->pending = PendingScore{attempt, score, "sending the score"};
            ++s->revision;
            s->Await<SubmitOutcome>(attempt, score, std::move(later),
                                    [](State& now, const State::Waiting& w, SubmitOutcome answer) {
                                        // Found again by key, as the entry may have been let go
                                        // since. The waiters are given the answer in either case.
                                        if (State::Entry* e = now.Find(w.key))
                                            now.Settle(*e, w.score, answer);
                                        return answer;
                                    },
                                    {std::move(onSuccess), std::move(onFailure)});
            return;
        }
        if (refused != entry->refused.end())
            outcome = {false, refused->second, true};
        else
            outcome = replay.empty()
                          ? s->backend().SubmitScore(entry->match, score)
                          : s->backend().SubmitScoreWithReplay(entry->match, score, replay);
        s->Settle(*entry, score, outcome);
    } else {
        std::string replay;
        // A match already scored keeps its score; there is nothing more to check.
        if (s->replayVerifier && entry->state != MatchState::Submitted) {
            auto begun = s->BeginCheck(*entry, score);
            if (auto* decided = std::get_if<SubmitOutcome>(&begun)) {
                outcome = std::move(*decided);
                // BeginCheck reports success only for a proven score whose replay is kept, so this
                // lookup finds one.
                if (outcome.ok) replay = entry->replays[score];
            } else if (auto verdict = s->answerDueAfter ? std::nullopt
                                                        : std::get<PendingVerdict>(begun)->Peek()) {
                // Already in (a check made at once): taken now, as before there were later ones.
                outcome = s->FinishCheck(*entry, score, *verdict, replay);
            } else {
                // Also reached with a verdict that is already in when answerDueAfter is set: it
                // then waits for its due frame like the others.
                entry->pending = PendingScore{attempt, score, "checking its replay"};
                ++s->revision;
                s->Await<ReplayVerdict>(
                    attempt, score, std::get<PendingVerdict>(std::move(begun)),
                    [](State& now, const State::Waiting& w,
                       ReplayVerdict verdict) -> std::optional<SubmitOutcome> {
                        // The game may have moved on while the check ran, so both the entry and
                        // its state are looked at anew before anything is stored.
                        State::Entry* e = now.Find(w.key);
                        if (!e) return SubmitOutcome{false, "no such match to score"};
                        if (e->state == MatchState::Aborted)
                            return SubmitOutcome{false, "the match was aborted"};
                        std::string proved;
                        SubmitOutcome checked = now.FinishCheck(*e, w.score, verdict, proved);
                        return now.Store(*e, w.score, std::move(checked), proved);
                    },
                    {std::move(onSuccess), std::move(onFailure)});
                return;
            }
        }
        // An outcome not touched so far counts as success, so with no verifier, or for a match
        // already scored, the score goes straight to the backend.
        outcome = s->Store(*entry, score, std::move(outcome), replay);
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

// Tells what is already known without asking the backend; `matchId` is the attempt. False is no
// promise, since a check or the backend may still refuse the score.
bool TournamentPlatform::WillRefuse(int64_t matchId, int32_t score) {
    State* s = S();
    if (!s) return true;
    const State::Entry* entry = s->Find(matchId);
    return !entry || entry->state == MatchState::Aborted || entry->refused.count(score) > 0;
}

// Ignored in the lobby or when closed. A second call on the results screen replaces the score
// shown, and the next match clears it.
void TournamentPlatform::DisplayTournamentResultsWithScore(int32_t score) {
    State* s = S();
    if (!s || s->screen == Screen::Closed || s->screen == Screen::Lobby) return;
    s->screen = Screen::Results;
    ++s->revision;
    s->resultsScore = score;
    s->backend().ShowResults(score);
}

// Ends only a match still Playing, which includes one whose score is waiting for its answer. A
// replay verdict that comes in afterwards is turned down because of this state.
void TournamentPlatform::AbortMatch() {
    State* s = S();
    State::Entry* latest = s ? s->Latest() : nullptr;
    if (!latest || latest->state != MatchState::Playing) return;
    latest->state = MatchState::Aborted;
    latest->pending.reset();
    ++s->revision;
    s->backend().AbortMatch(latest->match);
}

void TournamentPlatform::ReturnToPlatform() {
    State* s = S();
    if (!s) return;
    s->screen = Screen::Lobby;
    ++s->revision;
    s->backend().ShowLobby();
}

// True means that a match has begun or has been asked for. In the second case the screen stays
// Lobby, and TakeAnswers starts the match or records why there is none.
bool TournamentPlatform::Play() {
    State* s = S();
    if (!s || s->screen != Screen::Lobby || s->grant) return false;
    // A server hands the match out: the lobby stays up until its answer.
    if (auto grant = s->backend().RequestMatch()) {
        s->grant = std::move(grant);
        s->grantFrame = Engine::Get().clock().frameCount;
        s->beginFailure.clear();
        s->beginRefused = false;
        ++s->revision;
        return true;
    }
    TournamentMatch match;
    // Counted up before use, so the first match of a run has id 1.
    match.id = ++s->matchesPlayed;
    match.attempt = match.id;
    // With a run seed the matches share it and differ by id; without one, each match draws its
    // own.
    match.seed = s->runSeed ? *s->runSeed : FreshSeed();
    match.gameParameters = s->gameParameters;
    s->StartMatch(std::move(match));
    return true;
}

// Works from the lobby only. A match still being asked for is not cancelled here: TakeAnswers
// hands it back when it arrives with the lobby gone.
bool TournamentPlatform::Exit() {
    State* s = S();
    if (!s || s->screen != Screen::Lobby) return false;
    s->screen = Screen::Closed;
    ++s->revision;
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
    // Lets Random repeat before the first match too, on stream 0, while local ids normally start
    // at 1. Once a match has begun its sequence is left alone, and the seed serves the next one.
    if (!s->latestId) s->random.Seed(seed.value_or(0), 0);
}

// Also lets go of a backend given through SetBackend, as the next use opens a local store.
void TournamentPlatform::SetStorePath(const std::string& path) {
    State* s = S();
    if (!s) return;
    s->storePath = path;
    s->backendPtr.reset();  // the next use opens the new store
}

// A null pointer brings back the local store on the next use.
void TournamentPlatform::SetBackend(std::shared_ptr<TournamentBackend> backend) {
    State* s = S();
    if (!s) return;
    s->backendPtr = std::move(backend);
}

// Copied into each local match as it starts, so a change leaves the running match alone. A match
// handed out by a server brings its own.
void TournamentPlatform::SetGameParameters(std::map<std::string, std::string> parameters) {
    State* s = S();
    if (!s) return;
    s->gameParameters = std::move(parameters);
}

void TournamentPlatform::SetNextMatchId(int64_t id) {
    State* s = S();
    if (!s) return;
    // Play adds one first: an `id` of 5 stores 4 here, and the next match gets 5.
    s->matchesPlayed = id - 1;
}

void TournamentPlatform::SetReplayCheck(ReplaySource source, ReplayVerifier verifier) {
    PendingReplayVerifier pending;
    // An empty verifier must stay empty. Wrapped, it would look set and throw when called. A set
    // one runs within the submission, and its verdict is ready on return.
    if (verifier)
        pending = [verifier = std::move(verifier)](const std::string& replay,
                                                   const TournamentMatch& match, int32_t score) {
            return PendingAnswer<ReplayVerdict>::Ready(verifier(replay, match, score));
        };
    SetPendingReplayCheck(std::move(source), std::move(pending));
}

void TournamentPlatform::SetPendingReplayCheck(ReplaySource source,
                                               PendingReplayVerifier verifier) {
    State* s = S();
    if (!s) return;
    // Both or neither: a verifier without a source would refuse scores for want of a replay. A
    // source alone is dropped too, so a backend that proves scores itself also needs a verifier
    // set here.
    if (!source || !verifier) source = nullptr, verifier = nullptr;
    s->replaySource = std::move(source);
    s->replayVerifier = std::move(verifier);
}

// Called from the queued notification, just before the delegate hears of the match.
void TournamentPlatform::SetMatchBeginObserver(
    std::function<void(const TournamentMatch&)> observer) {
    State* s = S();
    if (!s) return;
    s->matchBeginObserver = std::move(observer);
}

// Called by Settle as soon as a score is settled, which can be inside the submitting call and so
// ahead of that caller's callbacks.
void TournamentPlatform::SetSubmissionObserver(
    std::function<void(int32_t score, const SubmitOutcome& outcome)> observer) {
    State* s = S();
    if (!s) return;
    s->submissionObserver = std::move(observer);
}

std::optional<int32_t> TournamentPlatform::acceptedScore() {
    State* s = S();
    const State::Entry* latest = s ? s->Latest() : nullptr;
    return latest ? latest->storedScore : std::nullopt;
}

// One frame's work in a fixed order: held scores, then notifications from earlier frames, then
// later answers. A match granted in this pass is therefore announced on a later frame.
void TournamentPlatform::Pump() {
    State* s = S();
    if (!s) return;
    if (!s->heldChecks.empty()) s->SettleHeld();
    if (s->pending.empty()) return s->TakeAnswers();
    const uint64_t frame = Engine::Get().clock().frameCount;
    // Take the due ones out before delivering: a notification may queue more or pump again.
    std::vector<State::Pending> due;
    // Borrows the spare buffer. A Pump called from within a notification finds the spare empty and
    // works with a list of its own.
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
    s->TakeAnswers();
}

// Takes the awaited match first, then the awaited submissions, and runs their callbacks once the
// list is in order again.
void TournamentPlatform::State::TakeAnswers() {
    if (grant)
        if (std::optional<MatchGrant> g = Take(*grant, grantFrame)) {
            // Cleared before the answer is handled, which lets Play ask again after a refusal.
            grant.reset();
            if (!g->ok) {
                beginFailure = g->reason;
                beginRefused = g->final;
                Log::Warning("Tournament: " + g->reason);
                ++revision;
            } else if (screen == Screen::Lobby) {
                StartMatch(std::move(g->match));
            } else {
                // The backend has counted this match as handed out, so it is told that the match
                // will not be played.
                backend().AbortMatch(g->match);  // the player left the lobby meanwhile
            }
        }
    // Taken out before delivering: a failure's callback may submit again.
    std::vector<std::pair<std::vector<Waiter>, SubmitOutcome>> answered;
    // The index moves on only past an unanswered item; after an erase the next item has slid into
    // the same place.
    for (std::size_t i = 0; i < waiting.size();) {
        std::optional<SubmitOutcome> outcome = waiting[i].take(*this, waiting[i]);
        if (!outcome) {
            ++i;
            continue;
        }
        answered.emplace_back(std::move(waiting[i].waiters), std::move(*outcome));
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (auto& [waiters, outcome] : answered)
        for (Waiter& w : waiters) {
            if (outcome.ok) {
                if (w.onSuccess) w.onSuccess();
            } else if (w.onFailure) {
                w.onFailure(outcome.reason);
            }
        }
}

TournamentPlatform::Screen TournamentPlatform::screen() {
    State* s = S();
    return s ? s->screen : Screen::Closed;
}

// Still gives the latest match after it has been scored or aborted, until another begins.
std::optional<TournamentMatch> TournamentPlatform::currentMatch() {
    State* s = S();
    const State::Entry* latest = s ? s->Latest() : nullptr;
    return latest ? std::optional<TournamentMatch>(latest->match) : std::nullopt;
}

// Stays Playing while a submitted score awaits its answer, and changes once the score is accepted
// or the match aborted.
std::optional<MatchState> TournamentPlatform::matchState() {
    State* s = S();
    const State::Entry* latest = s ? s->Latest() : nullptr;
    return latest ? std::optional<MatchState>(latest->state) : std::nullopt;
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

// Lists the scores still pending in this run first, highest attempt first, and fills up from the
// backend. With a count of 3, pending Z and A, and a backend list of A, B, C, the result is Z, A,
// B.
std::vector<MatchEntry> TournamentPlatform::RecentMatches(int count) {
    std::vector<MatchEntry> out;
    State* s = S();
    if (!s || count <= 0) return out;
    for (auto it = s->entries.rbegin(); it != s->entries.rend(); ++it)
        if (const auto& p = it->second.pending; p && static_cast<int>(out.size()) < count)
            out.push_back({p->matchId, ScoreState::Pending, p->score, p->reason, 0});
    // A backend that lists matches still playing lists the pending ones too: shown once.
    for (MatchEntry& e : s->backend().RecentMatches(count)) {
        const State::Entry* mine = s->Find(e.matchId);
        if (static_cast<int>(out.size()) < count && !(mine && mine->pending))
            out.push_back(std::move(e));
    }
    return out;
}

// The order of the tests decides what is shown: an accepted score hides later tries, and a pending
// one hides an earlier refusal. Empty while nothing has been answered or is waiting.
std::optional<MatchEntry> TournamentPlatform::LatestScore() {
    State* s = S();
    const State::Entry* latest = s ? s->Latest() : nullptr;
    if (!latest) return std::nullopt;
    const int64_t id = latest->match.id;
    if (latest->storedScore)
        return MatchEntry{id, ScoreState::Accepted, *latest->storedScore, {}, 0};
    if (latest->state == MatchState::Aborted) return MatchEntry{id, ScoreState::Aborted, 0, {}, 0};
    if (latest->pending)
        return MatchEntry{id, ScoreState::Pending, latest->pending->score, latest->pending->reason,
                          0};
    if (latest->lastRefusal)
        return MatchEntry{id, ScoreState::Refused, latest->lastRefusal->first,
                          latest->lastRefusal->second, 0};
    return std::nullopt;
}

std::vector<LeaderboardRow> TournamentPlatform::Leaderboard(int count) {
    State* s = S();
    return s ? s->backend().Leaderboard(count) : std::vector<LeaderboardRow>{};
}

// A default Standing until the latest match has an accepted score; a pending one does not count.
Standing TournamentPlatform::CurrentStanding() {
    State* s = S();
    const State::Entry* latest = s ? s->Latest() : nullptr;
    if (!latest || !latest->storedScore) return {};
    return s->backend().StandingOf(*latest->storedScore);
}

Standing TournamentPlatform::StandingOf(int32_t score) {
    State* s = S();
    return s ? s->backend().StandingOf(score) : Standing{};
}

// At most one per match, in order of attempt, including those whose answer is still awaited.
std::vector<PendingScore> TournamentPlatform::PendingScores() {
    std::vector<PendingScore> out;
    State* s = S();
    if (!s) return out;
    for (const auto& [id, entry] : s->entries)
        if (entry.pending) out.push_back(*entry.pending);
    return out;
}

// Reads backendPtr directly, since backend() would open the store just because someone polls for
// changes.
uint64_t TournamentPlatform::revision() {
    State* s = S();
    // The backend's own changes count too: a server's answers arrive between frames.
    return s ? s->revision + (s->backendPtr ? s->backendPtr->revision() : 0) : 0;
}

std::optional<TournamentInfo> TournamentPlatform::Tournament() {
    State* s = S();
    return s ? s->backend().Tournament() : std::nullopt;
}

std::vector<LeaderboardRow> TournamentPlatform::LeaderboardAround(int places) {
    State* s = S();
    return s ? s->backend().LeaderboardAround(places) : std::vector<LeaderboardRow>{};
}

// An ask in progress comes before the last failure, and that before the backend's own text.
std::string TournamentPlatform::status() {
    State* s = S();
    if (!s) return {};
    if (s->grant) return "Starting a match...";
    if (!s->beginFailure.empty()) return s->beginFailure;
    return s->backend().status();
}

// Gives a reason only when asking again cannot help. A failure that may pass shows in status()
// alone.
std::optional<std::string> TournamentPlatform::PlayRefusal() {
    State* s = S();
    if (!s || !s->beginRefused || s->grant) return std::nullopt;
    return s->beginFailure;
}

void TournamentPlatform::Configure(RunConfig config) {
    SetRunSeed(config.seed);
    // A given backend wins, and the store path is then not used.
    if (config.backend)
        SetBackend(std::move(config.backend));
    else
        SetStorePath(config.storePath);
    SetPendingReplayCheck(std::move(config.replaySource), std::move(config.replayVerifier));
    SetAnswerDueAfter(config.answerDueAfter);
}

// Take reads this on each pass, so a change also moves the due frame of answers already awaited.
// Zero makes the next pass wait for them.
void TournamentPlatform::SetAnswerDueAfter(std::optional<uint64_t> frames) {
    State* s = S();
    if (!s) return;
    s->answerDueAfter = frames;
}

// Counts the queued notifications only, not the submissions or the match still awaiting an answer.
int TournamentPlatform::pendingNotifications() {
    State* s = S();
    return s ? static_cast<int>(s->pending.size()) : 0;
}

}  // namespace hexpeg::platform
