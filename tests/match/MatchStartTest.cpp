// The match start: settings, clock, fades, tall screens and the set-up built piece by piece
// before play or the tutorial.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/HexManager.h"
#include "board/Peg.h"
#include "board/PegManager.h"
#include "hud/BallsManager.h"
#include "hud/ScoreManager.h"
#include "hud/StatusManager.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ApplicationSetup.h"
#include "presentation/Library.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"
#include "support/TestApp.h"
#include "tutorial/TutorialManager.h"

namespace hexpeg {
namespace {

using namespace platform;

using Calls = std::vector<std::string>;

// Every piece writes into one list with the frame it was asked in.
struct CallLog {
    Calls calls;
    std::vector<uint64_t> frames;
    void Add(std::string what) {
        calls.push_back(std::move(what));
        frames.push_back(Time::frameCount());
    }
    // Returns the frame of the first entry with this text. A piece that was never asked gives 0,
    // so the tests read 0 as "has not happened".
    uint64_t FrameOf(const std::string& what) const {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == what) return frames[i];
        return 0;
    }
};
// Points at the running fixture's log from SetUp to TearDown. The spies write through it without a
// check, so they may be called only in between.
CallLog* gLog = nullptr;

// The grid takes a few frames, as the real one builds a column a frame.
struct SlowHexes : HexManager {
    Color builtWith;
    void SetupHexes() override {
        // Taken at the moment of the call: a scheme applied after the grid had started building
        // would leave the wrong colour here.
        builtWith = hexColor;
        gLog->Add("SetupHexes");
        // SetupHexes returns at once. The routine lets five frames pass, logs HexesDone and then
        // calls FinishSetup, so a match that did not wait would log its next piece too early.
        StartRoutine(Finish());
    }
    Routine Finish() {
        for (int i = 0; i < 5; ++i)
            co_await NextFrame{};
        gLog->Add("HexesDone");
        if (FinishSetup) FinishSetup();
    }
};
struct SpyStatus : StatusManager {
    void SetupStart() override { gLog->Add("SetupStart"); }
};
struct SpyCanon : Canon {
    // The spies only log and do not call their base methods, so the order of calls is tested
    // without the real line colours or clock.
    void ChangeLineColor() override { gLog->Add("ChangeLineColor"); }
    void RevertLineColor() override { gLog->Add("RevertLineColor"); }
    void UpdatePrediction() override {}
};
struct SpyTimer : TimerManager {
    void StarTimer() override { gLog->Add("StarTimer"); }
};

// The builder puts a TutorialManager on the root, so a non-null TutorialManager::Instance() shows
// that the match opened the overlay.
PrefabRef TutorialOverlay() {
    return std::make_shared<Prefab>("Tutorial",
                                    [](Entity& root) { root.AddComponent<TutorialManager>(); });
}

// SetUp builds the board, HUD, sounds and cover but no GameManager. A test first stores its
// settings, then calls Match(), changes fields if it needs to, and steps frames; Start must not
// run before those changes are in.
class MatchStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog = &log;
        Entity& ballEntity = scene.CreateEntity("Ball");
        // Neither x nor y is zero, so the match's ballInitialPosition can only agree if it was
        // read from this entity.
        ballEntity.transform().SetLocalPosition({0.25f, 5.0f, 0.0f});
        ballEntity.AddComponent<Ball>();

        pegs = &scene.CreateEntity("Board").AddComponent<PegManager>();
        // One peg to play for: an empty board would count as cleared.
        pegs->pegs.emplace_back(scene.CreateEntity("Peg", &pegs->entity()).AddComponent<Peg>());
        hexes = &scene.CreateEntity("Hexes").AddComponent<SlowHexes>();
        canon = &scene.CreateEntity("Canon").AddComponent<SpyCanon>();
        canon->lineRenderer = &canon->entity().AddComponent<LineRenderer>();
        score = &scene.CreateEntity("Score").AddComponent<ScoreManager>();
        balls = &scene.CreateEntity("Balls").AddComponent<BallsManager>();
        timer = &scene.CreateEntity("Timer").AddComponent<SpyTimer>();
        scene.CreateEntity("Status").AddComponent<SpyStatus>();
        library = &scene.CreateEntity("Library").AddComponent<Library>();

