#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hexpeg {

/// The small DSP toolkit the generated sounds are built from. Signals are mono float buffers at
/// kSampleRate; times are in seconds, frequencies in hertz, gains linear unless a name says dB.
/// Everything is deterministic: noise comes from a seeded Random, never from the clock.
class SoundSynth {
public:
    /// A mono signal at kSampleRate, nominally in [-1, 1].
    using Buffer = std::vector<float>;

    /// Sample rate of every buffer made here, in hertz.
    static constexpr int kSampleRate = 44100;
    /// One sample's duration, in seconds.
    static constexpr double kDt = 1.0 / kSampleRate;

    /// Oscillator shapes.
    enum class Wave { Sine, Triangle, Square, Saw };

    /// Seeded xorshift32 generator: the same seed gives the same sequence on every run.
    class Random {
    public:
        /// A zero seed is replaced by a fixed non-zero one (xorshift sticks at zero).
        explicit Random(std::uint32_t seed);
        /// Next raw 32-bit value.
        std::uint32_t NextU32();
        /// Uniform in [0, 1).
        float Uniform();
        /// Uniform in [-1, 1): white noise.
        float Bipolar() { return Uniform() * 2.0f - 1.0f; }
        /// Uniform in [lo, hi).
        float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

    private:
        std::uint32_t state;
    };

    /// Oscillator with its own phase; saw and square are band-limited (polyBLEP) so high notes
    /// do not alias. The frequency may change every sample (glides, vibrato).
    class Oscillator {
    public:
        /// `phase` in cycles, [0, 1).
        explicit Oscillator(Wave wave = Wave::Sine, double phase = 0.0);
        /// Next sample in [-1, 1] at `hz`, clamped to 0 … 0.45 × the sample rate.
        float Next(double hz);

    private:
        Wave wave;
        double phase;
    };

    /// Static biquad (RBJ cookbook designs), transposed direct form II in double precision so
    /// low cut-offs stay stable.
    class Biquad {
    public:
        /// Passes everything unchanged.
        Biquad() = default;
        /// 12 dB/octave low-pass at `hz`; q 0.707 is flat, higher q resonates.
        static Biquad LowPass(double hz, double q);
        /// 12 dB/octave high-pass at `hz`.
        static Biquad HighPass(double hz, double q);
        /// Boost (or cut, negative) of `db` above `hz`.
        static Biquad HighShelf(double hz, double q, double db);
        /// Filters one sample.
        float Process(float x);

    private:
        Biquad(double b0, double b1, double b2, double a0, double a1, double a2);
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double z1 = 0.0, z2 = 0.0;
    };

    /// State-variable filter (trapezoidal): cheap to retune every sample, so it carries the
    /// filter sweeps. One call gives low-, band- and high-pass outputs together.
    class Svf {
    public:
        /// The three responses of one sample.
        struct Out {
            float low, band, high;
        };
        /// `hz` is clamped below Nyquist; `q` above 0.05.
        Svf(double hz, double q) { Set(hz, q); }
        /// Retunes without clearing the state.
        void Set(double hz, double q);
        /// Filters one sample.
        Out Process(float x);

    private:
        double g = 0.0, k = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
        double ic1 = 0.0, ic2 = 0.0;
    };

    /// One-pole low-pass; its complement (x - LowPass) is a gentle high-pass / DC blocker.
    class OnePole {
    public:
        /// Cut-off in hertz.
        explicit OnePole(double hz) { SetCutoff(hz); }
        /// Retunes without clearing the state.
        void SetCutoff(double hz);
        /// Filters one sample: 6 dB/octave low-pass.
        float LowPass(float x);
        /// Filters one sample: what the low-pass removes.
        float HighPass(float x) { return x - LowPass(x); }

    private:
        double a = 0.0, z = 0.0;
    };

    /// sin(2π · cycles) from a table with linear interpolation: error below 1e-6 and several
    /// times cheaper than std::sin, which dominated the music's build time.
    static float Sine(double cycles);
    /// e^x for envelopes: relative error about 1e-7; 0 below x = -700 (and for NaN).
    static double Exp(double x);

    /// Seconds to a whole number of samples (rounded, never negative).
    static std::size_t ToSamples(double seconds);
    /// MIDI note number (69 = A4 = 440 Hz) to hertz; fractional notes detune.
    static double MidiToHz(double note);
    /// A zeroed buffer `seconds` long.
    static Buffer Silence(double seconds) { return Buffer(ToSamples(seconds), 0.0f); }

