// The results screen: the hex count, the breakdown's rhythm and numbers, the submission or the
// abort, and the way back to the platform by the button or the countdown.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Hex.h"
#include "board/HexManager.h"
#include "hud/ResultsManager.h"
#include "hud/ScoreManager.h"
#include "match/GameManager.h"
#include "match/VontraManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/tournament/TestTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Stands in for a lit tile and tallies how often the count visits it. The base method is not
// called.
struct SpyHex : Hex {
    int counted = 0;
    void CountHex() override { ++counted; }
};

// Replaces the two sounds of the breakdown with tallies, so the tests can tell that they were
// asked for without playing them.
struct SpyAudio : AudioManager {
    int bubbleHits = 0;
    int hexLits = 0;
    void PlayBubbleHit() override { ++bubbleHits; }
    void PlayHexLit(float) override { ++hexLits; }
};

// Overwrites every 4-byte copy of `find` inside an object, as a memory editor would.
template <class T>
int PokeEvery(T& object, int32_t find, int32_t replace) {
    auto* bytes = reinterpret_cast<unsigned char*>(&object);
    int found = 0;
    // Moves one byte at a time, so copies that are not aligned are found too. The bound keeps the
    // last read inside the object: with 12 bytes, i ends at 8.
    for (size_t i = 0; i + sizeof(int32_t) <= sizeof(T); ++i) {
        int32_t v;
        // memcpy, since a plain int read at an odd address is not allowed.
        std::memcpy(&v, bytes + i, sizeof v);
        if (v != find) continue;
        std::memcpy(bytes + i, &replace, sizeof replace);
        ++found;
    }
    // Zero means the object holds no plain copy of the value. Callers assert more than zero, or
    // their test would prove nothing. Memory the object merely points to is not searched.
    return found;
}

// Builds the results screen by hand from bare entities instead of loading the match scene. The
// panel stays off until a test switches it on, which starts the count, then the breakdown, then
// the button and its countdown.
class ResultsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_shared<TestTournamentBackend>();
        // The test backend goes in before Launch and Play, so it records the calls of the whole
        // match.
        TournamentPlatform::SetBackend(backend);
        TournamentPlatform::Launch(nullptr);
        // A match must be under way before a score can be submitted or the match aborted.
        ASSERT_TRUE(TournamentPlatform::Play());

        scene.CreateEntity("Vontra").AddComponent<VontraManager>();
        game = &scene.CreateEntity("Match").AddComponent<GameManager>();
        // The state in which lit hexes are counted and points are still accepted. Once it is
        // Ended, added points are ignored.
        game->currentGameState = GameState::Evaluating;
        score = &scene.CreateEntity("Score").AddComponent<ScoreManager>();
        hexes = &scene.CreateEntity("Hexes").AddComponent<HexManager>();
        audio = &scene.CreateEntity("Audio").AddComponent<SpyAudio>();

        panel = &scene.CreateEntity("Results");
        // Off while the fields are wired, so that opening the panel finds them all set.
        panel->SetActive(false);
        results = &panel->AddComponent<ResultsManager>();
        results->resultsCanvasGroup = &panel->AddComponent<CanvasGroup>();
        results->evaluationText = &scene.CreateEntity("Evaluation").AddComponent<Text>();
        results->evaluationGroup = &scene.CreateEntity("Tally").AddComponent<CanvasGroup>();
        // Each item goes into both lists at once, so index k means the same item for its scale and
        // its text.
        for (int k = 0; k < ResultsManager::kItemCount; ++k) {
            Entity& item = scene.CreateEntity("Item" + std::to_string(k), panel);
            results->scoreTextTransforms.emplace_back(item.transform());
            results->scoreValueTexts.emplace_back(item.AddComponent<Text>());
        }
        Entity& button = scene.CreateEntity("Submit", panel);
        results->submitButtonTransform = &button.transform();
        results->submitButtonCanvasGroup = &button.AddComponent<CanvasGroup>();
        results->submitFillImage = &button.AddComponent<Image>();
        // Turns active when the breakdown begins, which is the mark most tests wait for.
        effect = &scene.CreateEntity("Blur");
        effect->SetActive(false);
        results->postProcessingObject = effect;
        t.Frames(1);
    }
    // The time scale is global, so a test that froze it would otherwise freeze the next one.
    void TearDown() override { Time::SetTimeScale(1.0f); }

    // Lights `count` tiles at `level` (1 to 5).
    std::vector<SpyHex*> Light(int level, int count) {
        std::vector<SpyHex*> lit;
        for (int i = 0; i < count; ++i) {
            SpyHex& hex = scene.CreateEntity("Hex").AddComponent<SpyHex>();
            // Levels count from 1 and the array from 0: level 3 goes to index 2.
            hexes->litHexes[static_cast<size_t>(level - 1)].emplace_back(hex);
            // The scene owns the tiles. These pointers are only for reading the tallies
            // afterwards.
            lit.push_back(&hex);
        }
        return lit;
    }

    // Frames until `done` holds; how many it took, or -1 after `limit`.
    int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        // A frame runs before each check, so the result is at least 1 even if the condition
        // already held.
        for (int n = 1; n <= limit; ++n) {
            t.Frames(1);
            if (done()) return n;
        }
        return -1;
    }
    // The breakdown is up and the button has finished appearing.
    bool ButtonLive() const {
        // Both parts are needed: the effect shows that the breakdown has begun, and interactable
        // that the button has finished appearing.
        return effect->activeSelf() && results->submitButtonCanvasGroup->interactable;
    }
    bool Returned() const {
        return TournamentPlatform::screen() == TournamentPlatform::Screen::Lobby;
    }
    std::string Item(int k) const { return results->scoreValueTexts[size_t(k)]->text(); }

    // Must stay above the scene member. Members are initialised in the order they are declared,
    // and the scene below is created inside the running app.
    test::TestApp t;
    LogCapture log;
    std::shared_ptr<TestTournamentBackend> backend;
    Scene& scene = SceneManager::CreateScene("Main");
    GameManager* game = nullptr;
    ScoreManager* score = nullptr;
    HexManager* hexes = nullptr;
    SpyAudio* audio = nullptr;
    Entity* panel = nullptr;
    ResultsManager* results = nullptr;
    Entity* effect = nullptr;
};

