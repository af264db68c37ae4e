#include "app/ReplayPlayer.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "app/Autoplay.h"
#include "app/ReplayRecorder.h"
#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/app/System.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics2D.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "scenes/ReplayTag.h"
#include "scenes/Scenes.h"

namespace hexpeg {

using namespace platform;

namespace {
// Frames run past a replay's end, without input, before a match that will not end is given up.
constexpr uint64_t kOvertimeFrames = 60 * 120;
// How the platform words a check's refusal, and a server its final one.
constexpr std::string_view kRefusedPrefix = "score refused: ";

void ApplySettings(const std::map<std::string, int>& values) {
    SettingsStore& store = Settings::Store();
    const auto old = store.values();
    for (const auto& [key, value] : old)
        if (!values.count(key)) store.DeleteKey(key);
    for (const auto& [key, value] : values)
        store.SetInt(key, value);
}

/// The platform's answers to the recorded submissions, in order: the next one is the answer
/// to the coming submission (the platform tells each submission's answer once).
struct RecordedAnswers {
    const std::vector<ReplayAnswer>& answers;
    std::size_t told = 0;
    const ReplayAnswer* Next() const { return told < answers.size() ? &answers[told] : nullptr; }
};

bool IsRefusal(const ReplayAnswer& a) {
    return !a.ok && a.reason.rfind(kRefusedPrefix, 0) == 0;
}

/// Answers the recorded run got on a later frame, given on that frame again: a check's
/// verdict, or a server's answer to a submission.
template <class T>
class DueAnswers {
public:
    /// The answer due on `due` (nothing: at once), asked on frame `now`.
    std::shared_ptr<PendingAnswer<T>> At(std::optional<uint64_t> due, uint64_t now, T value) {
        if (!due || *due <= now) return PendingAnswer<T>::Ready(std::move(value));
        due_.push_back({*due, std::move(value), std::make_shared<PendingAnswer<T>>()});
        return due_.back().answer;
    }
    /// Gives the answers due by `frame`.
    void Frame(uint64_t frame) {
        std::erase_if(due_, [&](Due& d) {
            if (d.frame > frame) return false;
            d.answer->Complete(d.value);
            return true;
        });
    }

private:
    struct Due {
        uint64_t frame;
        T value;
        std::shared_ptr<PendingAnswer<T>> answer;
    };
    std::vector<Due> due_;
};

/// The local platform, except that submissions get the answers the recorded run got (a store
/// that was locked then is locked again here). A server's match is answered as the server
/// answered it: later, on the frame the recorded run was told.
class AnsweringBackend final : public TournamentBackend {
public:
    AnsweringBackend(const RecordedAnswers& answers, bool provedElsewhere, const std::size_t& next)
        : answers_(answers), provedElsewhere_(provedElsewhere), next_(next) {}

    bool ChecksReplays() const override { return provedElsewhere_; }
    std::shared_ptr<PendingAnswer<SubmitOutcome>> SubmitLater(const TournamentMatch& match,
                                                              int32_t score,
                                                              const std::string&) override {
        const ReplayAnswer* a = answers_.Next();
        const uint64_t now = next_ ? next_ - 1 : 0;
        // Told on the frame it was asked: taken at once, as the recorded run took it.
        if (!a || !a->frame || *a->frame <= now) return nullptr;
        const SubmitOutcome outcome = a->ok ? local_.SubmitScore(match, score)
                                            : SubmitOutcome{false, a->reason, IsRefusal(*a)};
        return due_.At(a->frame, now, outcome);
    }
    void Frame(uint64_t frame) { due_.Frame(frame); }