        Entity& audio = scene.CreateEntity("Sources");
        for (Ref<AudioSource>* source : {&bgm, &fixed, &variable, &pegsSource, &hexesSource}) {
            AudioSource& s = audio.AddComponent<AudioSource>();
            // One shared volume other than 0 and 1 shows whether a source was left alone, silenced
            // or reset to full.
            s.SetVolume(0.7f);
            *source = s;
        }

        Entity& cover = scene.CreateEntity("Fade");
        fade = &cover.AddComponent<Image>();
        // The partial alpha and the inactive entity differ from what a covered start needs, so the
        // fade test sees that the match itself sets both.
        fade->SetColor(Color::FromHex(0x102040, 0.3f));
        cover.SetActive(false);
    }
    void TearDown() override { gLog = nullptr; }

    // The match controller as the match scene wires it; Start runs with the next frame.
    GameManager& Match() {
        gm = &scene.CreateEntity("Match").AddComponent<GameManager>();
        gm->pegManager = pegs;
        gm->hexManager = hexes;
        gm->canon = canon;
        gm->bgmSource = bgm;
        gm->fixedPitchSource = fixed;
        gm->variablePitchSource = variable;
        gm->pegsPitchSource = pegsSource;
        gm->hexesPitchSource = hexesSource;
        gm->fadeImage = fade;
        // The tests find these two again as currentBallAmount and currentSeconds.
        gm->ballAmount = 5;
        gm->matchTime = 90;
        return *gm;
    }
    // Steps a frame before each check, so the result is at least 1 even if the condition already
    // held. Running into the limit gives -1, which both the "greater than 0" and the "near"
    // expectations reject.
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int n = 1; n <= limit; ++n) {
            t.Frames(1);
            if (done()) return n;
        }
        return -1;
    }
    // Music comes first, then the four effect sources, the same order as the expected lists in the
    // tests.
    std::vector<float> Volumes() const {
        return {bgm->volume(), fixed->volume(), variable->volume(), pegsSource->volume(),
                hexesSource->volume()};
    }

    // Members are built in this order and destroyed in reverse: the app exists before CreateScene
    // runs and outlives the log.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    CallLog log;
    GameManager* gm = nullptr;
    PegManager* pegs = nullptr;
    SlowHexes* hexes = nullptr;
    SpyCanon* canon = nullptr;
    ScoreManager* score = nullptr;
    BallsManager* balls = nullptr;
    SpyTimer* timer = nullptr;
    Library* library = nullptr;
    Ref<AudioSource> bgm, fixed, variable, pegsSource, hexesSource;
    Image* fade = nullptr;
};

TEST_F(MatchStartTest, FirstLaunchStoresBothSwitchesOnKeepsTheVolumesAndOpensTheTutorialFirst) {
    // Set after the controller is made but before its first frame, so Start already finds the
    // template.
    Match().tutorialTemplate = TutorialOverlay();
    t.Frames(1);

    // The default of -1 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(Settings::GetInt("MusicOn", -1), 1);
    EXPECT_EQ(Settings::GetInt("SoundOn", -1), 1);
    EXPECT_EQ(Volumes(), (std::vector<float>(5, 0.7f)));
    EXPECT_TRUE(gm->musicOn);
    EXPECT_TRUE(gm->soundOn);
    EXPECT_EQ(gm->ballInitialPosition, Vec2(0.25f, 5.0f));
    EXPECT_EQ(timer->currentSeconds, 90);

    EXPECT_NE(TutorialManager::Instance(), nullptr) << "before anything is laid";
    // Two seconds at 60 frames a second. Without a tutorial the grid is asked for after about 18
    // frames, so a set-up that did not wait would show in the log by now.
    t.Frames(120);
    EXPECT_EQ(gm->currentGameState, GameState::BallInMovement);
    EXPECT_EQ(log.FrameOf("SetupHexes"), 0u) << "the set-up waits for the tutorial";
    EXPECT_EQ(log.FrameOf("SetupStart"), 0u);
    EXPECT_EQ(log.FrameOf("StarTimer"), 0u) << "the clock waits for the tutorial";
    EXPECT_FALSE(gm->matchStarted);
}

