// The sound manager's choices of source, clip, pitch and volume, read from the recorded plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "match/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "presentation/AudioManager.h"
#include "scenes/PresentationContent.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Calls the sound manager's play methods and checks the plays that AudioSystem records: their
// source, clip, pitch, volume and frame. Four sources with distinct names stand for the manager's
// channels, and tests pick plays by those names. The record keeps growing until ClearPlays, so a
// test that counts a later stretch clears it first. Most plays are made directly with no frames
// run, but the limit on hex sounds is measured per frame, so two helper components ask for them
// from inside the frame loop. The last test wires a whole scene and its sound switch.
AudioClip Clip(const std::string& name) {
    return AudioClip::Create(name, std::vector<float>(64, 0.1f));
}

// Calls PlayHexLit `perFrame` times in each of its updates, like a frame of hex tiles lighting.
struct HexLighter : Component {
    AudioManager* audio = nullptr;
    // At 0 the component asks for nothing, so it can stay in the scene while a case tests the
    // other helper alone.
    int perFrame = 0;
    void Update() override {
        for (int i = 0; i < perFrame; ++i)
            audio->PlayHexLit(5.0f);
    }
};

// The same from a routine resumed at each end of frame, as the hex field's columns and the
// results' hex count are: started first, it resumes before anything it starts.
struct EndOfFrameHexLighter : Component {
    AudioManager* audio = nullptr;
    int perFrame = 0;
    void Start() override { StartRoutine(Light()); }
    Routine Light() {
        for (;;) {
            // Waiting comes before playing, so even the first batch is asked for at the end of a
            // frame and not from Start.
            co_await WaitForEndOfFrame{};
            for (int i = 0; i < perFrame; ++i)
                audio->PlayHexLit(5.0f);
        }
    }
};

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Entity& e = scene.CreateEntity("AudioManager");
        audio = &e.AddComponent<AudioManager>();
        fixed = &Source("Fixed", 1.0f);
        variable = &Source("Variable", 1.0f);
        pegs = &Source("Pegs", 1.0f);
        // The hex source rests at 0.2 and not 1, so a test can tell whether its volume was left
        // alone.
        hexes = &Source("Hexes", 0.2f);
        audio->fixedPitchSource = fixed;
        audio->variablePitchSource = variable;
        audio->pegsSource = pegs;
        audio->hexesSource = hexes;
        audio->cannonShootClip = Clip("cannon");
        audio->bubbleHitClip = Clip("bubble");
        audio->specialPegHitClip = Clip("special");
        audio->litPegHitClip = Clip("lit");
        audio->hexLitClip = Clip("hex");
        audio->splashClip = Clip("splash");
        audio->barrelHitClip = Clip("barrel");
        audio->squishClip = Clip("squish");
        audio->longShotClip = Clip("longShot");
        audio->woodHitClips = {Clip("wood0"), Clip("wood1"), Clip("wood2")};
        // Each test starts from an empty record, whatever the setup caused.
        AudioSystem::Current().ClearPlays();
    }

    // The entity's name is what a recorded play carries as sourceName, so it must match the name
    // given to PlaysOn.
    AudioSource& Source(const std::string& name, float volume) {
        AudioSource& s = scene.CreateEntity(name).AddComponent<AudioSource>();
        s.SetVolume(volume);
        return s;
    }

    // Returns copies, so the list stays valid after ClearPlays and further plays.
    std::vector<AudioPlay> PlaysOn(const std::string& source) const {
        std::vector<AudioPlay> out;
        for (const AudioPlay& p : AudioSystem::Current().plays())
            if (p.sourceName == source) out.push_back(p);
        return out;
    }
    std::size_t PlayCount() const { return AudioSystem::Current().plays().size(); }

    // Comes before the scene, since the app must exist before a scene can be created in it.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    AudioManager* audio = nullptr;
    AudioSource* fixed = nullptr;
    AudioSource* variable = nullptr;
    AudioSource* pegs = nullptr;
    AudioSource* hexes = nullptr;
};