// Seven tiles of level 1 and two of level 3 cover a singular line, a plural line and empty levels
// between and after them.
TEST_F(ResultsManagerTest, CountsTheHexesLevelByLevelIntoLinesAndHexScores) {
    const auto ones = Light(1, 7);
    const auto threes = Light(3, 2);
    // Fixed here because the size tags in the expected text start from this number.
    results->evaluationText->fontSize = 48;
    panel->SetActive(true);
    ASSERT_NE(FramesUntil([&] { return game->currentGameState == GameState::Ended; }), -1);

    // Each level closes its size tag, breaks the line and opens the next size. Level 2 opens at
    // 48, level 3 at 49, and 52 is left open after level 5. Two tiles of level 3 read as 6, since
    // lines show points and not tiles.
    EXPECT_EQ(results->evaluationText->text(),
              "1 point: 7</size>\n<size=48></size>\n<size=49>3 points: 6</size>\n<size=50>"
              "</size>\n<size=51></size>\n<size=52>")
        << "an empty level leaves an empty line; levels 3 to 5 grow a size each";
    // Tiles times level: 7 x 1 and 2 x 3, with zero for the levels that have none.
    EXPECT_EQ(results->hexScores, (std::array<int, 5>{7, 0, 6, 0, 0}));
    for (const SpyHex* hex : ones)
        EXPECT_EQ(hex->counted, 1);
    for (const SpyHex* hex : threes)
        EXPECT_EQ(hex->counted, 1);
    EXPECT_EQ(score->GetCurrentHexScore(), 13) << "points added before the state became Ended";
    EXPECT_FLOAT_EQ(results->evaluationGroup->alpha(), 1.0f) << "the count on its card";
    ASSERT_NE(FramesUntil([&] { return effect->activeSelf(); }), -1);
    EXPECT_FLOAT_EQ(results->evaluationGroup->alpha(), 0.0f) << "gone before the breakdown";

    // The score keeper looks at the match state, so this late peg score must leave the total at
    // zero.
    score->AddScore(50, ScoreType::Peg);
    EXPECT_EQ(score->GetCurrentPegScore(), 0) << "nothing counts once Ended";
}

