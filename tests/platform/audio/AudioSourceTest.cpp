// What a source sounds like, read back from the loopback mix: pitch, volume, mute, overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

// A flat clip makes every rendered sample read as level × gain, whatever the resampler.
AudioClip Flat(const std::string& name, float level, int count) {
    return AudioClip::Create(name, std::vector<float>(count, level));
}

// Samples up to the last one that is not silent.
int SoundingLength(const std::vector<float>& mix) {
    for (int i = static_cast<int>(mix.size()) - 1; i >= 0; --i)
        if (std::fabs(mix[i]) > 1e-4f) return i + 1;
    return 0;
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The mix is read by hand here, so frames must not consume it.
    void SetUp() override { audio.SetAutoRender(false); }

    AudioSource& Source(const std::string& name) {
        return scene.CreateEntity(name).AddComponent<AudioSource>();
    }

    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("T");
    AudioSystem& audio = AudioSystem::Current();
};

TEST_F(AudioSourceTest, PitchInForceAtStartSetsTheOneShotsLength) {
    struct Case {
        float pitch;
        int length;  // samples of a 1000-sample clip
    };
    const Case cases[] = {{1.0f, 1000}, {2.0f, 500}, {0.5f, 2000}, {1.25f, 800}};
    AudioSource& source = Source("s");
    const AudioClip clip = Flat("tick", 0.5f, 1000);
    for (const Case& c : cases) {
        source.SetPitch(c.pitch);
        source.PlayOneShot(clip);
        EXPECT_NEAR(SoundingLength(audio.RenderSamples(3000)), c.length, 2) << c.pitch;
    }
}

TEST_F(AudioSourceTest, OverlappingOneShotsAddUpEachAtThePitchItStartedWith) {
    AudioSource& source = Source("s");
    const AudioClip clip = Flat("tick", 0.25f, 1000);
    source.PlayOneShot(clip);
    const std::vector<float> before = audio.RenderSamples(300);
    EXPECT_NEAR(before[150], 0.25f, 1e-5f);

    // The first keeps pitch 1 (700 samples left); the second runs at 2 (500 samples).
    source.SetPitch(2.0f);
    source.PlayOneShot(clip);
    const std::vector<float> mix = audio.RenderSamples(1000);
    EXPECT_NEAR(mix[10], 0.5f, 1e-5f);
    EXPECT_NEAR(mix[490], 0.5f, 1e-5f);
    EXPECT_NEAR(mix[510], 0.25f, 1e-5f);
    EXPECT_NEAR(mix[690], 0.25f, 1e-5f);
    EXPECT_NEAR(SoundingLength(mix), 700, 2);
}

TEST_F(AudioSourceTest, VolumeScalesTheSamplesAndMuteSilencesWithoutLosingIt) {
    struct Case {
        float volume;
        float scale;
        float expected;  // of a 0.8 clip
    };
    const Case cases[] = {{1.0f, 1.0f, 0.8f},
                          {0.5f, 1.0f, 0.4f},
                          {0.5f, 0.5f, 0.2f},
                          {0.0f, 1.0f, 0.0f},
                          {1.0f, 0.0f, 0.0f}};
    AudioSource& source = Source("s");
    const AudioClip clip = Flat("hit", 0.8f, 1000);
    for (const Case& c : cases) {
        source.SetVolume(c.volume);
        source.PlayOneShot(clip, c.scale);
        const std::vector<float> mix = audio.RenderSamples(1200);
        EXPECT_NEAR(mix[500], c.expected, 1e-5f) << c.volume << " x " << c.scale;
        if (c.expected == 0.0f) {
            EXPECT_EQ(SoundingLength(mix), 0);
        }
    }

    source.SetVolume(0.5f);
    source.SetMute(true);
    source.PlayOneShot(clip);
    EXPECT_EQ(SoundingLength(audio.RenderSamples(1200)), 0);
    EXPECT_FLOAT_EQ(source.volume(), 0.5f);
    source.SetMute(false);
    source.PlayOneShot(clip);
    EXPECT_NEAR(audio.RenderSamples(1200)[500], 0.4f, 1e-5f);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachSoundsAlreadyPlaying) {
    AudioSource& source = Source("s");
    source.PlayOneShot(Flat("long", 0.5f, 10000), 0.5f);
    source.SetClip(Flat("music", 0.2f, 10000));
    source.Play();
    // A gain change glides over one mix to avoid clicks: read the mix after that.
    const auto settled = [&] {
        audio.RenderSamples(500);
        return audio.RenderSamples(500)[250];
    };
    EXPECT_NEAR(settled(), 0.45f, 1e-5f);
    source.SetVolume(0.5f);
    EXPECT_NEAR(settled(), 0.225f, 1e-5f);
    source.SetMute(true);
    EXPECT_NEAR(settled(), 0.0f, 1e-6f);
    source.SetMute(false);
    EXPECT_NEAR(settled(), 0.225f, 1e-5f);
}