TEST_F(AudioManagerTest, BubbleHitsRiseInStepsUpToThreeAndEveryShotStartsAgain) {
    for (int i = 0; i < 3; ++i)
        audio->PlayBubbleHit();
    audio->PlayCannonShoot();
    // The shot resets the combo, so this hit is back at pitch 1 and leaves the combo at 1. The
    // shot itself plays on another source and is not among the four pegs plays.
    audio->PlayBubbleHit();

    const std::vector<AudioPlay> hits = PlaysOn("Pegs");
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_FLOAT_EQ(hits[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(hits[1].pitch, 1.05f);
    EXPECT_FLOAT_EQ(hits[2].pitch, 1.1f);
    EXPECT_FLOAT_EQ(hits[3].pitch, 1.0f);
    EXPECT_EQ(audio->pegCombo, 1);

    // A long run: the 41st hit reaches 3 and the pitch stays there while the combo counts on.
    audio->ResetPegCombo();
    AudioSystem::Current().ClearPlays();
    for (int i = 0; i < 50; ++i)
        audio->PlayBubbleHit();
    const std::vector<AudioPlay> run = PlaysOn("Pegs");
    ASSERT_EQ(run.size(), 50u);
    // Each hit adds 0.05 to a start of 1: the 40th, at index 39, gives 1 + 39 × 0.05 = 2.95, and
    // the next reaches the cap.
    EXPECT_FLOAT_EQ(run[39].pitch, 2.95f);
    for (std::size_t i = 40; i < run.size(); ++i)
        EXPECT_FLOAT_EQ(run[i].pitch, 3.0f) << i;
    EXPECT_EQ(audio->pegCombo, 50);

    audio->ResetPegCombo();
    EXPECT_EQ(audio->pegCombo, 0);
    // A reset covers the source's own pitch as well as the counter.
    EXPECT_FLOAT_EQ(pegs->pitch(), 1.0f);
}

TEST_F(AudioManagerTest, VariableSoundsSpreadThePitchAndFollowTheBallsSpeed) {
    struct Case {
        const char* what;
        std::function<void()> play;
        std::set<std::string> clips;
        float volume;
    };
    // Barrel and metal volumes are the speed divided by 4 and capped at 1: 2 gives 0.5, 1 gives
    // 0.25 and 8 stops at 1. Cannon and splash take no speed and play at full volume.
    const Case cases[] = {
        {"cannon", [&] { audio->PlayCannonShoot(); }, {"cannon"}, 1.0f},
        {"splash", [&] { audio->PlaySplash(); }, {"splash"}, 1.0f},
        {"barrel at 2", [&] { audio->PlayBarrelHit(2.0f); }, {"barrel"}, 0.5f},
        {"barrel at 8", [&] { audio->PlayBarrelHit(8.0f); }, {"barrel"}, 1.0f},
        {"metal at 1", [&] { audio->PlayMetalHit(1.0f); }, {"wood0", "wood1", "wood2"}, 0.25f},
    };
    for (const Case& c : cases) {
        AudioSystem::Current().ClearPlays();
        // Start values outside the allowed range on the wrong sides, so the first play replaces
        // both.
        float low = 2.0f, high = 0.0f;
        std::set<std::string> heard;
        // Pitch and wood clip are chosen at random, so many plays are needed. With an even spread,
        // 200 plays would all miss the lowest 30% of the range with a chance of 0.7 to the power
        // 200, which is practically nil.
        for (int i = 0; i < 200; ++i)
            c.play();
        const std::vector<AudioPlay> plays = PlaysOn("Variable");
        ASSERT_EQ(plays.size(), 200u) << c.what;
        EXPECT_EQ(PlayCount(), 200u) << c.what << ": only the variable source plays";
        for (const AudioPlay& p : plays) {
            EXPECT_FLOAT_EQ(p.volume, c.volume) << c.what;
            low = std::min(low, p.pitch);
            high = std::max(high, p.pitch);
            heard.insert(p.clipName);
        }
        EXPECT_GE(low, 0.95f) << c.what;
        EXPECT_LE(high, 1.05f) << c.what;
        EXPECT_LT(low, 0.98f) << c.what << ": the pitch is spread";
        EXPECT_GT(high, 1.02f) << c.what;
        // Compares whole sets: all three wood clips have to turn up, and no clip from elsewhere.
        EXPECT_EQ(heard, c.clips) << c.what;
    }
}

TEST_F(AudioManagerTest, AMetalHitWithOneClipAlwaysPlaysItAndWithNoneNothing) {
    audio->woodHitClips = {Clip("only")};
    for (int i = 0; i < 20; ++i)
        audio->PlayMetalHit(4.0f);
    for (const AudioPlay& p : PlaysOn("Variable"))
        EXPECT_EQ(p.clipName, "only");
    // The loop above would also pass with no plays at all; this count shows that every call made a
    // sound.
    EXPECT_EQ(PlayCount(), 20u);

    audio->woodHitClips.clear();
    audio->PlayMetalHit(4.0f);
    // Still 20: with no clips to choose from, the call returns quietly without picking one.
    EXPECT_EQ(PlayCount(), 20u);
}

TEST_F(AudioManagerTest, FixedSoundsPlayAtTheSourcesOwnPitchAndVolume) {
    // Values unlike the defaults, so a method that set its own pitch or volume on this source
    // would show.
    fixed->SetVolume(0.7f);
    fixed->SetPitch(1.2f);
    audio->PlaySpecialPegHit();
    audio->PlayLitPegHit();
    audio->PlaySquish();
    audio->PlayLongShot();

    const std::vector<AudioPlay> plays = PlaysOn("Fixed");
    ASSERT_EQ(plays.size(), 4u);
    const char* clips[] = {"special", "lit", "squish", "longShot"};
    for (std::size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].clipName, clips[i]);
        EXPECT_FLOAT_EQ(plays[i].pitch, 1.2f);
        EXPECT_FLOAT_EQ(plays[i].volume, 0.7f);
    }
    EXPECT_EQ(PlayCount(), 4u);
}