    void ShowLobby() override { local_.ShowLobby(); }
    void Close() override { local_.Close(); }
    void SetLobbyMusic(const std::string& fileName) override { local_.SetLobbyMusic(fileName); }
    void BeginMatch(const TournamentMatch& match) override { local_.BeginMatch(match); }
    SubmitOutcome SubmitScore(const TournamentMatch& match, int32_t score) override {
        if (const ReplayAnswer* a = answers_.Next(); a && !a->ok) return {false, a->reason};
        return local_.SubmitScore(match, score);
    }
    void AbortMatch(const TournamentMatch& match) override { local_.AbortMatch(match); }
    void ShowResults(int32_t score) override { local_.ShowResults(score); }
    std::optional<int32_t> BestScore() override { return local_.BestScore(); }
    std::vector<ScoreRecord> RecentScores(int count) override { return local_.RecentScores(count); }
    Standing StandingOf(int32_t score) override { return local_.StandingOf(score); }

private:
    LocalTournamentBackend local_{":memory:"};
    const RecordedAnswers& answers_;
    const bool provedElsewhere_;
    const std::size_t& next_;  // the replay frame the coming engine frame plays
    DueAnswers<SubmitOutcome> due_;
};

/// The recorded run's replay check: the verdict its answer shows, given on the frame the
/// recorded run got it (a check that answered later holds the submission just as long).
class AnsweringCheck {
public:
    explicit AnsweringCheck(const RecordedAnswers& answers) : answers_(answers) {}

