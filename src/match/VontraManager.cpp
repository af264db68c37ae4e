/*
 * Carries a match's final score to the tournament platform and keeps trying until it is stored or
 * refused for good. TryToSubmitScore records the score in submissions_ and Submit sends it; the
 * answer reaches OnSuccess, which drops the entry, or OnFailure, which drops it or starts
 * RetrySubmit, which goes back through Submit. Entries are found by match id at each step, so no
 * pointer into the vector is held across frames. Scene loading, launching and aborting are thin
 * calls to the platform.
 */
#include "match/VontraManager.h"

#include <memory>

#include "hud/ResultsManager.h"
#include "match/GameController.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

using namespace platform;

namespace {
// Read once per match, at its first try: the results screen is gone by the later ones.
int FinalScore() {
    ResultsManager* results = ResultsManager::Instance();
    return results ? results->GetFinalScore() : 0;
}
}  // namespace

void VontraManager::Awake() {
    SceneManager::DontDestroyOnLoad(entity());
}

void VontraManager::LaunchVontra() {
    TournamentPlatform::SetLobbyMusic("bgMusic.ogg");
    TournamentPlatform::Launch(std::make_shared<GameController>());
}

void VontraManager::LoadAsyncScene(const std::string& sceneName) {
    StartRoutine(LoadAsyncSceneRoutine(sceneName));
}

void VontraManager::UnloadAsyncScene(const std::string& sceneName) {
    StartRoutine(UnloadAsyncSceneRoutine(sceneName));
}

// The name is taken by value: the coroutine keeps its own copy, while a reference could dangle
// once the caller returns.
Routine VontraManager::LoadAsyncSceneRoutine(std::string sceneName) {
    const auto load = SceneManager::LoadSceneAsync(sceneName);
    Log::Info("Start Scene Load");
    while (!load->isDone())
        co_await NextFrame{};
    Log::Info("Finish Scene Load");
}

Routine VontraManager::UnloadAsyncSceneRoutine(std::string sceneName) {
    SceneManager::UnloadSceneAsync(sceneName);
    co_await NextFrame{};
}

void VontraManager::TryToSubmitScore() {
    const auto match = TournamentPlatform::currentMatch();
    // Without a current match the id is 0, so such scores share one entry.
    const int64_t matchId = match ? match->attempt : 0;
    Submission submission{matchId, FinalScore()};
    // A repeated call for the same match overwrites its entry, which also resets failed to false.
    if (Submission* same = Find(matchId))
        *same = submission;
    else
        submissions_.push_back(submission);
    Submit(submission);
}

void VontraManager::Submit(const Submission& submission) {
    Log::Info("SUBMITTING: " + std::to_string(submission.score));
    Ref<VontraManager> self(this);
    // Copied for the callbacks, which outlive the submission reference.
    const int64_t matchId = submission.matchId;
    TournamentPlatform::SubmitScoreFor(
        matchId, submission.score,
        [self, matchId] {
            if (self) self->OnSuccess(matchId);
        },
        [self, matchId](std::string reason) {
            if (self) self->OnFailure(matchId, reason);
        });
}

VontraManager::Submission* VontraManager::Find(int64_t matchId) {
    for (Submission& s : submissions_)
        if (s.matchId == matchId) return &s;
    return nullptr;
}

void VontraManager::OnSuccess(int64_t matchId) {
    Log::Info("Success");
    std::erase_if(submissions_, [&](const Submission& s) { return s.matchId == matchId; });
}

void VontraManager::OnFailure(int64_t matchId, const std::string& reason) {
    Log::Warning("Fail: " + reason);
    Submission* submission = Find(matchId);
    if (!submission) return;
    // Flag and score are copied out before erase_if can invalidate the pointer. For a score of 500
    // failing twice, first is true, then false: two retries, one results view.
    const bool first = !submission->failed;
    submission->failed = true;
    const int32_t score = submission->score;
    if (TournamentPlatform::WillRefuse(matchId, score))
        std::erase_if(submissions_, [&](const Submission& s) { return s.matchId == matchId; });
    else
        StartRoutine(RetrySubmit(matchId));
    // Once per score: a lasting failure must not keep covering the lobby or Home.
    if (first) TournamentPlatform::DisplayTournamentResultsWithScore(score);
}

Routine VontraManager::RetrySubmit(int64_t matchId) {
    co_await WaitForSecondsRealtime{0.5f};
    // Looked up again after the wait; an entry removed meanwhile ends the retries.
    if (const Submission* submission = Find(matchId)) Submit(*submission);
}

void VontraManager::AbortMatch() {
    Log::Info("ABORT");
    TournamentPlatform::AbortMatch();
}

}  // namespace hexpeg