    /// Percussive envelope at time t: a raised-cosine rise over `attack` then exp(-t / tau).
    /// 0 before t = 0. The smooth rise keeps onsets click-free.
    static float Hit(double t, double attack, double tau);
    /// Attack, decay, sustain, release. The note is held for `hold` seconds (release starts
    /// there, from whatever level the envelope reached) and is exactly 0 from hold + release.
    struct Adsr {
        /// Seconds of rise, decay time constant (seconds), sustain level (0 … 1), seconds of
        /// release.
        double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
        /// The level at t seconds from the start of a note held `hold` seconds.
        float At(double t, double hold) const;
        /// Time at which the envelope reaches 0 for a note held `hold` seconds.
        double End(double hold) const { return hold + release; }
        /// The level at t while the note is still held.
        double Held(double t) const;
    };
    /// Adsr::At sample by sample (t = 0, 1/44100, …), the decay stepped by one multiplication
    /// instead of an exp per sample: what long notes use.
    class Envelope {
    public:
        /// A note held `hold` seconds.
        Envelope(const Adsr& adsr, double hold);
        /// The value at the next sample.
        float Next();

    private:
        Adsr adsr;
        double hold, factor;
        double level = -1.0;  // the decay's exponential term; negative until the decay starts
        double releaseFrom;
        std::size_t n = 0;
    };
    /// Hit sample by sample, the decay stepped by one multiplication.
    class HitEnvelope {
    public:
        /// As Hit(t, attack, tau).
        HitEnvelope(double attack, double tau);
        /// The value at the next sample.
        float Next();

    private:
        double attack, tau, factor;
        double level = -1.0;  // negative until the decay starts
        std::size_t n = 0;
    };
    /// Exponential glide from `from` to `to` with time constant tau: pitch sweeps and drops.
    static double Glide(double t, double from, double to, double tau);

    /// Adds f(t) to out from `start` for `length` seconds, t measured from `start`. Samples
    /// that would fall past the end are dropped, so the buffer must be long enough for tails.
    template <class F>
    static void Add(Buffer& out, double start, double length, F&& f) {
        const std::size_t first = ToSamples(start);
        const std::size_t count = ToSamples(length);
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            out[first + i] += f(static_cast<double>(i) * kDt);
        }
    }

    /// Adds src × gain into dst starting at `start` seconds (clipped to dst's length).
    static void Mix(Buffer& dst, const Buffer& src, double start, float gain);
    /// Folds everything past `loopLength` samples back onto the start and cuts it there, so
    /// tails that ring over the loop point continue at the top of the loop.
    static void WrapTail(Buffer& buf, std::size_t loopLength);

    /// Runs a static filter over the whole buffer; `loop` treats it as circular (see Echo).
    static void Filter(Buffer& buf, Biquad filter, bool loop);
    /// Feedback echo: `delay` seconds, each repeat × feedback and darkened by a low-pass at
    /// `dampHz`; `mix` is the wet level. `loop` treats the buffer as circular (for loops): the
    /// effect hears the loop's last 8 s first, so effects that ring longer than that (feedback
    /// close to 1) would leave a seam.
    static void Echo(Buffer& buf, double delay, float feedback, float mix, double dampHz,
                     bool loop);
    /// Light comb/all-pass room. `size` in [0, 1] sets the decay (about 0.3 s to 2 s),
    /// `dampHz` the tail's brightness, `mix` the wet level. `loop` as for Echo.
    static void Reverb(Buffer& buf, float size, double dampHz, float mix, bool loop);
    /// tanh saturation normalised so ±1 still maps to ±1; `drive` > 0, larger is harder.
    static void SoftClip(Buffer& buf, float drive);
    /// Raised-cosine fade-in over `in` and fade-out over `out` seconds: ends become exactly 0.
    static void Fade(Buffer& buf, double in, double out);
    /// Cuts the tail after the last sample above peak × 10^(floorDb / 20), keeping `pad`
    /// seconds after it.
    static void TrimTail(Buffer& buf, float floorDb, double pad);
    /// Removes DC and sub-audio drift with a 20 Hz high-pass (for one-shots).
    static void RemoveDc(Buffer& buf);
    /// Subtracts the mean: exact DC removal that keeps a loop seamless.
    static void RemoveMean(Buffer& buf);
    /// Largest absolute sample; 0 for an empty buffer.
    static float Peak(const Buffer& buf);
    /// Multiplies every sample by gain.
    static void Scale(Buffer& buf, float gain);
    /// Loudness proxy in dB: the loudest 100 ms window of the K-weighted signal (mean square),
    /// so a clip's perceived level can be matched to another's. -100 for silence.
    static float LoudnessDb(const Buffer& buf);
    /// Scales to the loudness `targetDb` (see LoudnessDb), but never beyond a peak of `maxPeak`.
    static void NormaliseLoudness(Buffer& buf, float targetDb, float maxPeak);