TEST_F(AudioSourceTest, OutOfRangeSettingsAreClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in;
        float volume;
        float pitch;
    };
    const Case cases[] = {{2.0f, 1.0f, 2.0f},
                          {-1.0f, 0.0f, AudioSource::kMinPitch},
                          {0.0f, 0.0f, AudioSource::kMinPitch},
                          {100.0f, 1.0f, AudioSource::kMaxPitch},
                          {nan, 0.0f, 1.0f}};
    AudioSource& source = Source("s");
    for (const Case& c : cases) {
        source.SetVolume(c.in);
        source.SetPitch(c.in);
        EXPECT_EQ(source.volume(), c.volume) << c.in;
        EXPECT_EQ(source.pitch(), c.pitch) << c.in;
        source.PlayOneShot(Flat("x", 0.5f, 100), c.in);  // must not poison the mix
    }
    const std::vector<float> mix = audio.RenderSamples(20000);
    for (float s : mix)
        ASSERT_TRUE(std::isfinite(s));
}

TEST_F(AudioSourceTest, AOneShotBeyondThePoolTakesOverTheOldest) {
    AudioSource& source = Source("s");
    float sum = 0.0f;
    for (int i = 1; i <= AudioSource::kOneShotVoices; ++i) {
        std::string name = "v";  // (not "v" + ...: GCC 12 warns falsely at -O3)
        name += std::to_string(i);
        source.PlayOneShot(Flat(name, 0.01f * i, 5000));
        sum += 0.01f * i;
    }
    EXPECT_NEAR(audio.RenderSamples(100)[50], sum, 1e-5f);
    // The first (0.01) makes way; everything else keeps sounding.
    source.PlayOneShot(Flat("late", 0.1f, 5000));
    EXPECT_NEAR(audio.RenderSamples(100)[50], sum - 0.01f + 0.1f, 1e-5f);
    // Voices that ended are reused: no stealing once the mix has drained.
    audio.RenderSamples(6000);
    source.PlayOneShot(Flat("a", 0.1f, 1000));
    source.PlayOneShot(Flat("b", 0.2f, 1000));
    EXPECT_NEAR(audio.RenderSamples(100)[50], 0.3f, 1e-5f);
}

TEST_F(AudioSourceTest, PlayLoopsOrEndsAndStopOrANewClipEndsIt) {
    AudioSource& source = Source("music");
    source.SetClip(Flat("track", 0.3f, 1000));
    source.SetLoop(true);
    source.Play();
    EXPECT_NEAR(audio.RenderSamples(3000)[2500], 0.3f, 1e-5f);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(SoundingLength(audio.RenderSamples(1000)), 0);

    source.SetLoop(false);
    source.Play();
    EXPECT_NEAR(SoundingLength(audio.RenderSamples(3000)), 1000, 2);
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    source.SetClip(Flat("other", 0.3f, 1000));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(SoundingLength(audio.RenderSamples(1000)), 0);
    source.Play();
    source.SetPitch(2.0f);  // the sound started by Play follows the pitch at once
    EXPECT_NEAR(SoundingLength(audio.RenderSamples(3000)), 500, 2);
}

TEST_F(AudioSourceTest, ADisabledInactiveOrDestroyedSourceFallsSilent) {
    AudioSource& source = Source("s");
    const AudioClip clip = Flat("hit", 0.5f, 20000);
    const auto sounding = [&] { return SoundingLength(audio.RenderSamples(500)) > 0; };

    source.PlayOneShot(clip);
    ASSERT_TRUE(sounding());
    source.SetEnabled(false);
    EXPECT_FALSE(sounding());
    source.PlayOneShot(clip);
    EXPECT_FALSE(sounding());
    source.SetEnabled(true);

    source.PlayOneShot(clip);
    source.entity().SetActive(false);
    EXPECT_FALSE(sounding());
    source.entity().SetActive(true);

    source.PlayOneShot(clip);
    source.entity().Destroy();
    t.Frames(1);
    EXPECT_FALSE(sounding());
    t.Frames(1);  // nothing left dangling for the next frame
}

TEST_F(AudioSourceTest, AClipDroppedWhilePlayingSoundsToItsEnd) {
    AudioSource& source = Source("s");
    {
        const AudioClip clip = Flat("brief", 0.5f, 2000);
        source.PlayOneShot(clip);
    }
    audio.Update(0.0f);  // frees buffers nobody holds: this one is still playing
    const std::vector<float> mix = audio.RenderSamples(3000);
    EXPECT_NEAR(mix[1500], 0.5f, 1e-5f);
    EXPECT_NEAR(SoundingLength(mix), 2000, 2);
    // Its voice can be reused and its buffer freed.
    source.PlayOneShot(Flat("next", 0.25f, 100));
    audio.Update(0.0f);
    EXPECT_NEAR(audio.RenderSamples(100)[50], 0.25f, 1e-5f);
}

}  // namespace
}  // namespace hexpeg::platform
