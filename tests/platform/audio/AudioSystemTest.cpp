// The sound output: the play record, frame-paced mixing, and runs with no device at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

// Plays clips through AudioSource components and checks three views of the result: the plays
// record, isPlaying and the samples from RenderSamples. The clips made here hold one constant
// level, so an expected sample is just level times gain. An update normally consumes the mix
// itself, so a test that steps frames and then reads samples calls SetAutoRender(false) first.
// Some tests reopen the output with other options, and playback time must go on even when that
// output mixes nothing.
AudioClip Flat(const std::string& name, float level, int count) {
    return AudioClip::Create(name, std::vector<float>(count, level));
}

class AudioSystemTest : public ::testing::Test {
protected:
    AudioSource& Source(const std::string& name) {
        return scene.CreateEntity(name).AddComponent<AudioSource>();
    }

    // Members are initialised in this order: the app has to exist before the scene is created and
    // the audio system is looked up.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("T");
    AudioSystem& audio = AudioSystem::Current();
};

TEST_F(AudioSystemTest, TheRecordListsSourceClipPitchVolumeAndFrame) {
    AudioSource& pegs = Source("Pegs");
    AudioSource& hexes = Source("Hexes");
    const AudioClip bubble = Flat("bubbleHitClip", 0.5f, 100);
    const AudioClip hex = Flat("hexLitClip", 0.5f, 100);
    // Two frames here and three further down give the plays distinct frame numbers, 2 and 5.
    t.Frames(2);
    pegs.SetPitch(1.05f);
    pegs.PlayOneShot(bubble);
    hexes.SetVolume(0.2f);
    hexes.SetPitch(0.97f);
    hexes.PlayOneShot(hex, 0.5f);
    t.Frames(3);
    hexes.SetMute(true);
    hexes.PlayOneShot(hex);  // muted: recorded, at volume 0
    pegs.SetClip(bubble);
    pegs.Play();

    const std::vector<AudioPlay>& plays = audio.plays();
    ASSERT_EQ(plays.size(), 4u);
    struct Want {
        std::string source, clip;
        float pitch, volume;
        uint64_t frame;
        bool oneShot;
    };
    // The recorded volume is the source volume times the one-shot scale: 0.2 x 0.5 = 0.1 for the
    // first Hexes play. Pitch is recorded as it stood at the moment of the play.
    const Want want[] = {{"Pegs", "bubbleHitClip", 1.05f, 1.0f, 2, true},
                         {"Hexes", "hexLitClip", 0.97f, 0.1f, 2, true},
                         {"Hexes", "hexLitClip", 0.97f, 0.0f, 5, true},
                         {"Pegs", "bubbleHitClip", 1.05f, 1.0f, 5, false}};
    for (std::size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plays[i].sourceName, want[i].source);
        EXPECT_EQ(plays[i].source.get(), want[i].source == "Pegs" ? &pegs : &hexes);
        EXPECT_EQ(plays[i].clipName, want[i].clip);
        EXPECT_FLOAT_EQ(plays[i].pitch, want[i].pitch);
        EXPECT_FLOAT_EQ(plays[i].volume, want[i].volume);
        EXPECT_EQ(plays[i].frame, want[i].frame);
        EXPECT_EQ(plays[i].oneShot, want[i].oneShot);
    }

    audio.ClearPlays();
    EXPECT_TRUE(audio.plays().empty());
    pegs.PlayOneShot(AudioClip());  // no clip: nothing played, nothing recorded
    EXPECT_TRUE(audio.plays().empty());
}