// Runs the same count twice, first without and then with a finger down, and compares the frames
// each needs to reach the breakdown.
TEST_F(ResultsManagerTest, AFingerOnTheScreenHurriesTheCountButNotTheLaterWaits) {
    Light(1, 12);
    Light(2, 3);
    const auto framesToBreakdown = [&](bool touching) {
        ScriptedInput finger;
        t.app().SetInputDriver(&finger);
        // The finger goes down on the next frame and is never lifted, so it is held for the whole
        // count.
        if (touching) finger.Down(t.app().engine().clock().frameCount + 1, 0, {100, 100});
        panel->SetActive(true);
        const int frames = FramesUntil([&] { return effect->activeSelf(); });
        // Detached before the local finger goes out of scope, as the app would otherwise keep a
        // pointer to it.
        t.app().SetInputDriver(nullptr);
        return frames;
    };
    const int waiting = framesToBreakdown(false);
    // Puts back what the first run changed, so that the second opens from the same state.
    panel->SetActive(false);
    effect->SetActive(false);
    game->currentGameState = GameState::Evaluating;
    const int hurried = framesToBreakdown(true);
    // Untouched: 0.2 s, then 0.25 s after each level with hexes plus a frame per five hexes,
    // then 0.2 s and 0.3 s.
    EXPECT_NEAR(waiting, 12 + 30 + 3 + 30, 2);
    // Touched: only the 0.2 s before and the 0.5 s after.
    EXPECT_NEAR(hurried, 12 + 30, 2);
}

TEST_F(ResultsManagerTest, TheBreakdownPopsEachItemOnItsBeatAndCountsTheTotals) {
    Light(2, 4);
    // Two peg scores check that points of one category add up: the first item must read 1,200.
    score->AddScore(1000, ScoreType::Peg);
    score->AddScore(200, ScoreType::Peg);
    score->AddScore(26, ScoreType::Clear);
    panel->SetActive(true);
    // Frame 1 of the loop below is therefore the first after the breakdown began, and the delays
    // are measured from there.
    ASSERT_NE(FramesUntil([&] { return effect->activeSelf(); }), -1);

    // Seconds from the start of the breakdown. The second item waits a full second, the next seven
    // follow 0.33 s apart, and the total comes a second after the ninth.
    const float delays[] = {0, 1.0f, 1.33f, 1.66f, 1.99f, 2.32f, 2.65f, 2.98f, 3.31f, 4.31f};
    // -1 stands for not yet seen, so only the first frame with a visible scale is recorded.
    std::vector<int> popped(ResultsManager::kItemCount, -1);
    int buttonShown = -1;
    // 400 frames reach past the button, which is due at 5.31 s, or about frame 319.
    for (int frame = 1; frame <= 400; ++frame) {
        t.Frames(1);
        for (int k = 0; k < ResultsManager::kItemCount; ++k)
            if (popped[size_t(k)] < 0 &&
                results->scoreTextTransforms[size_t(k)]->localScale().x > 0)
                popped[size_t(k)] = frame;
        if (buttonShown < 0 && results->submitButtonCanvasGroup->alpha() > 0) buttonShown = frame;
    }
    for (int k = 0; k < ResultsManager::kItemCount; ++k)
        EXPECT_NEAR(popped[size_t(k)], delays[k] * 60, 2) << "item " << k;
    // One second after the last item at 4.31 s.
    EXPECT_NEAR(buttonShown, 5.31f * 60, 2);

    // Four tiles of level 2 make 8, shown once as the hex total and once on their own level's
    // line, but added only once: 1200 + 8 + 26 = 1234.
    const std::vector<std::string> shown = {"1,200", "8", "0",  "8", "0",
                                            "0",     "0", "26", "0", "1,234"};
    for (int k = 0; k < ResultsManager::kItemCount; ++k)
        EXPECT_EQ(Item(k), shown[size_t(k)]) << "item " << k;
    EXPECT_EQ(results->GetFinalScore(), 1234);
    EXPECT_EQ(results->resultsCanvasGroup->alpha(), 1.0f);
    EXPECT_TRUE(results->resultsCanvasGroup->blocksRaycasts);
    EXPECT_EQ(audio->bubbleHits, ResultsManager::kItemCount) << "every item pops with a sound";
    // Only the fact of the counting sounds is checked, not their number.
    EXPECT_GT(audio->hexLits, 0);
}