    TournamentPlatform::PendingVerdict Verdict(uint64_t frame) {
        const ReplayAnswer* a = answers_.Next();
        return due_.At(a ? a->frame : std::nullopt, frame, a ? VerdictOf(*a) : ReplayVerdict{});
    }
    /// Gives the verdicts due by `frame`.
    void Frame(uint64_t frame) { due_.Frame(frame); }

private:
    // The platform words a check's refusal or postponement so; anything else came from the
    // store, after a check that passed.
    static ReplayVerdict VerdictOf(const ReplayAnswer& a) {
        static const std::string kUnchecked = "score not checked yet: ";
        if (a.ok) return {};
        if (IsRefusal(a)) return ReplayVerdict::Refuse(a.reason.substr(kRefusedPrefix.size()));
        if (a.reason.rfind(kUnchecked, 0) == 0)
            return ReplayVerdict::Unchecked(a.reason.substr(kUnchecked.size()));
        return {};
    }
    const RecordedAnswers& answers_;
    DueAnswers<ReplayVerdict> due_;
};

std::string Shown(const nlohmann::json& v) {
    return v.is_null() ? std::string("nothing") : v.dump();
}
}  // namespace

std::string ReplayPlayer::RefusalOf(const Replay& replay) {
    const std::string build = System::VersionString();
    if (replay.build != build)
        return "the replay was made by build " + replay.build + " and this is build " + build +
               "; only the build that made it can judge it";
    const std::string values = GameValuesHash();
    if (replay.values != values)
        return "the replay was made with other game values (" + replay.values + ", these are " +
               values + "): content/values or content/boards changed";
    return {};
}

std::string ReplayPlayer::FirstDifference(const nlohmann::json& recorded,
                                          const nlohmann::json& replayed) {
    if (!recorded.is_object() || !replayed.is_object())
        return recorded == replayed ? std::string() : std::string("summary");
    std::set<std::string> keys;
    for (auto it = recorded.begin(); it != recorded.end(); ++it)
        keys.insert(it.key());
    for (auto it = replayed.begin(); it != replayed.end(); ++it)
        keys.insert(it.key());
    for (const std::string& key : keys) {
        const auto a = recorded.find(key);
        const auto b = replayed.find(key);
        if (a == recorded.end() || b == replayed.end() || *a != *b) return key;
    }
    return {};
}

ReplayOutcome ReplayPlayer::Run(const Replay& r, Options options) {
    ReplayOutcome out = RunOnce(r, options);
    if (out.verdict != ReplayOutcome::Verdict::Differs || options.digestEvery <= 1) return out;
    // The frames between two compared ones are looked at only now, to name the first.
    options.digestEvery = 1;
    return RunOnce(r, options);
}

ReplayOutcome ReplayPlayer::RunOnce(const Replay& r, const Options& options) {
    ReplayOutcome out;
    out.message = RefusalOf(r);
    if (!out.message.empty()) return out;

    ApplicationOptions ao;
    ao.headless = !options.watch;
    ao.noRender = !options.watch;
    ao.noAudio = !options.watch;
    ao.width = r.screenWidth;
    ao.height = r.screenHeight;
    ao.settingsPath = ":memory:";
    Application app(ao);
    ApplySettings(r.settings);  // Home sees what the player's Home saw
    RecordedAnswers answers{r.answers};
    AnsweringCheck check(answers);
    std::size_t next = 0;  // the replay frame the coming engine frame plays
    // A server's match: the server proved its score, and told the answers when it did.
    const bool provedElsewhere = r.parameters.count(kProvedByParameter) > 0;
    const auto backend = std::make_shared<AnsweringBackend>(answers, provedElsewhere, next);
    TournamentPlatform::SetBackend(backend);
    TournamentPlatform::SetRunSeed(r.seed);
    TournamentPlatform::SetNextMatchId(r.matchId);
    TournamentPlatform::SetGameParameters(r.parameters);
    RegisterScenes();
    if (!SceneManager::LoadScene("Home")) {
        out.message = "the Home scene cannot be built";
        return out;
    }
    if (options.watch) ShowReplayTag();

    const bool summarised = !r.summary.is_null();
    const uint64_t lastFrame = summarised ? r.summaryFrame : r.submissionFrame;
    bool begun = false;
    uint64_t overtime = 0;
    bool agreed = false;
    bool stopped = false;  // by the viewer
    std::optional<uint64_t> summaryAt;
    // The replay frame now running (next has moved on to the coming one).
    // A server's match sends the replay with its score: the one re-run here.
    const std::string self = provedElsewhere ? WriteReplay(r) : std::string();
    TournamentPlatform::SetPendingReplayCheck(
        [&self](int32_t) { return std::optional<std::string>(self); },
        [&](const std::string&, const TournamentMatch&, int32_t) {
            return check.Verdict(next ? next - 1 : 0);
        });

    TournamentPlatform::SetMatchBeginObserver([&](const TournamentMatch&) {
        Random::SetSeed(r.randomSeed);
        ApplySettings(r.settings);
        // What earlier matches of the recorded run left set, this run has not set yet.
        if (r.physicsScriptMode) Physics2D::SetScriptMode();
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b)
                if (Physics2D::Collides(a, b) != ((r.layers[a] >> b & 1u) != 0))
                    Physics2D::IgnoreLayerCollision(a, b, !(r.layers[a] >> b & 1u));
    });
    // The lobby's Play in one frame means the match begins in the next: from there on the
    // frames are the replay's.
    app.SetFrameDeltaSource([&](uint64_t) {
        if (!begun && TournamentPlatform::screen() == TournamentPlatform::Screen::Match)
            begun = true;
        return begun && next < r.frames.size() ? r.frames[next].delta : Application::kHeadlessDelta;
    });
    app.SetInputFilter([&](uint64_t, double, FrameInput& input) {
        // Watching, the viewer's close button (or SIGTERM) ends the replay at once.
        if (std::find(input.appEvents.begin(), input.appEvents.end(), AppEvent::CloseRequested) !=
            input.appEvents.end()) {
            stopped = true;
            app.Quit();
        }
        if (!begun) return;
        input.Clear();
        if (next >= r.frames.size()) {
            if (++overtime > kOvertimeFrames) app.Quit();
            return;
        }
        const ReplayFrame& f = r.frames[next];
        check.Frame(next);
        backend->Frame(next);
        if (next == 0) {
            Clock& clock = app.engine().clock();
            clock.time = r.clock.time;
            clock.unscaledTime = r.clock.unscaledTime;
            clock.fixedAccumulator = r.clock.fixedAccumulator;
            clock.timeScale = r.clock.timeScale;
            clock.fixedDeltaTime = r.clock.fixedDeltaTime;
            clock.deltaTime = static_cast<float>(std::clamp(f.delta, 0.0, Clock::kMaxRealDelta) *
                                                 r.clock.timeScale);
            Input::S().touches.clear();
            for (const ReplayTouch& t : r.lead)
                Input::S().touches.push_back({t.finger, t.phase, t.position, t.delta});
        }
        // The first frame begins on the recorded player's Home and lobby, which the bot's are
        // not, and the match scene replaces them as it ends; every later frame must agree,
        // whatever the digests of the others say.
        const bool compared = options.watch || options.digestEvery <= 1 ||
                              next % options.digestEvery == 0 || next + 1 == r.frames.size() ||
                              next == lastFrame || !f.touches.empty() || !f.keys.empty() ||
                              !f.appEvents.empty() || f.resize;
        if (next > 0 && compared) {
            if (FrameDigest(f) != f.state) {
                if (!out.divergedAt) out.divergedAt = next;
            } else {
                agreed = true;
            }
        }
        input.pointers = PointersOf(f.touches);
        input.keys = f.keys;
        input.appEvents = f.appEvents;
        input.resize = f.resize;
        // The viewer's window follows the recorded one, so it shows what the player saw.
        if (f.resize && options.watch) app.ResizeWindow(f.resize->width, f.resize->height);
        if (!summarised && next == lastFrame) app.Quit();
        ++next;
    });
    // The score the re-run asks the platform to take, whatever the answer.
    TournamentPlatform::SetSubmissionObserver([&](int32_t score, const SubmitOutcome&) {
        out.submitted = score;
        ++answers.told;
    });
    RunAutoplay(app, {.seed = r.seed, .summaries = [&](const nlohmann::json& line) {
                          out.summary = line;
                          summaryAt = next ? next - 1 : 0;
                      }});
    TournamentPlatform::SetMatchBeginObserver(nullptr);
    app.SetInputFilter(nullptr);
    app.SetFrameDeltaSource(nullptr);
    TournamentPlatform::SetSubmissionObserver(nullptr);
    TournamentPlatform::SetReplayCheck(nullptr, nullptr);