TEST_F(AudioManagerTest, AtMostOneHexLitSoundStartsInAFrame) {
    struct Case {
        int perFrame;
        int frames;
        std::size_t sounds;
    };
    // Ten asks in one frame give one sound, one ask in each of ten frames gives ten, and a hundred
    // asks over ten frames still give ten.
    const Case cases[] = {{10, 1, 1}, {1, 10, 10}, {10, 10, 10}};
    HexLighter& lighter = scene.CreateEntity("Hexes lighting").AddComponent<HexLighter>();
    lighter.audio = audio;
    for (const Case& c : cases) {
        AudioSystem::Current().ClearPlays();
        lighter.perFrame = c.perFrame;
        t.Frames(c.frames);
        const std::vector<AudioPlay> plays = PlaysOn("Hexes");
        ASSERT_EQ(plays.size(), c.sounds) << c.perFrame << " a frame for " << c.frames;
        std::set<uint64_t> frames;
        for (const AudioPlay& p : plays) {
            frames.insert(p.frame);
            EXPECT_EQ(p.clipName, "hex");
            EXPECT_FLOAT_EQ(p.volume, 0.5f);  // speed 5 / 10
            EXPECT_GE(p.pitch, 0.95f);
            EXPECT_LE(p.pitch, 1.05f);
        }
        // Frame numbers in a set collapse when equal, so matching sizes mean that no two sounds
        // share a frame.
        EXPECT_EQ(frames.size(), plays.size()) << "one per frame";
    }
}

TEST_F(AudioManagerTest, EveryFrameThatAsksForAHexLitSoundGetsOneWhateverPartOfTheFrameAsks) {
    struct Case {
        int inUpdate;
        int atEndOfFrame;
    };
    // Asks come only at the end of the frame, or both there and in Update. With {3, 3}, six asks
    // in a frame must still make one sound.
    const Case cases[] = {{0, 1}, {0, 5}, {1, 1}, {3, 3}};
    HexLighter& update = scene.CreateEntity("Update").AddComponent<HexLighter>();
    EndOfFrameHexLighter& end = scene.CreateEntity("End").AddComponent<EndOfFrameHexLighter>();
    update.audio = end.audio = audio;
    t.Frames(1);  // the end-of-frame routine is running from here on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inUpdate) + " in Update, " + std::to_string(c.atEndOfFrame) +
                     " at the end of the frame");
        update.perFrame = c.inUpdate;
        end.perFrame = c.atEndOfFrame;
        // Lets a frame pass with the new counts before recording, so the previous case cannot
        // affect the first frame measured.
        t.Frames(1);
        AudioSystem::Current().ClearPlays();
        const uint64_t first = Time::frameCount() + 1;
        t.Frames(16);  // the hex field's 16 columns, one a frame
        const std::vector<AudioPlay> plays = PlaysOn("Hexes");
        // If the limit were lifted at the end of a frame only after this helper had asked, every
        // second request would be lost and 8 sounds would remain instead of 16.
        ASSERT_EQ(plays.size(), 16u);
        for (std::size_t i = 0; i < plays.size(); ++i)
            EXPECT_EQ(plays[i].frame, first + i);
    }
}

