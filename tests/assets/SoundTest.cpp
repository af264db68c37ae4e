#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/sound/GeneratedSounds.h"
#include "assets/sound/SoundSynth.h"
#include "assets/sound/WavWriter.h"

namespace hexpeg {
namespace {

using S = SoundSynth;

// Built once and shared: the checks below all look at the same clips.
const std::vector<SoundClipData>& Clips() {
    static const std::vector<SoundClipData> clips = GeneratedSounds::BuildAll();
    return clips;
}

const SoundClipData& Clip(const std::string& name) {
    for (const SoundClipData& c : Clips()) {
        if (c.name == name) return c;
    }
    ADD_FAILURE() << "no clip " << name;
    static const SoundClipData none;
    return none;
}

double Seconds(const SoundClipData& c) {
    return static_cast<double>(c.samples.size()) / c.sampleRate;
}

double Rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(GeneratedSoundsTest, OffersEveryClipTheGameAsksFor) {
    const std::vector<std::string>& names = GeneratedSounds::Names();
    for (const char* wanted :
         {"cannonShootClip", "bubbleHitClip", "specialPegHitClip", "litPegHitClip", "hexLitClip",
          "splashClip", "barrelHitClip", "squishClip", "longShotClip", "buttonClickClip", "popClip",
          "countTickClip", "extraBallClip", "levelClearClip", "timeUpClip", "matchMusicClip",
          "bgMusic.ogg"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    }
    const std::vector<std::string>& woods = GeneratedSounds::WoodHitClipNames();
    EXPECT_GE(woods.size(), 3u);
    for (const std::string& w : woods) {
        EXPECT_NE(std::find(names.begin(), names.end(), w), names.end()) << w;
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "duplicate name";

    ASSERT_EQ(Clips().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Clips()[i].name, names[i]);
}

TEST(GeneratedSoundsTest, EveryClipIsSafeToPlay) {
    float loudestEffect = -100.0f;
    for (const SoundClipData& c : Clips()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sampleRate, 44100);
        ASSERT_FALSE(c.samples.empty());
        EXPECT_TRUE(std::all_of(c.samples.begin(), c.samples.end(),
                                [](float x) { return std::isfinite(x); }));
        const float peak = S::Peak(c.samples);
        EXPECT_LE(peak, 0.9f);
        EXPECT_GT(peak, 0.05f);
        if (c.loop) continue;
        // A one-shot that starts or stops away from zero clicks.
        EXPECT_LE(std::fabs(c.samples.front()), 1e-3f);
        EXPECT_LE(std::fabs(c.samples.back()), 1e-3f);
        EXPECT_LT(Seconds(c), 3.0);
        loudestEffect = std::max(loudestEffect, S::LoudnessDb(c.samples));
    }
    // Comparable loudness: a spiky clip held down by the peak limit would fall far behind.
    // The hex tick is meant to sit lower (it can start every frame at full source volume).
    for (const SoundClipData& c : Clips()) {
        if (c.loop || c.name == "hexLitClip") continue;
        EXPECT_GT(S::LoudnessDb(c.samples), loudestEffect - 6.0f) << c.name;
    }
}

TEST(GeneratedSoundsTest, RepeatedHitsAreShort) {
    // These start many times a second; long tails would pile up into a wash.
    const struct {
        const char* name;
        double maxSeconds;
    } cases[] = {{"hexLitClip", 0.15},   {"countTickClip", 0.1}, {"buttonClickClip", 0.1},
                 {"bubbleHitClip", 0.5}, {"litPegHitClip", 0.3}, {"squishClip", 0.35},
                 {"popClip", 0.3},       {"barrelHitClip", 0.6}};
    for (const auto& c : cases) {
        EXPECT_LE(Seconds(Clip(c.name)), c.maxSeconds) << c.name;
    }
    for (const std::string& w : GeneratedSounds::WoodHitClipNames()) {
        EXPECT_LE(Seconds(Clip(w)), 0.4) << w;
    }
}

TEST(GeneratedSoundsTest, BubbleHitStaysBelowNyquistAtTripleSpeed) {
    // The combo plays it up to pitch 3: anything above a third of Nyquist would fold back as
    // harsh aliasing.
    const std::vector<float>& s = Clip("bubbleHitClip").samples;
    S::Biquad highPass = S::Biquad::HighPass(44100.0 / 6.0, 0.707);
    double high = 0.0, all = 0.0;
    for (float x : s) {
        const double h = highPass.Process(x);
        high += h * h;
        all += double(x) * x;
    }
    EXPECT_LT(high / all, 1e-4);  // -40 dB
}

TEST(GeneratedSoundsTest, MusicLoopsSeamlessly) {
    const struct {
        const char* name;
        double minSeconds, maxSeconds;
    } cases[] = {{"matchMusicClip", 16.0, 32.0}, {"bgMusic.ogg", 16.0, 60.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SoundClipData& clip = Clip(c.name);
        ASSERT_TRUE(clip.loop);
        EXPECT_GE(Seconds(clip), c.minSeconds);
        EXPECT_LE(Seconds(clip), c.maxSeconds);
        const std::vector<float>& s = clip.samples;
        const std::size_t n = s.size();
        // The step from the last sample into the first is no bigger than steps inside the
        // music: a cut-off tail or a restarted note would stand out.
        std::vector<float> steps;
        for (std::size_t i = 1; i < n; ++i)
            steps.push_back(std::fabs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 999 / 1000]);
        // No fade at the seam: the music carries on across it at its usual level.
        const std::size_t window = 44100 / 20;
        const double overall = Rms(s, 0, n);
        EXPECT_GT(Rms(s, 0, window), 0.25 * overall);
        EXPECT_GT(Rms(s, n - window, window), 0.25 * overall);
        double mean = 0.0;
        for (float x : s)
            mean += x;
        EXPECT_NEAR(mean / static_cast<double>(n), 0.0, 1e-4);
    }
}

TEST(GeneratedSoundsTest, BuildsTheSameEveryTimeAndByName) {
    // Built again one by one: no state may leak from one clip or one build into the next.
    for (const SoundClipData& c : Clips()) {
        const SoundClipData again = GeneratedSounds::Build(c.name);
        EXPECT_EQ(again.samples, c.samples) << c.name;
        EXPECT_EQ(again.loop, c.loop) << c.name;
    }
    const SoundClipData unknown = GeneratedSounds::Build("noSuchClip");
    EXPECT_EQ(unknown.name, "noSuchClip");
    EXPECT_TRUE(unknown.samples.empty());
}

// Listening aid, not a check: HEXPEG_SOUND_DIR=/tmp/snd writes every clip there as WAV.
TEST(GeneratedSoundsTest, WritesClipsForListening) {
    const char* dir = std::getenv("HEXPEG_SOUND_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "set HEXPEG_SOUND_DIR to write the clips";
    std::filesystem::create_directories(dir);
    for (const SoundClipData& c : Clips()) {
        EXPECT_TRUE(WriteWav(c, (std::filesystem::path(dir) / (c.name + ".wav")).string()))
            << c.name;
    }
}

TEST(SoundSynthTest, SteppedEnvelopesMatchTheirFormulas) {
    // The music uses the stepped forms, the effects the formulas: they must agree.
    const S::Adsr shapes[] = {{0.005, 0.1, 0.7, 0.1},
                              {0.02, 0.05, 0.0, 0.3},   // decays away while held
                              {0.05, 0.1, 0.5, 0.1},    // released before the attack ends
                              {0.003, 0.2, 0.4, 0.0}};  // no release: silent right at the end
    const double holds[] = {0.3, 0.4, 0.02, 0.1};
    for (std::size_t k = 0; k < std::size(shapes); ++k) {
        S::Envelope stepped(shapes[k], holds[k]);
        const std::size_t n = S::ToSamples(shapes[k].End(holds[k]) + 0.01);
        float worst = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) * S::kDt;
            worst = std::max(worst, std::fabs(stepped.Next() - shapes[k].At(t, holds[k])));
        }
        EXPECT_LT(worst, 1e-4f) << "shape " << k;
    }
    S::HitEnvelope hit(0.002, 0.05);
    float worst = 0.0f;
    for (std::size_t i = 0; i < 44100; ++i) {
        worst = std::max(
            worst, std::fabs(hit.Next() - S::Hit(static_cast<double>(i) * S::kDt, 0.002, 0.05)));
    }
    EXPECT_LT(worst, 1e-4f);
}

TEST(SoundSynthTest, FastSineAndExpStayAccurate) {
    for (double cycles : {-3.75, -1.0, -0.3, 0.0, 0.125, 0.5, 0.999999, 1.0, 7.3, 1234.5678}) {
        EXPECT_NEAR(S::Sine(cycles), std::sin(2.0 * 3.14159265358979323846 * cycles), 2e-6)
            << cycles;
    }
    for (double x : {-700.0, -50.0, -7.0, -1.0, -1e-9, 0.0, 0.5, 3.0, 20.0}) {
        EXPECT_NEAR(S::Exp(x) / std::exp(x), 1.0, 1e-6) << x;
    }
    EXPECT_EQ(S::Exp(-1000.0), 0.0);
}

TEST(SoundSynthTest, LoopEffectsWrapAroundTheLoop) {
    // In loop mode an effect must give the steady state of the loop played over and over: the
    // last lap of many laps played straight through.
    S::Random rng(7);
    S::Buffer loop(S::ToSamples(0.5), 0.0f);
    for (std::size_t i = 0; i < 2000; ++i)
        loop[i] = rng.Bipolar();  // a burst, then silence
    const std::size_t laps = 24;  // 12 s: more history than the effects remember
    using Effect = void (*)(S::Buffer&, bool);
    const Effect effects[] = {
        [](S::Buffer& b, bool l) { S::Reverb(b, 0.8f, 4000.0, 0.4f, l); },
        [](S::Buffer& b, bool l) { S::Echo(b, 0.3, 0.4f, 0.5f, 3000.0, l); },
        [](S::Buffer& b, bool l) { S::Filter(b, S::Biquad::LowPass(200.0, 2.0), l); }};
    for (std::size_t k = 0; k < std::size(effects); ++k) {
        S::Buffer straight;
        for (std::size_t lap = 0; lap < laps; ++lap) {
            straight.insert(straight.end(), loop.begin(), loop.end());
        }
        effects[k](straight, false);
        S::Buffer looped = loop;
        effects[k](looped, true);
        float worst = 0.0f;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            worst = std::max(worst, std::fabs(looped[i] - straight[(laps - 1) * loop.size() + i]));
        }
        EXPECT_LT(worst, 1e-4f) << "effect " << k;
    }
}

TEST(WavWriterTest, WritesLittleEndianPcmAndClamps) {
    const SoundClipData clip{"t", 22050, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, NAN}, false};
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "hexpeg-wavwriter-test.wav";
    ASSERT_TRUE(WriteWav(clip, path.string()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_EQ(bytes.size(), 44u + 2 * clip.samples.size());
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
               std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
    };
    auto u16 = [&](std::size_t at) { return std::uint16_t(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 1);  // mono
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(28), 44100u);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(u32(40), 2 * clip.samples.size());
    const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, 0};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(u16(44 + 2 * i)), expected[i]) << i;
    }
}

TEST(WavWriterTest, ReportsWhatItCannotWrite) {
    const SoundClipData clip{"t", 44100, {0.0f}, false};
    EXPECT_FALSE(WriteWav(clip, "/nonexistent-dir/hexpeg/x.wav"));
    EXPECT_FALSE(WriteWav({"t", 0, {0.0f}, false}, "/tmp/hexpeg-never-written.wav"));
}

}  // namespace
}  // namespace hexpeg
