// Replays: a recorded match re-runs to the same summary from its file alone; any edit to its
// result or its input is named; replays of another build or other values are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/Autoplay.h"
#include "app/Replay.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayVerifier.h"
#include "match/GameManager.h"
#include "platform/core/SceneManager.h"
#include "platform/input/PointerQueue.h"
#include "platform/render/Camera.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/Pcg32.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ReplayTag.h"
#include "scenes/Scenes.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

struct Recorded {
    Replay replay;           // as summarised
    std::string submission;  // the replay the platform was handed with the score
    int32_t submittedScore = 0;
};

// The local platform whose store turns down the first submission, as a locked file does.
class LockedOnceBackend final : public TournamentBackend {
public:
    void ShowLobby() override { local_.ShowLobby(); }
    void Close() override { local_.Close(); }
    void SetLobbyMusic(const std::string& fileName) override { local_.SetLobbyMusic(fileName); }
    void BeginMatch(const TournamentMatch& match) override { local_.BeginMatch(match); }
    SubmitOutcome SubmitScore(const TournamentMatch& match, int32_t score) override {
        if (!refused_) return refused_ = true, SubmitOutcome{false, "database is locked"};
        return local_.SubmitScore(match, score);
    }
    void AbortMatch(const TournamentMatch& match) override { local_.AbortMatch(match); }
    void ShowResults(int32_t score) override { local_.ShowResults(score); }
    std::optional<int32_t> BestScore() override { return local_.BestScore(); }
    std::vector<ScoreRecord> RecentScores(int count) override { return local_.RecentScores(count); }
    Standing StandingOf(int32_t score) override { return local_.StandingOf(score); }

private:
    LocalTournamentBackend local_{":memory:"};
    bool refused_ = false;
};

// What a player adds to the bot's input in a frame, before it is recorded.
using ExtraInput = std::function<void(uint64_t frame, FrameInput& input)>;

// One autoplay match with the window's uneven frame times, recorded as main records it.
Recorded RecordMatch(uint64_t seed, bool lockedOnce = false, ExtraInput extra = {}) {
    Recorded out;
    test::TestApp t;
    if (lockedOnce) TournamentPlatform::SetBackend(std::make_shared<LockedOnceBackend>());
    auto frames = std::make_shared<Pcg32>(seed, 77);
    t.app().SetFrameDeltaSource([frames](uint64_t) {
        return 1.0 / 120.0 + (1.0 / 20.0 - 1.0 / 120.0) * frames->Bounded(1000) / 1000.0;
    });
    ReplayRecorder recorder(t.app(), "");
    recorder.SetAutoplay(true);
    if (extra) {
        Application::InputFilter record = t.app().inputFilter();
        t.app().SetInputFilter([extra, record](uint64_t frame, double delta, FrameInput& input) {
            extra(frame, input);
            record(frame, delta, input);
        });
    }
    TournamentPlatform::SetReplayCheck(
        [&](int32_t score) { return recorder.Submitted(score); },
        [&](const std::string& text, const TournamentMatch&, int32_t score) {
            out.submission = text;
            out.submittedScore = score;
            return ReplayVerdict{};
        });
    TournamentPlatform::SetRunSeed(seed);
    RegisterScenes();
    SceneManager::LoadScene("Home");
    testing::internal::CaptureStdout();
    EXPECT_EQ(
        RunAutoplay(
            t.app(),
            {.seed = seed,
             .summaries = [&](const nlohmann::json& line) { recorder.MatchSummarised(line); }}),
        0);
    testing::internal::GetCapturedStdout();
    out.replay = recorder.replay();
    return out;
}

ReplayOutcome Play(const Replay& replay) {
    testing::internal::CaptureStdout();
    ReplayOutcome outcome = ReplayPlayer::Run(replay, {});
    testing::internal::GetCapturedStdout();
    return outcome;
}