TEST_F(AudioManagerTest, AHexLitSoundAfterTheSoundManagerWasSwitchedOffStillPlays) {
    audio->PlayHexLit(3.0f);
    // The throttle's reopening dies with the deactivated entity.
    audio->entity().SetActive(false);
    // The second request has to fall in a later frame, since two in one frame would rightly give a
    // single sound.
    t.Frames(1);
    audio->entity().SetActive(true);
    audio->PlayHexLit(3.0f);
    // Both requests sound, so the limit must not depend on something that stops when the entity is
    // switched off.
    EXPECT_EQ(PlaysOn("Hexes").size(), 2u);
}

TEST_F(AudioManagerTest, AHitAtRestPlaysNothingAndLeavesTheSoundOn) {
    audio->PlayBarrelHit(0.0f);
    audio->PlayMetalHit(-1.0f);
    audio->PlayHexLit(0.0f);
    EXPECT_EQ(PlayCount(), 0u);
    // A volume worked out from a speed of 0 must not be written to the source, where it would stay
    // and mute later sounds.
    EXPECT_FLOAT_EQ(variable->volume(), 1.0f);
    EXPECT_FLOAT_EQ(hexes->volume(), 0.2f);

    audio->PlaySplash();
    // No frame has run since the silent request, so a hit at rest must not use up the frame's one
    // hex sound.
    audio->PlayHexLit(4.0f);
    EXPECT_EQ(PlaysOn("Variable").size(), 1u);
    EXPECT_EQ(PlaysOn("Hexes").size(), 1u);
}

// The sound switch of the match turns the scene's own sources off and on.
TEST(SceneAudioTest, SoundOffSilencesEveryEffectAndSoundOnBringsThemBack) {
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    const SceneAudio sources = BuildSceneAudio(scene, "");
    GameManager& game = scene.CreateEntity("GameManager").AddComponent<GameManager>();
    // The switch works on the sources the match itself holds, so they must be the same ones the
    // sound manager plays on.
    game.fixedPitchSource = sources.fixedPitchSource;
    game.variablePitchSource = sources.variablePitchSource;
    game.pegsPitchSource = sources.pegsPitchSource;
    game.hexesPitchSource = sources.hexesPitchSource;
    AudioManager& audio = *sources.audioManager;
    const std::vector<AudioSource*> effects = {
        sources.fixedPitchSource.get(), sources.variablePitchSource.get(),
        sources.pegsPitchSource.get(), sources.hexesPitchSource.get()};
    // In the order of `effects`, as both are read by the same index.
    const float onVolumes[] = {1.0f, 1.0f, 1.0f, 0.2f};
    for (std::size_t i = 0; i < effects.size(); ++i)
        EXPECT_FLOAT_EQ(effects[i]->volume(), onVolumes[i]) << "as built, source " << i;

    // Seven calls that use seven different clips; the metal hit counts as one, whichever wood clip
    // it picks.
    const auto playEverything = [&] {
        audio.PlayCannonShoot();
        audio.PlaySplash();
        audio.PlayBarrelHit(3.0f);
        audio.PlayMetalHit(3.0f);
        audio.PlayBubbleHit();
        audio.PlayLitPegHit();
        audio.PlayHexLit(2.0f);
    };
    AudioSystem& system = AudioSystem::Current();

    game.TurnSoundOFF();
    system.ClearPlays();
    playEverything();
    // Fixed and pegs sounds may still be recorded, but at volume 0. Variable and hex sounds set a
    // volume of their own, so while the sound is off they must not play at all.
    for (const AudioPlay& p : system.plays()) {
        EXPECT_EQ(p.volume, 0.0f) << p.clipName;
        EXPECT_TRUE(p.source == sources.fixedPitchSource || p.source == sources.pegsPitchSource)
            << p.clipName << " on " << p.sourceName;
    }
    // Checked after the plays, to show that none of them turned a source up again.
    for (AudioSource* source : effects)
        EXPECT_EQ(source->volume(), 0.0f) << source->entity().name();

    game.TurnSoundON();
    // Each source gets its own level back, 0.2 for the hexes, and not one common value.
    for (std::size_t i = 0; i < effects.size(); ++i)
        EXPECT_FLOAT_EQ(effects[i]->volume(), onVolumes[i]) << "switched on, source " << i;
    system.ClearPlays();
    playEverything();
    std::set<std::string> heard;
    for (const AudioPlay& p : system.plays()) {
        EXPECT_GT(p.volume, 0.0f) << p.clipName;
        heard.insert(p.clipName);
    }
    EXPECT_EQ(heard.size(), 7u);
    // Both rounds run in the same frame, so a hex sound asked for while the sound was off must not
    // count towards the limit of one a frame.
    EXPECT_TRUE(heard.count("hexLitClip"));
}

}  // namespace
}  // namespace hexpeg
