/*
 * Computes the building blocks of generated sounds and reshapes whole buffers in place.
 * Constructors and setters turn hertz, q and seconds into coefficients once, so the inline
 * per-sample steps in the header only multiply and add. Effects that can loop go through
 * RunEffect, which primes their state before any sample is written. Filter and delay state lives
 * in each call's own objects, and the sine table is the one thing calls share.
 */
#include "assets/sound/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace hexpeg {

namespace {

constexpr double kPi = std::numbers::pi;

// Longer than any effect here remembers (the longest echo falls below -80 dB well within it).
constexpr double kLoopMemorySeconds = 8.0;

// Runs a stateful per-sample effect over the buffer. For a loop it first feeds the effect the
// loop's last seconds (going round a short loop as often as it takes), unheard, so what rings at
// the top of the loop is what the end left.
template <class F>
void RunEffect(SoundSynth::Buffer& buf, bool loop, F&& f) {
    const std::size_t n = buf.size();
    if (loop && n > 0) {
        // 8 s is 352800 samples. For n = 100000 the start is 100000 - 52800 = 47200, and the last
        // warm-up read is index 99999. The outer % n covers warm being a multiple of n, where n -
        // 0 would be out of range.
        const std::size_t warm = SoundSynth::ToSamples(kLoopMemorySeconds);
        // Starts where the warm-up ends exactly on the last sample.
        std::size_t i = (n - warm % n) % n;
        // Results are dropped and the buffer stays dry, so the effect hears the same input here as
        // in the real pass.
        for (std::size_t k = 0; k < warm; ++k) {
            f(buf[i]);
            if (++i == n) i = 0;
        }
    }
    for (float& x : buf)
        x = f(x);
}

// Ring buffer of fixed length. Read must come before Write: the slot then still holds the sample
// from `length` writes ago. A length of 0 becomes 1, so `pos` is always a valid index.
class Delay {
public:
    explicit Delay(std::size_t length) : line(std::max<std::size_t>(length, 1), 0.0f) {}
    float Read() const { return line[pos]; }
    void Write(float x) {
        line[pos] = x;
        if (++pos == line.size()) pos = 0;
    }

private:
    std::vector<float> line;
    std::size_t pos = 0;
};

}  // namespace

// The static's initialiser runs once even when several threads arrive together; after that the
// table is only read.
const float* SoundSynth::SineTable() {
    // Never freed: a sound still being made on its own thread when the process exits reads it
    // until the clip cache's destruction waits for that thread, after this would be gone.
    static const std::vector<float>* const table = [] {
        auto* t = new std::vector<float>(kSineTableSize + 1);
        for (std::size_t i = 0; i <= kSineTableSize; ++i) {
            (*t)[i] =
                static_cast<float>(std::sin(2.0 * kPi * static_cast<double>(i) / kSineTableSize));
        }
        return t;
    }();
    return table->data();
}

SoundSynth::Random::Random(std::uint32_t seed) : state(seed != 0 ? seed : 0x9E3779B9u) {}

SoundSynth::Oscillator::Oscillator(Wave wave, double phase) : wave(wave), phase(phase) {}

// Dividing by a0 here spares Process a division per sample. Inside the parentheses the names mean
// the parameters, not the members.
SoundSynth::Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : b0(b0 / a0), b1(b1 / a0), b2(b2 / a0), a1(a1 / a0), a2(a2 / a0) {}