TEST_F(ResultsManagerTest, NoLitHexesStillPopAndCountEveryItemToZero) {
    panel->SetActive(true);
    ASSERT_NE(FramesUntil([&] { return ButtonLive(); }), -1);
    // A further second, so that running totals have time to end before the texts are read.
    t.Frames(60);
    // The texts are searched for both the singular and the plural wording, so no level may have
    // written a line.
    for (const char* line : {"1 point: ", "points: "})
        EXPECT_EQ(results->evaluationText->text().find(line), std::string::npos);
    for (int k = 0; k < ResultsManager::kItemCount; ++k)
        EXPECT_EQ(Item(k), "0") << "item " << k;
    EXPECT_EQ(audio->bubbleHits, ResultsManager::kItemCount);
}

TEST_F(ResultsManagerTest, SubmitsTheFinalScoreAsTheBreakdownBegins) {
    score->AddScore(420, ScoreType::Bonus);
    panel->SetActive(true);
    ASSERT_NE(FramesUntil([&] { return effect->activeSelf(); }), -1);
    // The call is made in the same frame in which the breakdown appears.
    EXPECT_EQ(backend->CountCalls("SubmitScore"), 1);
    // The stored score and the success message are read only after two more frames.
    t.Frames(2);
    EXPECT_EQ(backend->scores().begin()->second, 420);
    const auto infos = log.Texts(LogLevel::Info);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "SUBMITTING: 420"), infos.end());
    // The last message overall, so nothing else was logged after the success.
    EXPECT_EQ(infos.back(), "Success");
    EXPECT_FALSE(results->isAborting);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// What SubmitScore must do when a guard no longer holds: log, abort, submit nothing.
void ExpectAbortedAfterSubmit(test::TestApp& t, LogCapture& log, ResultsManager& results,
                              const TestTournamentBackend& backend) {
    // Drops earlier messages, so the exact lists below hold only what this submission logged.
    log.Clear();
    // Called directly, without opening the panel. The checks do not depend on the count or the
    // breakdown.
    results.SubmitScore();
    t.Frames(2);
    EXPECT_TRUE(results.isAborting);
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"Score Validation failed"}));
    EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"ABORT"}));
    // Zero calls in the whole test, which also rules out a submission before the abort.
    EXPECT_EQ(backend.CountCalls("SubmitScore"), 0);
    EXPECT_EQ(TournamentPlatform::matchState(), MatchState::Aborted);
}

TEST_F(ResultsManagerTest, ATamperedCategoryAbortsInsteadOfSubmitting) {
    // A distinctive number, so that the search is unlikely to hit an unrelated field.
    score->AddScore(987654, ScoreType::Peg);
    // Changing the plain copies by a single point must be enough to be noticed.
    ASSERT_GT(PokeEvery(*score, 987654, 987655), 0);
    ExpectAbortedAfterSubmit(t, log, *results, *backend);
}

TEST_F(ResultsManagerTest, ATamperedFinalScoreAbortsInsteadOfSubmitting) {
    results->finalScore = 4321;
    // This time the final score held by the results screen is altered, while the score keeper
    // stays as it was.
    ASSERT_GT(PokeEvery(*results, 4321, 9999), 0);
    ExpectAbortedAfterSubmit(t, log, *results, *backend);
}

TEST_F(ResultsManagerTest, FromThePauseScreenEverythingPlaysAtTimeScaleZero) {
    Light(1, 3);
    Light(4, 1);
    // Frozen before the panel opens, so any wait that ran on scaled time would never end.
    Time::SetTimeScale(0.0f);
    // Set before the activation below, which already acts on it.
    results->fromPause = true;
    panel->SetActive(true);
    // No frame has run since the panel opened, so the hiding, the counting and the change of state
    // all happened during the activation.
    EXPECT_FALSE(results->evaluationText->entity().activeSelf());
    EXPECT_FALSE(results->evaluationGroup->entity().activeSelf()) << "no card either";
    // Three tiles at 1 point and one at 4, together 7.
    EXPECT_EQ(results->hexScores, (std::array<int, 5>{3, 0, 0, 4, 0})) << "counted at once";
    EXPECT_EQ(score->GetCurrentHexScore(), 7);
    EXPECT_EQ(game->currentGameState, GameState::Ended);

    const int toBreakdown = FramesUntil([&] { return effect->activeSelf(); });
    EXPECT_NEAR(toBreakdown, 30, 1) << "0.2 s, then 0.3 s, of real time";
    EXPECT_EQ(backend->CountCalls("SubmitScore"), 1) << "submitted, not aborted";
    EXPECT_FALSE(results->isAborting);
    // Counted from the breakdown: the button is due at 5.31 s and the countdown takes 10 s, which
    // leaves 0.2 s for the button to appear. That makes about 931 frames.
    EXPECT_NEAR(FramesUntil([&] { return Returned(); }), 15.51 * 60, 3);
    EXPECT_EQ(Item(9), "7");
}