const Recorded& Match5() {
    static const Recorded recorded = RecordMatch(5);
    return recorded;
}

// The compact form and the JSON form hold the same replay, to the bit: each reads back to
// what the other writes, and both re-run to the recorded summary.
TEST(ReplayTest, RecordedMatchReproducesFromEitherFormAlone) {
    const Recorded& rec = Match5();
    ASSERT_FALSE(rec.replay.summary.is_null());
    ASSERT_FALSE(rec.submission.empty()) << "the score went to the platform with its replay";
    ASSERT_TRUE(IsCompactReplay(rec.submission));
    const std::string compact = WriteReplay(rec.replay), text = WriteReplayJson(rec.replay);
    std::string error;
    const auto fromCompact = ReadReplay(compact, error);
    ASSERT_TRUE(fromCompact) << error;
    const auto fromJson = ReadReplay(text, error);
    ASSERT_TRUE(fromJson) << error;
    EXPECT_EQ(fromCompact->version, Replay::kCompactVersion);
    EXPECT_EQ(fromJson->version, Replay::kJsonVersion);
    EXPECT_EQ(WriteReplayJson(*fromCompact), text);
    EXPECT_EQ(WriteReplay(*fromJson), compact);
    for (const Replay* read : {&*fromCompact, &*fromJson}) {
        const ReplayOutcome outcome = Play(*read);
        EXPECT_EQ(outcome.verdict, ReplayOutcome::Verdict::Reproduced) << outcome.message;
        EXPECT_EQ(outcome.summary, rec.replay.summary);
        EXPECT_EQ(outcome.submitted, rec.replay.summary["final"].get<int32_t>());
    }
}

// The platform's answers are part of the match: a first submission that failed (and the
// results view and retry it brought) fails again in the re-run.
TEST(ReplayTest, AMatchWhoseFirstSubmissionFailedReproduces) {
    const Recorded rec = RecordMatch(6, true);
    ASSERT_FALSE(rec.replay.answers.empty());
    EXPECT_FALSE(rec.replay.answers[0].ok);
    const ReplayOutcome outcome = Play(rec.replay);
    EXPECT_EQ(outcome.verdict, ReplayOutcome::Verdict::Reproduced) << outcome.message;
    EXPECT_EQ(outcome.summary, rec.replay.summary);
}