// The clamp keeps w at or below 0.9π, so sin(w) and alpha stay positive for a positive q. Both
// coefficient sums equal 2 - 2c, which makes the gain at 0 Hz exactly 1.
SoundSynth::Biquad SoundSynth::Biquad::LowPass(double hz, double q) {
    const double w = 2.0 * kPi * std::clamp(hz, 1.0, kMaxHz) * kDt;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    return Biquad((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

// The b terms add up to zero, so a constant input settles to silence.
SoundSynth::Biquad SoundSynth::Biquad::HighPass(double hz, double q) {
    const double w = 2.0 * kPi * std::clamp(hz, 1.0, kMaxHz) * kDt;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    return Biquad((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

SoundSynth::Biquad SoundSynth::Biquad::HighShelf(double hz, double q, double db) {
    const double w = 2.0 * kPi * std::clamp(hz, 1.0, kMaxHz) * kDt;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    // `a` is the square root of the shelf's linear gain, hence 40 and not 20: 4 dB gives a =
    // 1.259, and the top of the band is raised by a² = 1.585.
    const double a = std::pow(10.0, db / 40.0), s = 2.0 * std::sqrt(a) * alpha;
    return Biquad(a * ((a + 1.0) + (a - 1.0) * c + s), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                  a * ((a + 1.0) + (a - 1.0) * c - s), (a + 1.0) - (a - 1.0) * c + s,
                  2.0 * ((a - 1.0) - (a + 1.0) * c), (a + 1.0) - (a - 1.0) * c - s);
}

void SoundSynth::Svf::Set(double hz, double q) {
    // The clamp keeps the angle at or below 0.45π, short of π/2 where tan blows up.
    g = std::tan(kPi * std::clamp(hz, 1.0, kMaxHz) * kDt);
    k = 1.0 / std::max(q, 0.05);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void SoundSynth::OnePole::SetCutoff(double hz) {
    // `a` is the share of the previous output kept at each sample: about 0.997 for 20 Hz, nearer 0
    // for high cut-offs.
    a = std::exp(-2.0 * kPi * std::clamp(hz, 0.1, kMaxHz) * kDt);
}

std::size_t SoundSynth::ToSamples(double seconds) {
    // Written as a negated test so that NaN also gives 0.
    if (!(seconds > 0.0)) return 0;
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

double SoundSynth::MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// An attack of 0 never reaches the division, since t is then not below it. Both formulas give 1 at
// t = attack, so the peak has no step.
float SoundSynth::Hit(double t, double attack, double tau) {
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(0.5 - 0.5 * std::cos(kPi * t / attack));
    return static_cast<float>(Exp(-(t - attack) / std::max(tau, 1e-9)));
}

double SoundSynth::Adsr::Held(double t) const {
    if (t < 0.0) return 0.0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    return sustain + (1.0 - sustain) * Exp(-(t - attack) / std::max(decay, 1e-9));
}

// The release starts from Held(hold), even in mid-attack: with attack 0.005 and hold 0.0025 that
// level is 0.5, and halfway through the release it is 0.5 × 0.25 = 0.125.
float SoundSynth::Adsr::At(double t, double hold) const {
    if (t < hold) return static_cast<float>(Held(t));
    if (release <= 0.0) return 0.0f;
    const double u = (t - hold) / release;
    if (u >= 1.0) return 0.0f;
    return static_cast<float>(Held(hold) * (1.0 - u) * (1.0 - u));
}

// `factor` is the decay over one sample and `releaseFrom` the level at note-off; Next relies on
// both to match Adsr::At without an exp per sample.
SoundSynth::Envelope::Envelope(const Adsr& adsr, double hold)
    : adsr(adsr),
      hold(hold),
      factor(Exp(-kDt / std::max(adsr.decay, 1e-9))),
      releaseFrom(adsr.Held(hold)) {}

// `this->tau` is the floored member, while plain `tau` would be the raw parameter. The member must
// stay declared before `factor`, because members initialise in declaration order.
SoundSynth::HitEnvelope::HitEnvelope(double attack, double tau)
    : attack(attack), tau(std::max(tau, 1e-9)), factor(Exp(-kDt / this->tau)) {}

// After one tau about 63% of the way is covered: from 400 to 100 it stands near 210. A tau of 0
// lands on `to` at once, as Exp returns 0 for minus infinity and NaN.
double SoundSynth::Glide(double t, double from, double to, double tau) {
    return to + (from - to) * Exp(-t / tau);
}

void SoundSynth::Mix(Buffer& dst, const Buffer& src, double start, float gain) {
    const std::size_t first = ToSamples(start);
    // Also keeps the unsigned subtraction below from wrapping round.
    if (first >= dst.size()) return;
    const std::size_t count = std::min(src.size(), dst.size() - first);
    float* out = dst.data() + first;
    for (std::size_t i = 0; i < count; ++i)
        out[i] += src[i] * gain;
}

void SoundSynth::WrapTail(Buffer& buf, std::size_t loopLength) {
    if (loopLength == 0) {
        buf.clear();
        return;
    }
    // The modulo lets a tail go round more than once: with a loop of 100, sample 250 lands on 50.
    // Reads stay past the loop and writes inside it, so nothing is added twice.
    for (std::size_t i = loopLength; i < buf.size(); ++i)
        buf[i % loopLength] += buf[i];
    buf.resize(loopLength, 0.0f);
}

// `filter` is a copy, captured by reference so that the warm-up and the real pass share one state
// while the caller's filter stays untouched.
void SoundSynth::Filter(Buffer& buf, Biquad filter, bool loop) {
    RunEffect(buf, loop, [&](float x) { return filter.Process(x); });
}

void SoundSynth::Echo(Buffer& buf, double delay, float feedback, float mix, double dampHz,
                      bool loop) {
    Delay line(ToSamples(delay));
    OnePole damp(dampHz);
    RunEffect(buf, loop, [&](float x) {
        const float wet = line.Read();
        // Damping sits in the feedback path, so the first repeat is undamped and later ones grow
        // steadily darker.
        line.Write(x + feedback * damp.LowPass(wet));
        return x + mix * wet;
    });
}

void SoundSynth::Reverb(Buffer& buf, float size, double dampHz, float mix, bool loop) {
    // Four damped combs in parallel, then two all-passes to thicken the echoes. Prime lengths
    // (samples) so the combs' repeats never line up into a flutter.
    struct Line {
        std::vector<float> samples;
        std::size_t pos = 0;
        float damped = 0.0f;
        float Read() const { return samples[pos]; }
        void Write(float x) {
            samples[pos] = x;
            if (++pos == samples.size()) pos = 0;
        }
    };
    static constexpr std::array<std::size_t, 4> kCombs = {1117, 1277, 1423, 1613};
    static constexpr std::array<std::size_t, 2> kAllPasses = {557, 347};
    std::array<Line, 4> combs;
    std::array<Line, 2> allPasses;
    for (std::size_t i = 0; i < combs.size(); ++i)
        combs[i].samples.assign(kCombs[i], 0.0f);
    for (std::size_t i = 0; i < allPasses.size(); ++i) {
        allPasses[i].samples.assign(kAllPasses[i], 0.0f);
    }
    // Runs from 0.62 to 0.92; the clamp holds it below 1, without which the combs would not die
    // away.
    const float feedback = 0.62f + 0.3f * std::clamp(size, 0.0f, 1.0f);
    const auto keep =
        static_cast<float>(std::exp(-2.0 * kPi * std::clamp(dampHz, 1.0, kMaxHz) * kDt));
    RunEffect(buf, loop, [&](float x) {
        float wet = 0.0f;
        for (Line& comb : combs) {
            const float out = comb.Read();
            comb.damped = out * (1.0f - keep) + comb.damped * keep;
            comb.Write(x + feedback * comb.damped);
            wet += out;
        }
        wet *= 0.25f;
        // The same 0.5 in both lines makes each stage pass all frequencies at equal level,
        // smearing only their timing.
        for (Line& ap : allPasses) {
            const float delayed = ap.Read();
            const float in = wet + 0.5f * delayed;
            ap.Write(in);
            wet = delayed - 0.5f * in;
        }
        return x + mix * wet;
    });
}

void SoundSynth::SoftClip(Buffer& buf, float drive) {
    // With drive 2, norm is 1.037 and an input of 0.5 comes out near 0.79, so quiet parts gain
    // most.
    const float norm = 1.0f / std::tanh(drive);
    for (float& x : buf)
        x = std::tanh(drive * x) * norm;
}

void SoundSynth::Fade(Buffer& buf, double in, double out) {
    const std::size_t n = buf.size();
    // Capping each ramp at half the buffer keeps the two from overlapping on short clips.
    const std::size_t ni = std::min(ToSamples(in), n / 2);
    const std::size_t no = std::min(ToSamples(out), n / 2);
    for (std::size_t i = 0; i < ni; ++i) {
        buf[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / ni));
    }
    for (std::size_t j = 0; j < no; ++j) {
        buf[n - 1 - j] *=
            static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(j) / no));
    }
}

void SoundSynth::TrimTail(Buffer& buf, float floorDb, double pad) {
    const float threshold = Peak(buf) * std::pow(10.0f, floorDb / 20.0f);
    std::size_t last = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        if (std::fabs(buf[i]) > threshold) last = i;
    }
    // The min stops padding from lengthening the clip and keeps an empty buffer empty. A silent
    // one has last = 0 and shrinks to one sample plus the pad.
    buf.resize(std::min(buf.size(), last + 1 + ToSamples(pad)));
}

void SoundSynth::RemoveDc(Buffer& buf) {
    // Starts from zero state, so an offset fades out over the first milliseconds; in a loop that
    // would make the start differ from the end.
    OnePole dc(20.0);
    for (float& x : buf)
        x = dc.HighPass(x);
}

void SoundSynth::RemoveMean(Buffer& buf) {
    if (buf.empty()) return;
    // Summed in double so that small samples are not rounded away in long buffers.
    double sum = 0.0;
    for (float x : buf)
        sum += x;
    const float mean = static_cast<float>(sum / static_cast<double>(buf.size()));
    for (float& x : buf)
        x -= mean;
}

float SoundSynth::Peak(const Buffer& buf) {
    float peak = 0.0f;
    for (float x : buf)
        peak = std::max(peak, std::fabs(x));
    return peak;
}

void SoundSynth::Scale(Buffer& buf, float gain) {
    for (float& x : buf)
        x *= gain;
}

float SoundSynth::LoudnessDb(const Buffer& buf) {
    // K-weighting (a head-related high shelf, then a low cut), as loudness meters use.
    Biquad shelf = Biquad::HighShelf(1681.97, 0.7072, 4.0);
    Biquad lowCut = Biquad::HighPass(38.14, 0.5003);
    // Running sum of the weighted squares, so every window costs two look-ups.
    std::vector<double> sums(buf.size() + 1, 0.0);
    // sums[i] covers the first i samples, so a window's energy is sums[end] - sums[start].
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const double w = lowCut.Process(shelf.Process(buf[i]));
        sums[i + 1] = sums[i] + w * w;
    }
    // Windows always divide by their full length: a clip shorter than a window reads quieter,
    // as very short sounds are heard quieter.
    const std::size_t window = ToSamples(0.1), hop = ToSamples(0.01);
    double best = 0.0;
    // The start == 0 case guarantees one window for a short clip. Half a window of steady signal
    // reads 3 dB lower.
    for (std::size_t start = 0; start == 0 || start + window <= buf.size(); start += hop) {
        const std::size_t end = std::min(buf.size(), start + window);
        best = std::max(best, (sums[end] - sums[start]) / static_cast<double>(window));
    }
    // 1e-10 is -100 dB, so the two branches meet and log10 never sees 0.
    return best > 1e-10 ? static_cast<float>(10.0 * std::log10(best)) : -100.0f;
}

void SoundSynth::NormaliseLoudness(Buffer& buf, float targetDb, float maxPeak) {
    const float peak = Peak(buf);
    if (peak <= 0.0f) return;
    float gain = std::pow(10.0f, (targetDb - LoudnessDb(buf)) / 20.0f);
    // The peak limit wins over loudness: 6 dB short asks for a gain near 2, but a peak of 0.8 with
    // maxPeak 0.9 allows only 1.125.
    gain = std::min(gain, maxPeak / peak);
    Scale(buf, gain);
}

}  // namespace hexpeg