TEST_F(AudioSystemTest, HeadlessUpdateMixesEachFrameSoSoundsEnd) {
    EXPECT_EQ(audio.output(), AudioOutput::Loopback);
    EXPECT_TRUE(audio.floatBuffers());
    AudioSource& music = Source("music");
    music.SetClip(Flat("jingle", 0.5f, 1000));  // 1.4 frames at 60 per second
    music.Play();
    audio.Update(std::nanf(""));  // a broken delta mixes nothing
    audio.Update(-1.0f);
    audio.Update(1.0f / 60.0f);  // 735 samples
    // 735 of the 1000 samples are used up; the next update reaches 1470 and ends the clip. Had one
    // of the broken deltas moved the mix on, the clip could already be over here.
    EXPECT_TRUE(music.isPlaying());
    audio.Update(1.0f / 60.0f);
    EXPECT_FALSE(music.isPlaying());

    // Off: the mix waits for RenderSamples.
    audio.SetAutoRender(false);
    music.Play();
    // A whole second would be 44100 samples, far beyond the clip, so it still plays only because
    // this update mixed nothing.
    audio.Update(1.0f);
    EXPECT_TRUE(music.isPlaying());
    // Index 999 is the clip's last sample, which shows that none was consumed before this call.
    EXPECT_NEAR(audio.RenderSamples(1200)[999], 0.5f, 1e-5f);
}

TEST_F(AudioSystemTest, SixteenBitBuffersSoundLikeTheFloatSamples) {
    // Reopened before the source and clip are made, so the samples go through the 16-bit path from
    // the start.
    audio.Open({.forcePcm16 = true});
    ASSERT_EQ(audio.output(), AudioOutput::Loopback);
    EXPECT_FALSE(audio.floatBuffers());
    std::vector<float> wave(2000);
    // i * i % 997 stays below 997, so the sine's argument stays under 10 while neighbouring
    // samples jump about. A shifted or dropped sample would then show up in the comparison.
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.9f * std::sin(0.01f * static_cast<float>(i * i % 997));
    wave[7] = 1.5f;  // out of range: clamped, not wrapped around
    Source("s").PlayOneShot(AudioClip::Create("wave", wave));
    const std::vector<float> mix = audio.RenderSamples(2000);
    // The tolerance covers 16-bit rounding, where one step is about 0.00003. Only the upper side
    // needs a cap, as the wave never goes below -0.9; sample 7 is expected as 1.0.
    for (std::size_t i = 0; i < wave.size(); ++i)
        ASSERT_NEAR(mix[i], std::fmin(wave[i], 1.0f), 1e-4f) << i;
}

TEST_F(AudioSystemTest, WithoutADeviceTheGameGoesOn) {
    struct Case {
        const char* name;
        AudioOutputOptions options;
        AudioOutput output;
        int warnings;
    };
    // Losing the device alone falls back to the loopback without a warning. Losing the loopback
    // too leaves the silent output and logs one.
    const Case cases[] = {
        {"no device", {.tryDevice = true, .simulateNoDevice = true}, AudioOutput::Loopback, 0},
        {"nothing opens",
         {.tryDevice = true, .simulateNoDevice = true, .simulateNoLoopback = true},
         AudioOutput::Silent,
         1},
    };
    struct Ticker : Component {
        AudioClip clip;
        // One play for each frame, which makes the expected size of the record equal to the number
        // of frames stepped.
        void Update() override { entity().GetComponent<AudioSource>()->PlayOneShot(clip); }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        AudioSource& source = Source("s");
        source.SetVolume(0.5f);
        source.PlayOneShot(Flat("before", 0.5f, 50000));  // cut off by the switch
        audio.Open(c.options);
        EXPECT_EQ(audio.output(), c.output);
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), static_cast<std::size_t>(c.warnings));

        source.entity().AddComponent<Ticker>().clip = Flat("hexLitClip", 0.5f, 100);
        // Half a second is 22050 samples, or 30 frames at 60 per second.
        source.SetClip(Flat("music", 0.5f, AudioSystem::kSampleRate / 2));
        source.Play();
        // Drops the music's own entry and the earlier one-shot, so that only the ticks are
        // counted.
        audio.ClearPlays();
        // With nothing mixed in between, the ticks wait at the head of the mix and their 100
        // samples are over by sample 150. What remains there is the music alone: 0.5 level x 0.5
        // volume = 0.25.
        audio.SetAutoRender(false);  // keep the mix for the check below
        t.Frames(20);                // a third of a second, a tick on every frame
        EXPECT_EQ(audio.plays().size(), 20u);

        if (c.output == AudioOutput::Silent) {
            // The silent output has no mix to hand out, so the result is empty and not a block of
            // zeros.
            EXPECT_TRUE(audio.RenderSamples(100).empty());
            EXPECT_FALSE(audio.floatBuffers());
            EXPECT_TRUE(source.isPlaying());
            // 20 + 11 = 31 frames, one more than the music lasts; its end is kept by time alone.
            t.Frames(11);  // past the music's half second
            EXPECT_FALSE(source.isPlaying());
        } else {
            // The old sound went with the old device; after the ticks only the music sounds.
            EXPECT_NEAR(audio.RenderSamples(200)[150], 0.25f, 1e-5f);
        }
        // The next case makes its own source, and this one's ticks would be counted along with it.
        source.entity().Destroy();
        t.Frames(1);
    }

    // The real default device either opens or falls back; it never leaves the game silent.
    audio.Open({.tryDevice = true});
    EXPECT_NE(audio.output(), AudioOutput::Silent);
}