TEST_F(ResultsManagerTest, TheCountdownReturnsTenRealSecondsAfterTheButtonAppears) {
    panel->SetActive(true);
    ASSERT_NE(FramesUntil([&] { return ButtonLive(); }), -1);
    EXPECT_EQ(results->submitButtonTransform->localScale().x, 1.0f);
    EXPECT_EQ(results->submitButtonCanvasGroup->alpha(), 1.0f);
    // Five seconds, half of the ten-second countdown, so the fill must stand at one half.
    t.Frames(300);
    EXPECT_NEAR(results->submitFillImage->fillAmount(), 0.5f, 0.01f);
    EXPECT_FALSE(Returned());
    // The other half of the countdown, about 300 frames more.
    EXPECT_NEAR(FramesUntil([&] { return Returned(); }), 300, 2);
    EXPECT_EQ(results->submitFillImage->fillAmount(), 1.0f);
}

TEST_F(ResultsManagerTest, TheButtonStopsTheCountdownAndReturnsOnce) {
    panel->SetActive(true);
    ASSERT_NE(FramesUntil([&] { return ButtonLive(); }), -1);
    t.Frames(60);
    // Taken as a baseline, since the lobby may have been shown before the match.
    const int lobbies = backend->CountCalls("ShowLobby");
    results->SubmitButton();
    EXPECT_FALSE(results->submitButtonCanvasGroup->interactable);
    // Longer than the 600 frames of a full countdown, so one still running would have returned a
    // second time.
    t.Frames(700);
    EXPECT_TRUE(Returned());
    EXPECT_EQ(backend->CountCalls("ShowLobby"), lobbies + 1) << "the countdown no longer runs";
    // The fill stood near 0.1 after 60 of 600 frames and must have stayed there.
    EXPECT_LT(results->submitFillImage->fillAmount(), 0.2f);
}

TEST(ResultsDigitsTest, GroupsThreeDigitsWithCommas) {
    // The cases sit on both sides of the first comma, at 999 and 1000, and include a minus sign,
    // which is not counted as a digit, and the largest int.
    const std::pair<int, const char*> cases[] = {{0, "0"},
                                                 {999, "999"},
                                                 {1000, "1,000"},
                                                 {1234, "1,234"},
                                                 {123456, "123,456"},
                                                 {1234567, "1,234,567"},
                                                 {-1234, "-1,234"},
                                                 {2147483647, "2,147,483,647"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ResultsManager::GroupDigits(value), text) << value;
}

}  // namespace
}  // namespace hexpeg

namespace hexpeg {
namespace {

TEST_F(ResultsManagerTest, TheMatchMusicFadesOutWhenTheResultsOpenEvenFromThePause) {
    // Both passes share one fixture, so each must close the panel again for the next to open it.
    for (const bool fromPause : {false, true}) {
        SCOPED_TRACE(fromPause ? "from the pause" : "at the end");
        AudioSource& music = scene.CreateEntity("Music").AddComponent<AudioSource>();
        music.SetClip(AudioClip::Create("match", std::vector<float>(44100, 0.1f)));
        // Looped, so the music cannot simply run out: if it has stopped below, the results stopped
        // it.
        music.SetLoop(true);
        music.Play();
        game->bgmSource = Ref<AudioSource>(music);
        // With time frozen in the second pass, the fade has to run on real time to finish.
        Time::SetTimeScale(fromPause ? 0.0f : 1.0f);
        results->fromPause = fromPause;
        panel->SetActive(true);
        // Three quarters of a second in, the volume must be strictly between silent and full.
        t.Frames(45);
        EXPECT_GT(music.volume(), 0.0f) << "a fade, not a cut";
        EXPECT_LT(music.volume(), 1.0f);
        // 105 frames in all, or 1.75 s, by which time the fade is over and the source has stopped.
        t.Frames(60);
        EXPECT_EQ(music.volume(), 0.0f);
        EXPECT_FALSE(music.isPlaying());
        panel->SetActive(false);
        t.Frames(1);
    }
}

}  // namespace
}  // namespace hexpeg