    if (stopped) {
        out.message = "stopped by the viewer before the replay's end";
        return out;
    }
    std::string why;
    if (!begun) {
        why = "the replayed run never reached the match";
    } else if (summarised) {
        if (out.summary.is_null()) {
            why = "the replayed match made no summary (the recorded one came at frame " +
                  std::to_string(r.summaryFrame) + ")";
        } else if (const std::string key = FirstDifference(r.summary, out.summary); !key.empty()) {
            why = "key \"" + key + "\": recorded " + Shown(r.summary.value(key, nlohmann::json())) +
                  ", replayed " + Shown(out.summary.value(key, nlohmann::json()));
        } else if (summaryAt && *summaryAt != r.summaryFrame) {
            why = "the summary came at frame " + std::to_string(*summaryAt) +
                  ", recorded at frame " + std::to_string(r.summaryFrame);
        }
    }
    if (why.empty() && r.submittedScore) {
        if (!out.submitted)
            why = "submitted score: recorded " + std::to_string(*r.submittedScore) +
                  ", the replayed match submitted none";
        else if (*out.submitted != *r.submittedScore)
            why = "submitted score: recorded " + std::to_string(*r.submittedScore) + ", replayed " +
                  std::to_string(*out.submitted);
    }
    if (why.empty() && out.divergedAt) {
        // Same result by another road is still not the recorded match.
        why = "frame " + std::to_string(*out.divergedAt) +
              ": its digest (its starting state and its input) differs from the recording, "
              "though the summary came out the same";
        out.verdict = ReplayOutcome::Verdict::Differs;
        out.message = why;
        return out;
    }
    if (why.empty()) {
        out.verdict = ReplayOutcome::Verdict::Reproduced;
        out.message.clear();
        return out;
    }
    out.verdict = ReplayOutcome::Verdict::Differs;
    if (out.divergedAt)
        why += "; the match first went differently at frame " + std::to_string(*out.divergedAt);
    else if (agreed)
        why += "; every frame's digest matched the recording, so its result was altered";
    out.message = why;
    return out;
}

}  // namespace hexpeg