private:
    static double PolyBlep(double t, double dt);
    static constexpr std::size_t kSineTableSize = 4096;
    /// kSineTableSize + 1 entries, the last repeating the first, so interpolation needs no wrap.
    static const float* SineTable();
    /// Oscillators and filters stay below this, in hertz.
    static constexpr double kMaxHz = 0.45 * kSampleRate;
};

// The per-sample steps, inline: they run tens of millions of times while the music is built.

inline float SoundSynth::Sine(double cycles) {
    double x = cycles - static_cast<double>(static_cast<std::int64_t>(cycles));
    if (x < 0.0) x += 1.0;
    const double pos = x * kSineTableSize;
    const auto i = static_cast<std::size_t>(pos);
    const float* table = SineTable();
    return table[i] + (table[i + 1] - table[i]) * static_cast<float>(pos - static_cast<double>(i));
}

inline double SoundSynth::Exp(double x) {
    if (!(x >= -700.0)) return 0.0;
    x = std::min(x, 700.0);
    // e^x = 2^n · e^f with n whole and f in [0, ln 2).
    const double y = x * 1.4426950408889634;  // log2(e)
    auto n = static_cast<std::int64_t>(y);
    if (static_cast<double>(n) > y) --n;
    const double f = (y - static_cast<double>(n)) * 0.6931471805599453;
    // Taylor series to f^8, by Horner: the last term is below 2e-8 at f = ln 2.
    double p = 1.0 / 40320.0;
    for (double c : {1.0 / 5040, 1.0 / 720, 1.0 / 120, 1.0 / 24, 1.0 / 6, 1.0 / 2, 1.0, 1.0}) {
        p = p * f + c;
    }
    return p * std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52);
}

// Smooths the step of a saw or square over one sample either side of the jump.
inline double SoundSynth::PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline std::uint32_t SoundSynth::Random::NextU32() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

inline float SoundSynth::Random::Uniform() {
    // 24 bits: exactly representable, so the result is strictly below 1.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

inline float SoundSynth::Oscillator::Next(double hz) {
    const double dt = std::clamp(hz, 0.0, kMaxHz) * kDt;
    double y = 0.0;
    switch (wave) {
        case Wave::Sine:
            y = Sine(phase);
            break;
        case Wave::Triangle:
            // Starts at 0 and rising, like the sine, so a note's first sample is silent.
            if (phase < 0.25) {
                y = 4.0 * phase;
            } else if (phase < 0.75) {
                y = 2.0 - 4.0 * phase;
            } else {
                y = 4.0 * phase - 4.0;
            }
            break;
        case Wave::Square: {
            y = phase < 0.5 ? 1.0 : -1.0;
            y += PolyBlep(phase, dt);
            y -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
            break;
        }
        case Wave::Saw:
            y = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
    }
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return static_cast<float>(y);
}

inline float SoundSynth::Biquad::Process(float x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
}

inline SoundSynth::Svf::Out SoundSynth::Svf::Process(float x) {
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
}

inline float SoundSynth::OnePole::LowPass(float x) {
    z = x * (1.0 - a) + z * a;
    return static_cast<float>(z);
}

inline float SoundSynth::Envelope::Next() {
    // Same comparisons as Adsr::At, so both switch phase on the same sample.
    const double t = static_cast<double>(n++) * kDt;
    if (t >= hold) {
        if (adsr.release <= 0.0) return 0.0f;
        const double u = (t - hold) / adsr.release;
        return u >= 1.0 ? 0.0f : static_cast<float>(releaseFrom * (1.0 - u) * (1.0 - u));
    }
    if (t < adsr.attack) return static_cast<float>(adsr.Held(t));
    level = level < 0.0 ? Exp(-(t - adsr.attack) / std::max(adsr.decay, 1e-9)) : level * factor;
    return static_cast<float>(adsr.sustain + (1.0 - adsr.sustain) * level);
}

inline float SoundSynth::HitEnvelope::Next() {
    const double t = static_cast<double>(n++) * kDt;
    if (t < attack) return Hit(t, attack, tau);
    level = level < 0.0 ? Exp(-(t - attack) / tau) : level * factor;
    return static_cast<float>(level);
}

}  // namespace hexpeg