// A replay check plays its sounds to no one: they are recorded, and a clip made on first use
// is never made for it, looping music included; a clip that ends still ends on time.
TEST_F(AudioSystemTest, TheSilentOutputRecordsPlaysWithoutMakingDeferredClips) {
    audio.Open({.silent = true});
    EXPECT_EQ(audio.output(), AudioOutput::Silent);
    int made = 0;
    auto deferred = [&](const std::string& name, int count) {
        // The count is captured by value because the function may run long after this call has
        // returned; made is shared, so it tallies across all clips.
        return AudioClip::Deferred(name, [&made, count] {
            ++made;
            return std::vector<float>(count, 0.25f);
        });
    };
    AudioSource& music = Source("music");
    music.SetClip(deferred("loop", 100));
    music.SetLoop(true);
    music.Play();
    Source("fx").PlayOneShot(deferred("hit", 100));
    // Half a second, many times the loop's 100 samples, and still no samples are asked for.
    t.Frames(30);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(audio.plays().size(), 2u);
    EXPECT_EQ(made, 0);

    AudioSource& once = Source("once");
    once.SetClip(deferred("jingle", AudioSystem::kSampleRate / 4));
    once.Play();
    EXPECT_TRUE(once.isPlaying());
    EXPECT_EQ(made, 1) << "an ending clip's length needs its samples";
    // A quarter second is 11025 samples, or 15 frames, so 16 frames pass its end.
    t.Frames(16);  // past its quarter second
    EXPECT_FALSE(once.isPlaying());
    EXPECT_EQ(once.clip().sampleCount(), static_cast<std::size_t>(AudioSystem::kSampleRate / 4));
    EXPECT_EQ(made, 1) << "made once";
}

TEST(AudioClipTest, AClipOutlivesTheEngineItWasMadeIn) {
    // Declared outside the block so that it outlives the first app.
    AudioClip clip;
    {
        test::TestApp first;
        clip = Flat("carried", 0.5f, 1000);
        first.Frames(1);
        // Played in the first engine too, so the clip has been in use there before that engine
        // goes away.
        SceneManager::CreateScene("A").CreateEntity("s").AddComponent<AudioSource>().PlayOneShot(
            clip);
    }
    test::TestApp second;
    AudioSource& source =
        SceneManager::CreateScene("B").CreateEntity("s").AddComponent<AudioSource>();
    source.PlayOneShot(clip);
    EXPECT_NEAR(AudioSystem::Current().RenderSamples(1000)[500], 0.5f, 1e-5f);

    EXPECT_EQ(clip.name(), "carried");
    EXPECT_EQ(clip.sampleCount(), 1000u);
    EXPECT_FLOAT_EQ(clip.length(), 1000.0f / 44100.0f);
    LogCapture log;
    const AudioClip broken = AudioClip::Create("broken", {0.5f, std::nanf("")}, 0);
    // Unusable samples give an empty clip and one warning, and the caller still gets an object it
    // can play.
    EXPECT_EQ(broken.sampleCount(), 0u);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    source.PlayOneShot(broken);  // an empty clip plays silence
    EXPECT_EQ(AudioSystem::Current().RenderSamples(100)[50], 0.0f);
}

}  // namespace
}  // namespace hexpeg::platform