TEST_F(MatchStartTest, StoredSwitchesOffSilenceTheirSourcesAndAreWrittenAgain) {
    struct Case {
        int music;
        int sound;
        std::vector<float> volumes;  // music, then the four effect sources
    };
    // Both switches on is left to the first-launch test; these are the other three combinations.
    const Case cases[] = {
        {1, 0, {0.7f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {0, 1, {0.0f, 0.7f, 0.7f, 0.7f, 0.7f}},
        {0, 0, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sound));
        // The case before has set some sources to 0; without this reset a silenced source could
        // pass on an old value.
        for (Ref<AudioSource>* source : {&bgm, &fixed, &variable, &pegsSource, &hexesSource})
            (*source)->SetVolume(0.7f);
        Settings::SetInt("MusicOn", c.music);
        Settings::SetInt("SoundOn", c.sound);
        Settings::SetInt("TutorialComplete", 1);
        // The first case has no controller yet. Later ones destroy the old one and give it a frame
        // to go, so that two are not alive together.
        if (gm) {
            gm->entity().Destroy();
            t.Frames(1);
        }
        Match();
        t.Frames(1);

        EXPECT_EQ(Volumes(), c.volumes);
        EXPECT_EQ(Settings::GetInt("MusicOn"), c.music);
        EXPECT_EQ(Settings::GetInt("SoundOn"), c.sound);
        EXPECT_EQ(gm->musicOn, c.music == 1);
        EXPECT_EQ(gm->soundOn, c.sound == 1);
    }
}

TEST_F(MatchStartTest, PlayBeginsOnlyAfterEveryPieceHasFinishedAndATenthOfASecondMore) {
    Settings::SetInt("TutorialComplete", 1);
    // All six colours differ, so builtWith can match only if the grid got hexColor and not a
    // neighbour. With a single scheme in the library the choice is fixed.
    const ColorSchemeScriptable scheme{Color::FromHex(0x111111), Color::FromHex(0x222222),
                                       Color::FromHex(0x333333), Color::FromHex(0x444444),
                                       Color::FromHex(0x555555), Color::FromHex(0x666666, 0.5f)};
    library->colorSchemes = {scheme};
    Match();
    // Start runs with the next frame, so the delays below are counted from there.
    const uint64_t start = Time::frameCount() + 1;

    EXPECT_GT(FramesUntil([&] { return gm->currentGameState == GameState::AbleToShoot; }), 0);

    EXPECT_EQ(log.calls,
              (Calls{"SetupHexes", "HexesDone", "SetupStart", "ChangeLineColor", "StarTimer"}))
        << "the first shot has the power-up line";
    EXPECT_EQ(hexes->builtWith, scheme.hexColor) << "the grid is built in the scheme's colour";
    // 18 frames are 0.3 s at 60 a second. The waits listed next add up to 0.8 s, or 48 frames; the
    // remaining three or so go to the pieces laid between them.
    EXPECT_NEAR(static_cast<double>(log.FrameOf("SetupHexes") - start), 18, 1);
    // After the hexes: 0.3 s, the pegs' pop-in, 0.3 s, the score, 0.1 s, the balls, 0.1 s.
    EXPECT_NEAR(static_cast<double>(log.FrameOf("SetupStart") - log.FrameOf("HexesDone")), 51, 3);
    EXPECT_EQ(log.FrameOf("StarTimer"), log.FrameOf("SetupStart"));
    EXPECT_EQ(balls->currentBallAmount, 5);
    EXPECT_EQ(canon->powerUpTurns, 1);
    EXPECT_FALSE(gm->waitingForAction);
}

// TutorialComplete is not set here: the missing template alone must lead straight to play.
TEST_F(MatchStartTest, WithoutATutorialTemplateTheMatchStartsAsIfItWereDone) {
    Match();
    EXPECT_GT(FramesUntil([&] { return gm->currentGameState == GameState::AbleToShoot; }), 0);
    EXPECT_EQ(log.FrameOf("StarTimer"), log.FrameOf("SetupStart"));
    // Needed beside the line above, which would also hold as 0 == 0 if neither call had been made.
    EXPECT_NE(log.FrameOf("SetupStart"), 0u);
}

TEST_F(MatchStartTest, ASceneWithoutItsBoardWiredInStartsNoMatch) {
    // Unwires the board after Match() has set it and before Start reads it. The absent SoundOn key
    // shows that Start gave up before storing the switches.
    Match().pegManager = {};
    t.Frames(200);
    EXPECT_FALSE(Settings::HasKey("SoundOn"));
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(MatchStartTest, TheCoverLiftsAfterHalfASecondAndFadesInOnRealTime) {
    Match();
    t.Frames(1);
    ASSERT_TRUE(fade->entity().activeSelf());
    EXPECT_EQ(fade->color(), Color::FromHex(0x102040, 1.0f)) << "only the alpha changes";
    // With the frame before, 28 have passed, two short of the 30 that make 0.5 s.
    t.Frames(27);
    EXPECT_EQ(fade->color().a, 1.0f) << "still covering just before 0.5 s";
    // Two frames of waiting are left, then a fade of 0.2 s, or 12 frames: 14 in all.
    EXPECT_NEAR(FramesUntil([&] { return !fade->entity().activeSelf(); }), 14, 1);
    EXPECT_EQ(fade->color().a, 0.0f);

    // With game time stopped, a fade that counted scaled time would stay at alpha 0 and run into
    // the frame limit. On real time it takes the same 12 frames as the fade out.
    Time::SetTimeScale(0.0f);
    bool called = false;
    gm->FadeIn([&] { called = true; });
    EXPECT_TRUE(fade->entity().activeSelf());
    EXPECT_EQ(fade->color().a, 0.0f);
    EXPECT_NEAR(FramesUntil([&] { return called; }), 12, 1);
    EXPECT_EQ(fade->color().a, 1.0f);
    Time::SetTimeScale(1.0f);
}

TEST_F(MatchStartTest, OnlyScreensTallerThanSixteenByNineMoveTheTopElementsDown) {
    struct Case {
        float rate;
        float y;
    };
    GameManager& game = Match();
    ApplicationSetup& setup = scene.CreateEntity("Setup").AddComponent<ApplicationSetup>();
    RectTransform& element = scene.CreateEntity("Top").AddComponent<RectTransform>();
    game.elementsToAdjustTransform.emplace_back(element);
    for (const Case& c : {Case{1.7777f, 100.0f}, Case{1.78f, 100.0f}, Case{2.0f, 66.655f}}) {
        SCOPED_TRACE(c.rate);
        element.SetAnchoredPosition({40.0f, 100.0f});
        // The rate is set by hand and no frame runs in this test, so AdjustTopElements sees
        // exactly this value.
        setup.thisScreenRate = c.rate;
        game.AdjustTopElements();
        EXPECT_FLOAT_EQ(element.anchoredPosition().x, 40.0f);
        EXPECT_NEAR(element.anchoredPosition().y, c.y, 0.01f);
    }
}

// A resized window changes the rate after the start: the elements move from where they
// were laid out, never by one shift on top of another.
TEST_F(MatchStartTest, TheTopElementsFollowAResizedScreen) {
    GameManager& game = Match();
    ApplicationSetup& setup = scene.CreateEntity("Setup").AddComponent<ApplicationSetup>();
    RectTransform& element = scene.CreateEntity("Top").AddComponent<RectTransform>();
    game.elementsToAdjustTransform.emplace_back(element);
    // Laid out once, before the loop, unlike in the test above: each expected y is measured from
    // this 100.
    element.SetAnchoredPosition({40.0f, 100.0f});
    // A rate of 1.7 must bring the element back to 100. The repeated 2.1 must stay at 51.655; a
    // second shift of 48.345 on top of the first would give 3.31.
    for (const auto& [rate, y] : {std::pair{2.0f, 66.655f}, std::pair{1.7f, 100.0f},
                                  std::pair{2.1f, 51.655f}, std::pair{2.1f, 51.655f}}) {
        SCOPED_TRACE(rate);
        setup.thisScreenRate = rate;
        game.AdjustTopElements();
        EXPECT_NEAR(element.anchoredPosition().y, y, 0.01f);
    }
}

}  // namespace
}  // namespace hexpeg