TEST(ReplayTest, EditsAreNamedAndForeignReplaysRefused) {
    const Recorded& rec = Match5();
    // A tap of the match that fired a ball (a touch lifted where it went down, not an aiming
    // drag): a later frame begins a touch the match saw.
    const auto isTap = [&](std::size_t at) {
        for (std::size_t i = at + 1; i < at + 6 && i < rec.replay.frames.size(); ++i)
            for (const ReplayTouch& t : rec.replay.frames[i].touches) {
                if (t.phase == TouchPhase::Moved) return false;
                if (t.phase == TouchPhase::Ended) return true;
            }
        return false;
    };
    // And the first aiming drag after it, whose frame time moves the cannon.
    std::size_t tap = 0, drag = 0;
    for (std::size_t i = rec.replay.frames.size() / 4; i < rec.replay.frames.size() && !drag; ++i)
        for (const ReplayTouch& t : rec.replay.frames[i].touches)
            if (t.phase == TouchPhase::Began) {
                if (!tap && isTap(i)) tap = i;
                if (tap && i > tap && !isTap(i)) drag = i;
            }
    ASSERT_GT(tap, 0u);
    ASSERT_GT(drag, 0u);

    const std::string at = "at frame " + std::to_string(tap);
    const struct {
        const char* name;
        void (*edit)(Replay&, std::size_t tap, std::size_t drag);
        ReplayOutcome::Verdict verdict;
        std::string says;
    } cases[] = {
        {"score",
         [](Replay& r, std::size_t, std::size_t) {
             r.summary["final"] = r.summary["final"].get<int>() + 100;
         },
         ReplayOutcome::Verdict::Differs, "key \"final\""},
        {"input",
         [](Replay& r, std::size_t at, std::size_t) {
             for (std::size_t i = at; i < at + 6 && i < r.frames.size(); ++i)
                 r.frames[i].touches.clear();  // a shot never fired
         },
         ReplayOutcome::Verdict::Differs, "the match first went differently " + at},
        // The frame whose input changed is the one named, whether its touch or its time (a
        // time alone may leave the summary as it was: then its digest names it).
        {"frame time", [](Replay& r, std::size_t, std::size_t at) { r.frames[at].delta = 0.05; },
         ReplayOutcome::Verdict::Differs, "frame " + std::to_string(drag)},
        // The back key mid-aim pauses the match there.
        {"key", [](Replay& r, std::size_t, std::size_t at) { r.frames[at].keys = {Key::Escape}; },
         ReplayOutcome::Verdict::Differs, "frame " + std::to_string(drag)},
        // Digests are checked frame by frame: none can be switched off by the others.
        {"every digest zero",
         [](Replay& r, std::size_t, std::size_t) {
             for (ReplayFrame& f : r.frames)
                 f.state = 0;
         },
         ReplayOutcome::Verdict::Differs,
         "frame 1: its digest (its starting state and its input) differs from the recording"},
        {"one digest", [](Replay& r, std::size_t at, std::size_t) { r.frames[at].state ^= 1; },
         ReplayOutcome::Verdict::Differs, "frame " + std::to_string(tap) + ": its digest"},
        {"build", [](Replay& r, std::size_t, std::size_t) { r.build = "0.0.1+other"; },
         ReplayOutcome::Verdict::Refused, "made by build 0.0.1+other"},
        {"values", [](Replay& r, std::size_t, std::size_t) { r.values = "0123456789abcdef"; },
         ReplayOutcome::Verdict::Refused, "other game values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replay edited = rec.replay;
        c.edit(edited, tap, drag);
        // Edited as a cheat would: unpacked, changed and packed again.
        std::string error;
        const auto packed = ReadReplay(WriteReplay(edited), error);
        ASSERT_TRUE(packed) << error;
        const ReplayOutcome outcome = Play(*packed);
        EXPECT_EQ(outcome.verdict, c.verdict) << outcome.message;
        EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
    }
}

// What the platform checks: a second process re-runs the submitted replay.
TEST(ReplayTest, VerifierInItsOwnProcessAcceptsTheTrueScoreOnly) {
    const Recorded& rec = Match5();
    const std::filesystem::path exe =
        std::filesystem::path(ReplayVerifier::SelfExecutable()).parent_path().parent_path() /
        "hexpeg";
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    const ReplayVerifier verifier(exe.string());
    std::string error;
    EXPECT_EQ(verifier.Verify(rec.submission, rec.submittedScore), "");
    const auto submitted = ReadReplay(rec.submission, error);
    ASSERT_TRUE(submitted) << error;
    EXPECT_EQ(verifier.Verify(WriteReplayJson(*submitted), rec.submittedScore), "");

    auto inflated = ReadReplay(rec.submission, error);
    ASSERT_TRUE(inflated) << error;
    inflated->submittedScore = rec.submittedScore + 500;
    const std::string why = verifier.Verify(WriteReplay(*inflated), rec.submittedScore + 500);
    EXPECT_EQ(why.rfind("submitted score: recorded " + std::to_string(rec.submittedScore + 500) +
                            ", replayed " + std::to_string(rec.submittedScore) + ";",
                        0),
              0u)
        << why;
    EXPECT_EQ(
        verifier.Verify(rec.submission, rec.submittedScore + 1),
        "the replay does not record a submission of " + std::to_string(rec.submittedScore + 1));
    EXPECT_NE(verifier.Verify("{", 1).find("the replay is unreadable"), std::string::npos);
}

TEST(ReplayTest, ReaderNamesTheFieldAtFault) {
    const Recorded& rec = Match5();
    const nlohmann::json good = nlohmann::json::parse(WriteReplayJson(rec.replay));
    const struct {
        const char* says;
        void (*edit)(nlohmann::json&);
    } cases[] = {
        {"format: 'x' is not a replay", [](nlohmann::json& j) { j["format"] = "x"; }},
        {"version: 2 is not read by this build (its JSON replays are version 1)",
         [](nlohmann::json& j) { j["version"] = 2; }},
        {"platform.seed: missing", [](nlohmann::json& j) { j["platform"].erase("seed"); }},
        {"platform.match: must be at least 1",
         [](nlohmann::json& j) { j["platform"]["match"] = 0; }},
        {"random: must not be 0", [](nlohmann::json& j) { j["random"] = 0; }},
        {"screen: must be from 64x64 to 16384x16384",
         [](nlohmann::json& j) {
             j["screen"] = {1, 1};
         }},
        {"settings.SoundOn: must be a whole number",
         [](nlohmann::json& j) { j["settings"]["SoundOn"] = "on"; }},
        {"answers[0]: its frame is past the last frame",
         [](nlohmann::json& j) {
             j["answers"] = {{true, "", 1u << 30}};
         }},
        {"frames: must be a non-empty list",
         [](nlohmann::json& j) { j["frames"] = nlohmann::json::array(); }},
        {"frames[3][0]: must be from 0 to 60 (is -1.0)",
         [](nlohmann::json& j) { j["frames"][3][0] = -1.0; }},
        {"frames[3][1]: must be 8 hex digits",
         [](nlohmann::json& j) { j["frames"][3][1] = "xyz"; }},
        {"frames[3][2][0][1]: unknown touch phase 'hover'",
         [](nlohmann::json& j) {
             j["frames"][3] = nlohmann::json::array(
                 {0.01, "00000000",
                  nlohmann::json::array({nlohmann::json::array({0, "hover", 1, 2, 0, 0})})});
         }},
        {"frames[3][3][0]: unknown key 'Tab'",
         [](nlohmann::json& j) {
             j["frames"][3] = nlohmann::json::array(
                 {0.01, "00000000", nlohmann::json::array(), nlohmann::json::array({"Tab"})});
         }},
        {"frames[3][4][0]: unknown app event 'Sleep'",
         [](nlohmann::json& j) {
             j["frames"][3] =
                 nlohmann::json::array({0.01, "00000000", nlohmann::json::array(),
                                        nlohmann::json::array(), nlohmann::json::array({"Sleep"})});
         }},
        {"frames[3][5]: must be from 64x64 to 16384x16384",
         [](nlohmann::json& j) {
             j["frames"][3] = nlohmann::json::array(
                 {0.01, "00000000", nlohmann::json::array(), nlohmann::json::array(),
                  nlohmann::json::array(), nlohmann::json::array({0, 900})});
         }},
        {"summaryFrame: is past the last frame",
         [](nlohmann::json& j) { j["summaryFrame"] = 1u << 30; }},
        {"replay: has neither a summary nor a submission to check",
         [](nlohmann::json& j) { j.erase("summary"), j.erase("submission"); }},
    };
    for (const auto& c : cases) {
        nlohmann::json doc = good;
        c.edit(doc);
        std::string error;
        EXPECT_FALSE(ReadReplay(doc.dump(), error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(ReadReplay("{\"frames\": [", error));
    EXPECT_EQ(error, "replay: not valid JSON");

    // Digests wider than 16 bits (a JSON replay of an older build) keep the wide form,
    // version 2, which reads back to the bit.
    Replay wide = rec.replay;
    wide.frames[1].state = 0x12345678;
    const std::string wideBytes = WriteReplay(wide);
    ASSERT_GT(wideBytes.size(), 4u);
    EXPECT_EQ(wideBytes[4], Replay::kWideCompactVersion);
    std::string wideError;
    const auto wideRead = ReadReplay(wideBytes, wideError);
    ASSERT_TRUE(wideRead) << wideError;
    EXPECT_EQ(WriteReplayJson(*wideRead), WriteReplayJson(wide));

    // The compact form: its version, and packed bytes that were changed or cut short.
    const std::string compact = WriteReplay(rec.replay);
    const auto broken = [&](std::size_t at, char with) {
        std::string bytes = compact;
        bytes[at] = with;
        return bytes;
    };
    const std::pair<std::string, const char*> packed[] = {
        {broken(4, 4), "version: 4 is not read by this build (its compact replays are version 3)"},
        {broken(compact.size() / 2, static_cast<char>(compact[compact.size() / 2] ^ 0x10)),
         "replay: its packed frames are damaged or cut short"},
        {compact.substr(0, compact.size() - 1),
         "replay: its packed frames are damaged or cut short"},
        {compact + "x", "replay: its packed frames are damaged or cut short"},
    };
    for (const auto& [bytes, says] : packed) {
        EXPECT_FALSE(ReadReplay(bytes, error)) << says;
        EXPECT_EQ(error, says);
    }
    // Packed whole, yet what the JSON form could not say or would refuse.
    const struct {
        const char* says;
        void (*edit)(Replay&);
    } unsayable[] = {
        {"build: not UTF-8 text", [](Replay& r) { r.build = "0.1\xff"; }},
        {"frames[3].touches: a touch out of range [-1e9, 1e9]",
         [](Replay& r) {
             r.frames[3].touches = {{0, TouchPhase::Began, {std::nanf(""), 0}, {}}};
         }},
        {"frames[3].delta: out of range", [](Replay& r) { r.frames[3].delta = -1; }},
        {"random: must not be 0", [](Replay& r) { r.randomSeed = 0; }},
    };
    for (const auto& c : unsayable) {
        Replay edited = rec.replay;
        c.edit(edited);
        EXPECT_FALSE(ReadReplay(WriteReplay(edited), error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A replay is looked at before it is parsed: a deep nest would take the parser's copies and
// the summary's printing past the stack, a FIFO would block the check, a huge file fill memory.
TEST(ReplayTest, FilesThatCannotBeJudgedAreRefusedBeforeParsing) {
    const std::string good = WriteReplayJson(Match5().replay);
    ASSERT_NE(good.find("\"summary\":{"), std::string::npos);
    std::string deep = good;
    deep.replace(
        deep.find("\"summary\":{"), 11,
        "\"summary\":{\"deep\":" + std::string(100000, '[') + std::string(100000, ']') + ",");
    std::string error;
    EXPECT_FALSE(ReadReplay(deep, error));
    EXPECT_EQ(error, "replay: nested deeper than 32 levels");

    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("hexpeg-replay-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::ofstream(dir / "huge.json");
    fs::resize_file(dir / "huge.json", 1ull << 40);  // sparse
    // Should the read block on the FIFO after all, a late writer ends it.
    std::atomic<bool> done{false};
    std::thread release([&] {
        for (int i = 0; i < 50 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (i < 20) continue;
            const int fd = ::open((dir / "fifo.json").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    });
    for (const auto& [name, says] : {std::pair{"fifo.json", "is not a regular file"},
                                     std::pair{"huge.json", "is larger than"}}) {
        const std::string path = (dir / name).string();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadReplayFile(path, error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << name;
        EXPECT_EQ(error.rfind(path + ": " + says, 0), 0u) << error;
    }
    done = true;
    release.join();
    fs::remove_all(dir);
}

// The centre of a button on screen, when it is up and can be pressed.
std::optional<Vec2> CentreOf(const char* name) {
    for (Scene* scene : SceneManager::LoadedScenes()) {
        Entity* e = scene->FindEntity(name);
        const Button* button = e && e->activeInHierarchy() ? e->GetComponent<Button>() : nullptr;
        if (!button || !button->IsInteractable()) continue;
        const RectTransform* rt = e->GetComponent<RectTransform>();
        const Rect r = rt->rect();
        return rt->LocalToScreen().Apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    return std::nullopt;
}

// A player beside the bot: mid-match the window is made taller, the match paused with a
// click quicker than a frame and resumed, then the window is made wider than portrait.
struct ResizeAndPause {
    PointerQueue clicks;
    uint64_t playing = 0;  // frames of the match seen in AbleToShoot
    uint64_t resumeUpSince = 0;
    int resizes = 0, pauses = 0, resumes = 0;
    std::vector<float> cameraSizes;  // the main camera's, a frame after each resize

    void Click(Vec2 at) {
        clicks.Down(9, at);
        clicks.Up(9, at);
    }
    void operator()(uint64_t frame, FrameInput& input) {
        const GameManager* game = GameManager::Instance();
        if (game && game->currentGameState == GameState::AbleToShoot) ++playing;
        if (resizes > 0 && cameraSizes.size() < static_cast<std::size_t>(resizes))
            if (const Camera* camera = Camera::main())
                cameraSizes.push_back(camera->orthographicSize);
        if (playing == 60 && resizes == 0) {
            input.resize = ScreenSize{540, 1170};
            ++resizes;
        } else if (playing >= 100 && pauses == 0) {
            if (auto at = CentreOf("PauseButton")) Click(*at), ++pauses;
        } else if (playing >= 150 && resizes == 1) {
            input.resize = ScreenSize{900, 960};
            ++resizes;
        }
        // Whatever paused the match, the player reads the panel for a second and resumes.
        if (auto at = CentreOf("ResumeButton")) {
            if (!resumeUpSince) resumeUpSince = frame;
            if (frame - resumeUpSince == 60) Click(*at), ++resumes;
        } else {
            resumeUpSince = 0;
        }
        clicks.Take(input.pointers);
    }
};

// A resize is part of the match: recorded with its frame, and the re-run is resized there
// too, so its touches land where the player's did.
TEST(ReplayTest, AMatchWithResizesAndAPauseReproduces) {
    auto player = std::make_shared<ResizeAndPause>();
    const Recorded rec =
        RecordMatch(8, false, [player](uint64_t f, FrameInput& in) { (*player)(f, in); });
    ASSERT_EQ(player->resizes, 2);
    ASSERT_EQ(player->pauses, 1);
    ASSERT_GE(player->resumes, 1);
    // The camera was fitted to each new screen: taller shows more, wider keeps the base.
    ASSERT_EQ(player->cameraSizes.size(), 2u);
    EXPECT_NEAR(player->cameraSizes[0], (1170.0f / 540.0f) * 6.0f / 1.77777f, 1e-3f);
    EXPECT_FLOAT_EQ(player->cameraSizes[1], 6.0f);
    int resized = 0;
    for (const ReplayFrame& f : rec.replay.frames)
        resized += f.resize.has_value();
    EXPECT_EQ(resized, 2);
    ASSERT_FALSE(rec.replay.summary.is_null());
    std::string error;
    const auto read = ReadReplay(WriteReplay(rec.replay), error);
    ASSERT_TRUE(read) << error;
    const ReplayOutcome outcome = Play(*read);
    EXPECT_EQ(outcome.verdict, ReplayOutcome::Verdict::Reproduced) << outcome.message;
    EXPECT_EQ(outcome.summary, rec.replay.summary);
}

// Watching shows it is a replay; the tag is no part of the match, so the digest that finds
// where two runs part does not see it.
TEST(ReplayTest, AWatchedReplayIsTaggedAndTheTagLeavesTheDigestAlone) {
    test::TestApp t;
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadScene("Home"));
    const uint32_t before = EngineStateHash();
    ShowReplayTag();
    ShowReplayTag();  // once
    EXPECT_EQ(EngineStateHash(), before);
    ASSERT_TRUE(SceneManager::LoadScene("Home"));  // and it stays over the next scene
    int tags = 0;
    for (Scene* scene : SceneManager::LoadedScenes())
        scene->ForEachEntity([&](Entity& e) {
            const Text* text = e.GetComponent<Text>();
            if (text && text->text() == "REPLAY" && e.activeInHierarchy()) ++tags;
        });
    EXPECT_EQ(tags, 1);
}

// App events and resizes are a frame's input like its keys, and frame times of every kind (a
// window clock's nanoseconds, repeats, others) are kept to the bit, in both forms.
TEST(ReplayTest, AFramesInputAndTimeAreKeptExactly) {
    Replay replay = Match5().replay;
    replay.frames[3].appEvents = {AppEvent::FocusLost, AppEvent::CloseRequested};
    replay.frames[4].appEvents = {AppEvent::Background};
    replay.frames[4].resize = ScreenSize{720, 1280};
    replay.frames[5].keys = {Key::Escape};
    const double times[] = {
        16666667 / 1e9, 16666667 / 1e9, 1.0 / 60, 0.0, 123456789 / 1e9, std::nextafter(0.02, 1.0),
        60.0,           16000000 / 1e9};
    for (std::size_t i = 0; i < std::size(times); ++i)
        replay.frames[10 + i].delta = times[i];
    for (const bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "compact" : "JSON");
        std::string error;
        const auto read =
            ReadReplay(compact ? WriteReplay(replay) : WriteReplayJson(replay), error);
        ASSERT_TRUE(read) << error;
        for (std::size_t i = 2; i < 7; ++i) {
            EXPECT_EQ(read->frames[i].appEvents, replay.frames[i].appEvents) << i;
            EXPECT_EQ(read->frames[i].resize, replay.frames[i].resize) << i;
            EXPECT_EQ(read->frames[i].keys, replay.frames[i].keys) << i;
            EXPECT_EQ(read->frames[i].touches.size(), replay.frames[i].touches.size()) << i;
        }
        ASSERT_EQ(read->frames.size(), replay.frames.size());
        for (std::size_t i = 0; i < replay.frames.size(); ++i)
            ASSERT_EQ(std::bit_cast<uint64_t>(read->frames[i].delta),
                      std::bit_cast<uint64_t>(replay.frames[i].delta))
                << "frame " << i;
    }
}

// What the window's devices report becomes touches; the replay's touches must make the engine
// see exactly those again.
TEST(ReplayTest, TouchesMakeTheSameInputAgain) {
    const std::vector<std::vector<RawPointer>> script = {
        {{0, true, {10, 10}, false}},                               // down
        {{0, true, {14, 10}, false}, {1, true, {50, 60}, false}},   // move, second finger
        {{0, true, {14, 10}, false}, {1, false, {52, 61}, false}},  // still, lift
        {{0, true, {20, 30}, true}},                                // canceled
        {{3, false, {1, 1}, false}},                                // lift of an unseen finger
        {{2, true, {5, 5}, false}},                                 // down
        {},                                                         // vanished (focus lost)
    };
    Input::State recorded, replayed;
    for (const auto& pointers : script) {
        const std::vector<ReplayTouch> touches = TouchesOf(recorded, pointers);
        recorded.BeginFrame(pointers, {});
        replayed.BeginFrame(PointersOf(touches), {});
        ASSERT_EQ(recorded.touches.size(), replayed.touches.size());
        for (std::size_t i = 0; i < recorded.touches.size(); ++i) {
            const Touch& a = recorded.touches[i];
            const Touch& b = replayed.touches[i];
            EXPECT_EQ(a.fingerId, b.fingerId);
            EXPECT_EQ(a.phase, b.phase);
            EXPECT_EQ(a.position, b.position);
            EXPECT_EQ(a.deltaPosition, b.deltaPosition);
        }
    }
}

}  // namespace
}  // namespace hexpeg
