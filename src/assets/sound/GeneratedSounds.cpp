#include "assets/sound/GeneratedSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

#include "assets/sound/SoundSynth.h"

namespace hexpeg {

namespace {

using S = SoundSynth;
using Buffer = SoundSynth::Buffer;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDt = S::kDt;

// Loudness targets in SoundSynth::LoudnessDb terms. Music sits under the effects.
constexpr float kEffectDb = -15.0f;
constexpr float kMusicDb = -21.0f;
// Just under the 0.9 ceiling, so float rounding in the scaling cannot cross it.
constexpr float kMaxPeak = 0.89f;

// Shared ending of every one-shot: no DC, no silent tail, zero at both ends, matched loudness.
// `trimDb` nudges a clip against the common target.
Buffer FinishEffect(Buffer b, float trimDb = 0.0f) {
    S::RemoveDc(b);
    S::TrimTail(b, -60.0f, 0.01);
    S::Fade(b, 0.001, 0.012);
    S::NormaliseLoudness(b, kEffectDb + trimDb, kMaxPeak);
    return b;
}

// A partial of a struck object: frequency ratio to the fundamental, level, decay time constant.
struct Mode {
    double ratio;
    float gain;
    double tau;
};

// Sum of decaying sines: wood, bells, bars. Each partial is a rotating phasor that shrinks a
// little every sample (exact decaying sine, a handful of multiplications); all share one
// raised-cosine attack, and each holds its level until the attack is over, as S::Hit does.
template <std::size_t N>
void AddModes(Buffer& b, double start, double hz, float gain, const std::array<Mode, N>& modes,
              double attack = 0.001) {
    struct Phasor {
        double re = 1.0, im = 0.0;         // starts at phase 0: the first sample is silent
        double c = 1.0, s = 0.0, r = 1.0;  // rotation per sample and decay after the attack
        float gain = 0.0f;
    };
    std::array<Phasor, N> phasors{};
    double longest = 0.0;
    for (std::size_t i = 0; i < N; ++i) {
        const double w = kTwoPi * std::min(hz * modes[i].ratio, S::kSampleRate * 0.45) * kDt;
        phasors[i].c = std::cos(w);
        phasors[i].s = std::sin(w);
        phasors[i].r = std::exp(-kDt / modes[i].tau);
        phasors[i].gain = modes[i].gain;
        longest = std::max(longest, modes[i].tau);
    }
    const std::size_t attackEnd = S::ToSamples(attack);
    std::size_t n = 0;
    // Ring to about -60 dB; the finishing trim cuts whatever is left below that.
    S::Add(b, start, attack + longest * 7.0, [&](double) {
        const bool rising = n < attackEnd;
        const float rise = rising ? S::Hit(static_cast<double>(n) * kDt, attack, 1.0) : 1.0f;
        ++n;
        float y = 0.0f;
        for (Phasor& p : phasors) {
            y += p.gain * static_cast<float>(p.im);
            const double k = rising ? 1.0 : p.r;
            const double re = (p.re * p.c - p.im * p.s) * k;
            p.im = (p.re * p.s + p.im * p.c) * k;
            p.re = re;
        }
        return gain * rise * y;
    });
}

// A clean bell: harmonic partials (sweet at any pitch) with one faint inharmonic shimmer.
void AddBell(Buffer& b, double start, double hz, float gain, double tau) {
    AddModes(b, start, hz, gain,
             std::array<Mode, 4>{{{1.0, 1.0f, tau},
                                  {2.0, 0.35f, tau * 0.45},
                                  {3.0, 0.15f, tau * 0.25},
                                  {4.2, 0.07f, tau * 0.12}}},
             0.0015);
}

// Short burst of filtered noise; the filter's band is chosen by `band` (0 low, 1 band, 2 high).
void AddNoise(Buffer& b, S::Random& rng, double start, double length, float gain, double hz,
              double q, int band, double attack, double tau) {
    S::Svf filter(hz, q);
    S::HitEnvelope env(attack, tau);
    S::Add(b, start, length, [&](double) {
        const S::Svf::Out o = filter.Process(rng.Bipolar());
        const float y = band == 0 ? o.low : band == 1 ? o.band : o.high;
        return gain * y * env.Next();
    });
}

// ---- Match effects ----

Buffer CannonShoot() {
    Buffer b = S::Silence(0.6);
    S::Random rng(0xC4A770u);
    S::Svf puff(4000.0, 0.6);
    double boom = 0.0, pop = 0.0;
    S::Add(b, 0.0, 0.6, [&](double t) {
        // A falling thump for weight, a quick pop in the range phone speakers reproduce, and a
        // puff of air whose brightness closes fast.
        boom += S::Glide(t, 190.0, 58.0, 0.028) * kDt;
        pop += S::Glide(t, 720.0, 250.0, 0.012) * kDt;
        puff.Set(300.0 + 6000.0 * S::Exp(-t / 0.025), 0.6);
        const float air = puff.Process(rng.Bipolar()).low * S::Hit(t, 0.001, 0.07);
        return 0.9f * S::Sine(boom) * S::Hit(t, 0.0015, 0.11) +
               0.45f * S::Sine(pop) * S::Hit(t, 0.001, 0.035) + 0.9f * air;
    });
    S::SoftClip(b, 1.6f);
    S::Reverb(b, 0.25f, 3000.0, 0.12f, false);
    return FinishEffect(std::move(b));
}

Buffer BubbleHit() {
    // Played up to 41 times in a row at pitches 1.0 … 3.0: harmonic partials only, so every
    // step stays clean, and nothing much above 6 kHz, so even three times higher is still below
    // the Nyquist limit.
    Buffer b = S::Silence(0.4);
    const double f0 = 523.25;
    double phase = 0.0;
    S::Add(b, 0.0, 0.4, [&](double t) {
        // A forming bubble rises in pitch: start a little flat and glide up.
        phase += S::Glide(t, f0 * 0.8, f0, 0.012) * kDt;
        return 0.9f * S::Sine(phase) * S::Hit(t, 0.002, 0.085) +
               0.3f * S::Sine(2.0 * phase) * S::Hit(t, 0.0015, 0.035) +
               0.1f * S::Sine(3.0 * phase) * S::Hit(t, 0.001, 0.018) +
               0.05f * S::Sine(4.0 * f0 * t) * S::Hit(t, 0.0008, 0.006);
    });
    return FinishEffect(std::move(b));
}

Buffer SpecialPegHit() {
    Buffer b = S::Silence(1.2);
    AddBell(b, 0.0, 1046.5, 0.8f, 0.3);    // C6
    AddBell(b, 0.07, 1568.0, 0.7f, 0.35);  // G6
    AddBell(b, 0.14, 2093.0, 0.35f, 0.3);  // C7, a glint on top
    S::Reverb(b, 0.45f, 4500.0, 0.25f, false);
    return FinishEffect(std::move(b));
}

Buffer LitPegHit() {
    // A muted, lower knock: clearly "already done" beside the bright first hit.
    Buffer b = S::Silence(0.2);
    S::Random rng(0x1171u);
    double phase = 0.0;
    S::Add(b, 0.0, 0.2, [&](double t) {
        phase += S::Glide(t, 480.0, 370.0, 0.006) * kDt;
        return S::Sine(phase) * S::Hit(t, 0.001, 0.035) +
               0.25f * S::Sine(2.0 * phase) * S::Hit(t, 0.001, 0.015);
    });
    AddNoise(b, rng, 0.0, 0.03, 0.25f, 2500.0, 0.7, 0, 0.0005, 0.004);
    return FinishEffect(std::move(b));
}

Buffer HexLit() {
    // May start every frame: very short, a soft round onset, no noise.
    Buffer b = S::Silence(0.1);
    const double f = 1318.5;  // E6
    S::Add(b, 0.0, 0.1, [&](double t) {
        return S::Sine(f * t) * S::Hit(t, 0.0025, 0.016) +
               0.25f * S::Sine(2.0 * f * t) * S::Hit(t, 0.0015, 0.007);
    });
    // The hex source's volume follows the ball's speed and can reach 1 while a tick starts every
    // frame: the clip itself stays well under the others.
    return FinishEffect(std::move(b), -6.0f);
}

Buffer Splash() {
    Buffer b = S::Silence(0.9);
    S::Random rng(0x5B1A5Bu);
    // The plop of entry: a bubble gliding up.
    double plop = 0.0;
    S::Add(b, 0.0, 0.2, [&](double t) {
        plop += S::Glide(t, 250.0, 720.0, 0.02) * kDt;
        return 0.8f * S::Sine(plop) * S::Hit(t, 0.002, 0.05);
    });
    // The spray, darkening as it falls back.
    S::Svf spray(2500.0, 0.8);
    S::Add(b, 0.0, 0.9, [&](double t) {
        spray.Set(900.0 + 2200.0 * S::Exp(-t / 0.12), 0.8);
        return 0.9f * spray.Process(rng.Bipolar()).band * S::Hit(t, 0.012, 0.14);
    });
    AddNoise(b, rng, 0.0, 0.9, 0.35f, 700.0, 0.7, 0, 0.03, 0.22);
    // Droplets landing after it.
    for (int i = 0; i < 7; ++i) {
        const double at = 0.06 + 0.07 * i + rng.Range(0.0f, 0.05f);
        const double hz = rng.Range(900.0f, 2200.0f);
        const float gain = rng.Range(0.12f, 0.3f);
        double phase = 0.0;
        S::Add(b, at, 0.12, [&](double t) {
            phase += S::Glide(t, hz, hz * 1.4, 0.015) * kDt;
            return gain * S::Sine(phase) * S::Hit(t, 0.001, 0.018);
        });
    }
    S::Reverb(b, 0.3f, 3500.0, 0.15f, false);
    return FinishEffect(std::move(b));
}

Buffer BarrelHit() {
    // A hollow wooden body: low staves ringing briefly, a thump and the knock of contact.
    Buffer b = S::Silence(0.5);
    S::Random rng(0xBA55E1u);
    AddModes(
        b, 0.0, 150.0, 0.8f,
        std::array<Mode, 4>{
            {{1.0, 1.0f, 0.11}, {2.27, 0.6f, 0.06}, {3.73, 0.4f, 0.04}, {5.87, 0.22f, 0.025}}});
    double thump = 0.0;
    S::Add(b, 0.0, 0.3, [&](double t) {
        thump += S::Glide(t, 130.0, 80.0, 0.02) * kDt;
        return 0.6f * S::Sine(thump) * S::Hit(t, 0.002, 0.07);
    });
    AddNoise(b, rng, 0.0, 0.04, 0.6f, 2500.0, 1.0, 1, 0.0005, 0.006);
    return FinishEffect(std::move(b));
}

Buffer WoodHit(int variant) {
    // Wood blocks of different sizes; the clip is picked at random per hit, so neighbours differ
    // in pitch, partial spacing and the colour of the knock.
    struct Params {
        double hz, second, third;
        double tau;
        double knockHz;
        std::uint32_t seed;
    };
    static constexpr std::array<Params, 4> kVariants = {{{640.0, 2.57, 4.14, 0.05, 3000.0, 11},
                                                         {760.0, 2.42, 4.43, 0.042, 3600.0, 23},
                                                         {560.0, 2.71, 3.96, 0.058, 2600.0, 37},
                                                         {880.0, 2.49, 4.6, 0.036, 4200.0, 53}}};
    const Params& p = kVariants[static_cast<std::size_t>(variant) % kVariants.size()];
    Buffer b = S::Silence(0.3);
    S::Random rng(p.seed);
    AddModes(b, 0.0, p.hz, 0.9f,
             std::array<Mode, 4>{{{1.0, 1.0f, p.tau},
                                  {p.second, 0.45f, p.tau * 0.4},
                                  {p.third, 0.2f, p.tau * 0.2},
                                  {0.5, 0.25f, p.tau * 0.6}}},
             0.0006);
    AddNoise(b, rng, 0.0, 0.03, 0.5f, p.knockHz, 1.2, 1, 0.0004, 0.004);
    return FinishEffect(std::move(b));
}

Buffer Squish() {
    // Counted pegs go 0.05 s apart: short and soft-edged so a run of them patters, not rattles.
    Buffer b = S::Silence(0.3);
    S::Random rng(0x0C70u);
    S::Svf vowel(500.0, 4.0);
    double blorp = 0.0;
    S::Add(b, 0.0, 0.3, [&](double t) {
        // A wet vowel opening upwards over a rising, wobbling blorp.
        vowel.Set(500.0 * std::pow(5.0, std::min(t / 0.12, 1.0)), 4.0);
        const float wet = vowel.Process(rng.Bipolar()).band * S::Hit(t, 0.004, 0.05);
        const double wobble = 1.0 + 0.06 * S::Sine(25.0 * t);
        blorp += S::Glide(t, 140.0, 420.0, 0.04) * wobble * kDt;
        return 1.2f * wet + 0.7f * S::Sine(blorp) * S::Hit(t, 0.003, 0.045);
    });
    return FinishEffect(std::move(b), -2.0f);
}

Buffer LongShot() {
    // A rising swoosh that lands on a bright chord; it is played together with the special
    // peg chime, so it keeps to the same C major.
    Buffer b = S::Silence(1.4);
    S::Random rng(0x106u);
    const double rise = 0.4;
    const S::Adsr env{0.03, 1.0, 1.0, 0.08};
    S::Oscillator tri(S::Wave::Triangle);
    S::Svf air(1000.0, 2.0);
    S::Envelope shape(env, rise);
    S::Add(b, 0.0, rise + 0.1, [&](double t) {
        const double hz = 330.0 * std::pow(4.0, std::min(t / rise, 1.0));
        air.Set(hz * 2.0, 2.0);
        const float e = shape.Next();
        return e * (0.35f * tri.Next(hz) + 0.5f * air.Process(rng.Bipolar()).band);
    });
    for (double hz : {1046.5, 1318.5, 1568.0, 2093.0}) {
        AddBell(b, rise - 0.02, hz, 0.3f, 0.35);
    }
    S::Reverb(b, 0.5f, 4500.0, 0.25f, false);
    return FinishEffect(std::move(b));
}

// ---- Interface ----

Buffer ButtonClick() {
    Buffer b = S::Silence(0.06);
    double phase = 0.0;
    S::Add(b, 0.0, 0.06, [&](double t) {
        phase += S::Glide(t, 2200.0, 1500.0, 0.004) * kDt;
        return 0.8f * S::Sine(phase) * S::Hit(t, 0.0004, 0.01) +
               0.5f * S::Sine(700.0 * t) * S::Hit(t, 0.0008, 0.014);
    });
    return FinishEffect(std::move(b), -2.0f);
}

Buffer Pop() {
    Buffer b = S::Silence(0.2);
    double phase = 0.0;
    S::Add(b, 0.0, 0.2, [&](double t) {
        phase += S::Glide(t, 260.0, 900.0, 0.025) * kDt;
        return S::Sine(phase) * S::Hit(t, 0.003, 0.045) +
               0.2f * S::Sine(2.0 * phase) * S::Hit(t, 0.002, 0.02);
    });
    return FinishEffect(std::move(b));
}

Buffer CountTick() {
    Buffer b = S::Silence(0.06);
    S::Add(b, 0.0, 0.06, [&](double t) {
        return S::Sine(2093.0 * t) * S::Hit(t, 0.0006, 0.007) +
               0.5f * S::Sine(1046.5 * t) * S::Hit(t, 0.001, 0.012);
    });
    return FinishEffect(std::move(b), -2.0f);
}

// The clock's last seconds: a dry wooden knock, low enough to sit under the pegs' chimes.
Buffer ClockTick() {
    Buffer b = S::Silence(0.09);
    S::Add(b, 0.0, 0.09, [&](double t) {
        return S::Sine(880.0 * t) * S::Hit(t, 0.0005, 0.018) +
               0.6f * S::Sine(1320.0 * t) * S::Hit(t, 0.0004, 0.008) +
               0.35f * S::Sine(440.0 * t) * S::Hit(t, 0.001, 0.03);
    });
    return FinishEffect(std::move(b), -3.0f);
}

Buffer ExtraBall() {
    Buffer b = S::Silence(1.3);
    const std::array<double, 4> notes = {1046.5, 1318.5, 1568.0, 2093.0};  // C6 E6 G6 C7
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        AddBell(b, 0.075 * static_cast<double>(i), notes[i], last ? 0.7f : 0.55f,
                last ? 0.4 : 0.18);
    }
    AddBell(b, 0.225, 2637.0, 0.2f, 0.3);  // E7 with the last note: a bright major top
    S::Reverb(b, 0.45f, 5000.0, 0.25f, false);
    return FinishEffect(std::move(b));
}

// A brass-like voice: two detuned band-limited saws through a filter that opens on the attack.
void AddBrass(Buffer& b, double start, double hold, double midi, float gain, bool vibrato) {
    const S::Adsr env{0.02, 0.15, 0.75, 0.12};
    const double hz = S::MidiToHz(midi);
    S::Oscillator sawA(S::Wave::Saw, 0.0), sawB(S::Wave::Saw, 0.37);
    S::Svf tone(hz * 4.0, 0.8);
    S::Envelope shape(env, hold);
    S::Add(b, start, env.End(hold), [&](double t) {
        const double vib =
            vibrato ? 1.0 + 0.006 * S::Sine(5.5 * t) * std::clamp((t - 0.2) / 0.3, 0.0, 1.0) : 1.0;
        tone.Set(hz * (1.5 + 5.0 * S::Hit(t, 0.03, 0.25)), 0.8);
        const float saws = 0.5f * (sawA.Next(hz * vib * 1.0023) + sawB.Next(hz * vib / 1.0023));
        return gain * shape.Next() * tone.Process(saws).low;
    });
}

Buffer LevelClear() {
    Buffer b = S::Silence(2.8);
    // Pick-up run, a held fifth, a step back, then the resolving chord.
    AddBrass(b, 0.00, 0.09, 67, 0.6f, false);  // G4
    AddBrass(b, 0.12, 0.09, 72, 0.6f, false);  // C5
    AddBrass(b, 0.24, 0.09, 76, 0.6f, false);  // E5
    AddBrass(b, 0.36, 0.30, 79, 0.7f, false);  // G5
    AddBrass(b, 0.72, 0.10, 76, 0.6f, false);  // E5
    const double last = 0.86, hold = 0.85;
    AddBrass(b, last, hold, 84, 0.7f, true);   // C6
    AddBrass(b, last, hold, 79, 0.45f, true);  // G5
    AddBrass(b, last, hold, 76, 0.4f, true);   // E5
    AddBrass(b, last, hold, 48, 0.5f, false);  // C3
    double timpani = 0.0;
    S::Add(b, last, 1.5, [&](double t) {
        timpani += S::Glide(t, 95.0, 65.0, 0.05) * kDt;
        return 0.5f * S::Sine(timpani) * S::Hit(t, 0.002, 0.3);
    });
    const std::array<double, 4> glitter = {2093.0, 2637.0, 3136.0, 4186.0};
    for (std::size_t i = 0; i < glitter.size(); ++i) {
        AddBell(b, last + 0.09 * static_cast<double>(i), glitter[i], 0.15f, 0.25);
    }
    S::Reverb(b, 0.6f, 4000.0, 0.3f, false);
    return FinishEffect(std::move(b));
}

Buffer TimeUp() {
    // A referee's whistle: two short blasts and a long one.
    Buffer b = S::Silence(1.3);
    S::Random rng(0x71EEu);
    const S::Adsr env{0.012, 0.1, 0.85, 0.05};
    const double hz = 2000.0;
    const std::array<std::pair<double, double>, 3> blasts = {
        {{0.0, 0.13}, {0.2, 0.13}, {0.42, 0.55}}};
    for (const auto& [start, hold] : blasts) {
        double phase = 0.0;
        S::Svf breath(hz, 6.0);
        S::Envelope shape(env, hold);
        S::Add(b, start, env.End(hold), [&](double t) {
            // The pea rattling inside warbles the pitch.
            phase += hz * (1.0 + 0.03 * S::Sine(28.0 * t)) * kDt;
            const float e = shape.Next();
            return e * (S::Sine(phase) + 0.12f * S::Sine(2.0 * phase) +
                        0.5f * breath.Process(rng.Bipolar()).band);
        });
    }
    S::Reverb(b, 0.35f, 4000.0, 0.15f, false);
    return FinishEffect(std::move(b), -2.0f);
}

// ---- Music ----

// A note on a grid of sixteenth-note steps; velocity is the gain it is mixed in with.
struct Note {
    double step;
    double length;
    double midi;
    float velocity;
};

// A song's grid: how long a step is and how many steps the loop has.
struct Grid {
    double stepSeconds;
    int steps;
    std::size_t LoopSamples() const { return S::ToSamples(stepSeconds * steps); }
    double At(double step) const { return step * stepSeconds; }
};

// Renders one note at full velocity: (MIDI note, held seconds) to samples.
using Instrument = std::function<Buffer(double midi, double hold)>;

// One instrument's part in a song. Songs repeat the same notes over and over, so each distinct
// (pitch, length) is rendered once and mixed in wherever it sounds.
class Track {
public:
    Track(const Grid& grid, Instrument instrument)
        : grid(grid),
          instrument(std::move(instrument)),
          // Room for tails to ring past the loop point; Loop() folds them back.
          bus(grid.LoopSamples() + S::ToSamples(6.0), 0.0f) {}

    void Play(const Note& n) {
        const auto key = std::make_pair(n.midi, n.length);
        auto it = rendered.find(key);
        if (it == rendered.end()) {
            it = rendered.emplace(key, instrument(n.midi, grid.At(n.length))).first;
        }
        S::Mix(bus, it->second, grid.At(n.step), n.velocity);
    }

    // The part as one loop, tails over the loop point folded back to its start.
    Buffer& Loop() {
        S::WrapTail(bus, grid.LoopSamples());
        return bus;
    }

private:
    Grid grid;
    Instrument instrument;
    Buffer bus;
    std::map<std::pair<double, double>, Buffer> rendered;
};

// Plucked FM lead: bright on the attack, rounder as it sustains, a late gentle vibrato.
Buffer Lead(double midi, double length) {
    const S::Adsr env{0.004, 0.18, 0.45, 0.09};
    const double hold = length * 0.92;  // slightly detached, so repeated notes bounce
    const double hz = S::MidiToHz(midi);
    Buffer b = S::Silence(env.End(hold));
    double phase = 0.0;
    S::Envelope shape(env, hold);
    S::HitEnvelope brightness(0.0, 0.06);
    S::Add(b, 0.0, env.End(hold), [&](double t) {
        const double vib = 1.0 + 0.004 * S::Sine(5.5 * t) * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
        phase += hz * vib * kDt;
        // Index in cycles: 1 radian of modulation is 1 / 2π cycles.
        const double index = (0.7 + 1.4 * brightness.Next()) / kTwoPi;
        return shape.Next() * S::Sine(phase + index * S::Sine(phase));
    });
    return b;
}

// Electric-piano-like keys: a soft FM bark that fades to a sine.
Instrument Keys(S::Adsr env, double bark) {
    return [env, bark](double midi, double hold) {
        const double hz = S::MidiToHz(midi);
        Buffer b = S::Silence(env.End(hold));
        S::Envelope shape(env, hold);
        S::HitEnvelope barkFade(0.0, 0.12);
        S::Add(b, 0.0, env.End(hold), [&](double t) {
            const double phase = hz * t;
            const double index = bark * barkFade.Next() / kTwoPi;
            return shape.Next() * S::Sine(phase + index * S::Sine(phase));
        });
        return b;
    };
}

// Warm pad: two detuned saws; its track is low-passed afterwards.
Instrument Pad(S::Adsr env) {
    return [env](double midi, double hold) {
        const double hz = S::MidiToHz(midi);
        Buffer b = S::Silence(env.End(hold));
        // Phases offset per note so stacked chord tones do not start in step.
        S::Oscillator a(S::Wave::Saw, std::fmod(midi * 0.137, 1.0));
        S::Oscillator c(S::Wave::Saw, std::fmod(midi * 0.291, 1.0));
        S::Envelope shape(env, hold);
        S::Add(b, 0.0, env.End(hold), [&](double) {
            return shape.Next() * 0.5f * (a.Next(hz * 1.004) + c.Next(hz / 1.004));
        });
        return b;
    };
}

// Round bass: sine with a little saw for harmonics that small speakers can play.
Instrument Bass(S::Adsr env) {
    return [env](double midi, double length) {
        const double hold = length * 0.9;
        const double hz = S::MidiToHz(midi);
        Buffer b = S::Silence(env.End(hold));
        S::Oscillator saw(S::Wave::Saw, 0.5);
        S::Envelope shape(env, hold);
        S::Add(b, 0.0, env.End(hold),
               [&](double t) { return shape.Next() * (S::Sine(hz * t) + 0.35f * saw.Next(hz)); });
        return b;
    };
}

// Music box: bell partials with a long ring, whatever the written length.
Buffer MusicBox(double midi, double) {
    Buffer b = S::Silence(5.0);
    AddBell(b, 0.0, S::MidiToHz(midi), 1.0f, 0.6);
    return b;
}

Buffer Kick(double, double) {
    Buffer b = S::Silence(0.4);
    double phase = 0.0;
    S::Add(b, 0.0, 0.4, [&](double t) {
        phase += S::Glide(t, 160.0, 52.0, 0.025) * kDt;
        return S::Sine(phase) * S::Hit(t, 0.001, 0.14);
    });
    return b;
}

// Noise drums draw fresh noise per hit, so repeats are not copies.
void AddSnare(Buffer& b, S::Random& rng, double start, float gain) {
    S::Add(b, start, 0.15,
           [&](double t) { return gain * 0.5f * S::Sine(185.0 * t) * S::Hit(t, 0.001, 0.04); });
    AddNoise(b, rng, start, 0.3, gain, 3500.0, 0.6, 1, 0.001, 0.085);
}

void AddHat(Buffer& b, S::Random& rng, double start, float gain, double tau) {
    AddNoise(b, rng, start, tau * 6.0, gain, 7500.0, 0.7, 2, 0.0005, tau);
}

// Chords of the songs, one per half bar: voicing and bass root.
struct Chord {
    std::array<int, 4> tones;  // a -1 leaves the place empty
    int root;
    bool operator==(const Chord&) const = default;
};

// Half bars the chord at `half` lasts, counting repeats after it; 0 when it repeats the one
// before (the pad then holds on instead of starting again).
template <std::size_t N>
int HeldHalves(const std::array<Chord, N>& chords, std::size_t half) {
    if (half > 0 && chords[half] == chords[half - 1]) return 0;
    int count = 1;
    while (half + count < N && chords[half + count] == chords[half])
        ++count;
    return count;
}

// A melody line: {bar, step in the bar, length in steps, MIDI note}.
struct Line {
    int bar;
    double step, length;
    int midi;
};

// Finishes a song: no DC, music loudness. No fades: the end runs straight into the start.
Buffer FinishMusic(Buffer master) {
    S::RemoveMean(master);
    S::NormaliseLoudness(master, kMusicDb, kMaxPeak);
    return master;
}

Buffer MatchMusic() {
    // 126 bpm: a sixteenth is exactly 5250 samples; 16 bars loop in about 30.5 s.
    const Grid g{60.0 / 126.0 / 4.0, 16 * 16};
    constexpr Chord kC{{60, 64, 67, -1}, 48};
    constexpr Chord kAm{{57, 60, 64, -1}, 45};
    constexpr Chord kF{{57, 60, 65, -1}, 41};
    constexpr Chord kG{{59, 62, 67, -1}, 43};
    constexpr Chord kEm{{59, 64, 67, -1}, 40};
    constexpr Chord kDm{{57, 62, 65, -1}, 38};
    const std::array<Chord, 32> chords = {kC,  kC,  kAm, kAm, kF, kF, kG,  kG,  kC, kC,  kAm,
                                          kAm, kF,  kG,  kC,  kC, kF, kF,  kG,  kG, kEm, kEm,
                                          kAm, kAm, kF,  kF,  kG, kG, kDm, kDm, kG, kG};
    static constexpr Line kMelody[] = {// A: a bouncing figure climbing to the top of each chord.
                                       {0, 0, 2, 79},
                                       {0, 2, 2, 76},
                                       {0, 4, 2, 79},
                                       {0, 6, 4, 84},
                                       {0, 10, 2, 83},
                                       {0, 12, 4, 84},
                                       {1, 0, 2, 81},
                                       {1, 2, 2, 76},
                                       {1, 4, 2, 81},
                                       {1, 6, 4, 84},
                                       {1, 10, 2, 83},
                                       {1, 12, 4, 81},
                                       {2, 0, 2, 77},
                                       {2, 2, 2, 81},
                                       {2, 4, 2, 84},
                                       {2, 6, 4, 86},
                                       {2, 10, 2, 84},
                                       {2, 12, 4, 81},
                                       {3, 0, 2, 79},
                                       {3, 2, 2, 83},
                                       {3, 4, 4, 86},
                                       {3, 8, 2, 83},
                                       {3, 10, 2, 79},
                                       {3, 14, 2, 74},
                                       {4, 0, 2, 79},
                                       {4, 2, 2, 76},
                                       {4, 4, 2, 79},
                                       {4, 6, 4, 84},
                                       {4, 10, 2, 83},
                                       {4, 12, 4, 84},
                                       {5, 0, 2, 81},
                                       {5, 2, 2, 76},
                                       {5, 4, 2, 81},
                                       {5, 6, 4, 84},
                                       {5, 10, 2, 83},
                                       {5, 12, 4, 81},
                                       {6, 0, 2, 77},
                                       {6, 2, 2, 81},
                                       {6, 4, 4, 84},
                                       {6, 8, 2, 86},
                                       {6, 10, 2, 84},
                                       {6, 12, 2, 83},
                                       {6, 14, 2, 86},
                                       {7, 0, 6, 84},
                                       {7, 6, 2, 79},
                                       {7, 8, 2, 76},
                                       {7, 10, 2, 79},
                                       {7, 12, 2, 84},
                                       // B: longer notes, answering phrases.
                                       {8, 0, 3, 81},
                                       {8, 3, 3, 84},
                                       {8, 6, 2, 81},
                                       {8, 8, 4, 77},
                                       {8, 12, 2, 81},
                                       {8, 14, 2, 84},
                                       {9, 0, 3, 86},
                                       {9, 3, 3, 83},
                                       {9, 6, 2, 79},
                                       {9, 8, 4, 83},
                                       {9, 12, 4, 86},
                                       {10, 0, 3, 88},
                                       {10, 3, 3, 86},
                                       {10, 6, 2, 83},
                                       {10, 8, 4, 79},
                                       {10, 12, 2, 83},
                                       {10, 14, 2, 86},
                                       {11, 0, 6, 84},
                                       {11, 6, 2, 81},
                                       {11, 8, 4, 76},
                                       {11, 12, 4, 81},
                                       {12, 0, 3, 81},
                                       {12, 3, 3, 84},
                                       {12, 6, 2, 81},
                                       {12, 8, 4, 77},
                                       {12, 12, 2, 81},
                                       {12, 14, 2, 84},
                                       {13, 0, 3, 86},
                                       {13, 3, 3, 88},
                                       {13, 6, 2, 86},
                                       {13, 8, 4, 83},
                                       {13, 12, 4, 79},
                                       {14, 0, 2, 77},
                                       {14, 2, 2, 81},
                                       {14, 4, 4, 86},
                                       {14, 8, 2, 84},
                                       {14, 10, 2, 81},
                                       {14, 12, 4, 77},
                                       // The turnaround climbs back to the first note.
                                       {15, 0, 4, 79},
                                       {15, 4, 2, 81},
                                       {15, 6, 2, 83},
                                       {15, 8, 4, 86},
                                       {15, 12, 2, 83},
                                       {15, 14, 2, 79}};

    Track lead(g, Lead), keys(g, Keys({0.003, 0.12, 0.25, 0.06}, 0.9));
    Track pad(g, Pad({0.25, 0.5, 0.8, 0.35})), bass(g, Bass({0.003, 0.15, 0.6, 0.04}));
    Track kick(g, Kick);
    for (const Line& l : kMelody)
        lead.Play({l.bar * 16.0 + l.step, l.length, 1.0 * l.midi, 0.5f});
    for (std::size_t half = 0; half < chords.size(); ++half) {
        const Chord& c = chords[half];
        const double at = static_cast<double>(half) * 8.0;
        const int held = HeldHalves(chords, half);
        for (int tone : c.tones) {
            if (tone < 0) continue;
            // Off-beat stabs over a held pad an octave down.
            for (double off : {2.0, 6.0})
                keys.Play({at + off, 1.5, 1.0 * tone, 0.22f});
            if (held > 0) pad.Play({at, 8.0 * held, tone - 12.0, 0.12f});
        }
        // Root, a quick repeat, the octave and the fifth: a bouncing bass.
        const double r = c.root;
        for (const Note& n : {Note{0, 3, r, 0.33f}, Note{3, 1, r, 0.24f}, Note{4, 2, r + 12, 0.27f},
                              Note{6, 2, r + 7, 0.27f}}) {
            bass.Play({at + n.step, n.length, n.midi, n.velocity});
        }
    }
    Buffer drums(g.LoopSamples() + S::ToSamples(1.0), 0.0f);
    S::Random rng(0x3A7C4u);
    for (int bar = 0; bar < 16; ++bar) {
        const double at = bar * 16.0;
        // Bars 8 and 16 end on a snare run into the next phrase (bar 16 into the loop's top).
        const bool fill = bar == 7 || bar == 15;
        kick.Play({at, 1, 0, 0.7f});
        kick.Play({at + 8, 1, 0, 0.7f});
        if (bar % 2 == 1 && !fill) kick.Play({at + 10, 1, 0, 0.55f});
        AddSnare(drums, rng, g.At(at + 4), 0.7f);
        AddSnare(drums, rng, g.At(at + 12), 0.7f);
        if (fill) {
            for (int s = 13; s < 16; ++s) {
                AddSnare(drums, rng, g.At(at + s), 0.3f + 0.1f * static_cast<float>(s - 12));
            }
        }
        for (int s = 0; s < 16; s += 2) {
            const bool open = s == 14 && !fill;
            AddHat(drums, rng, g.At(at + s), s % 4 == 2 ? 0.45f : 0.27f, open ? 0.12 : 0.022);
        }
    }
    S::WrapTail(drums, g.LoopSamples());

    S::Filter(pad.Loop(), S::Biquad::LowPass(1100.0, 0.7), true);
    S::Filter(bass.Loop(), S::Biquad::LowPass(900.0, 0.7), true);
    S::Echo(lead.Loop(), g.At(3), 0.3f, 0.3f, 3000.0, true);
    Buffer mix(g.LoopSamples(), 0.0f);
    for (Track* t : {&lead, &keys, &pad})
        S::Mix(mix, t->Loop(), 0.0, 1.0f);
    S::Reverb(mix, 0.5f, 4000.0, 0.25f, true);
    // Bass and drums stay dry: tighter, and the room does not muddy the low end.
    S::Mix(mix, bass.Loop(), 0.0, 1.0f);
    S::Mix(mix, kick.Loop(), 0.0, 1.0f);
    S::Mix(mix, drums, 0.0, 1.0f);
    return FinishMusic(std::move(mix));
}

Buffer LobbyMusic() {
    // 84 bpm: a sixteenth is exactly 7875 samples; 8 bars loop in about 22.9 s.
    const Grid g{60.0 / 84.0 / 4.0, 8 * 16};
    constexpr Chord kCmaj7{{60, 64, 67, 71}, 48};
    constexpr Chord kAm7{{57, 60, 64, 67}, 45};
    constexpr Chord kFmaj7{{53, 57, 60, 64}, 41};
    constexpr Chord kGsus{{55, 60, 62, 65}, 43};
    constexpr Chord kG7{{53, 55, 59, 62}, 43};
    constexpr Chord kEm7{{55, 59, 62, 64}, 40};
    constexpr Chord kDm7{{53, 57, 60, 62}, 38};
    const std::array<Chord, 16> chords = {kCmaj7, kCmaj7, kAm7, kAm7, kFmaj7, kFmaj7, kGsus, kG7,
                                          kCmaj7, kCmaj7, kEm7, kEm7, kFmaj7, kFmaj7, kDm7,  kG7};
    static constexpr Line kMelody[] = {
        {0, 0, 4, 79}, {0, 4, 4, 83},  {0, 8, 8, 88},  {1, 0, 4, 86},  {1, 4, 4, 84},
        {1, 8, 8, 81}, {2, 0, 4, 81},  {2, 4, 4, 84},  {2, 8, 6, 88},  {2, 14, 2, 89},
        {3, 0, 8, 86}, {3, 8, 4, 84},  {3, 12, 4, 83}, {4, 0, 4, 79},  {4, 4, 4, 83},
        {4, 8, 4, 88}, {4, 12, 4, 91}, {5, 0, 6, 91},  {5, 6, 2, 88},  {5, 8, 8, 86},
        {6, 0, 4, 84}, {6, 4, 4, 81},  {6, 8, 4, 88},  {6, 12, 4, 84}, {7, 0, 6, 86},
        {7, 6, 2, 84}, {7, 8, 8, 83}};

    Track box(g, MusicBox), keys(g, Keys({0.004, 0.5, 0.0, 0.25}, 0.6));
    Track pad(g, Pad({0.8, 1.0, 0.85, 0.9})), bass(g, Bass({0.02, 0.4, 0.7, 0.2}));
    // The music box rings on whatever the length: one cached rendering per pitch.
    for (const Line& l : kMelody)
        box.Play({l.bar * 16.0 + l.step, 0, 1.0 * l.midi, 0.4f});
    // Arpeggio through the chord and over its top: up, then back down.
    static constexpr std::array<int, 8> kArp = {0, 1, 2, 3, 4, 3, 2, 1};
    Buffer shaker(g.LoopSamples() + S::ToSamples(1.0), 0.0f);
    S::Random rng(0x10BB7u);
    for (std::size_t half = 0; half < chords.size(); ++half) {
        const Chord& c = chords[half];
        const double at = static_cast<double>(half) * 8.0;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto idx = static_cast<std::size_t>(kArp[(half % 2) * 4 + i]);
            const int tone = idx == 4 ? c.tones[0] + 12 : c.tones[idx];
            // A touch of velocity play so the arpeggio breathes.
            const float vel = (i == 0 ? 0.3f : 0.22f) + rng.Range(-0.02f, 0.02f);
            keys.Play({at + 2.0 * static_cast<double>(i), 3.0, 1.0 * tone, vel});
        }
        const int held = HeldHalves(chords, half);
        for (int tone : c.tones) {
            if (held > 0) pad.Play({at, 8.0 * held, 1.0 * tone, 0.09f});
        }
        bass.Play({at, 7.5, 1.0 * c.root, 0.25f});
        for (int s = 0; s < 8; s += 2) {
            AddHat(shaker, rng, g.At(at + s + 1), 0.2f + rng.Range(0.0f, 0.06f), 0.03);
            AddHat(shaker, rng, g.At(at + s), 0.1f, 0.02);
        }
    }
    S::WrapTail(shaker, g.LoopSamples());

    S::Filter(pad.Loop(), S::Biquad::LowPass(750.0, 0.7), true);
    S::Filter(bass.Loop(), S::Biquad::LowPass(500.0, 0.7), true);
    S::Echo(box.Loop(), g.At(4), 0.35f, 0.3f, 2500.0, true);
    Buffer mix(g.LoopSamples(), 0.0f);
    for (Track* t : {&box, &keys, &pad})
        S::Mix(mix, t->Loop(), 0.0, 1.0f);
    S::Reverb(mix, 0.8f, 3500.0, 0.35f, true);
    S::Mix(mix, bass.Loop(), 0.0, 1.0f);
    S::Mix(mix, shaker, 0.0, 1.0f);
    return FinishMusic(std::move(mix));
}

struct Entry {
    const char* name;
    Buffer (*build)();
    bool loop;
};

const Entry kClips[] = {
    {"cannonShootClip", CannonShoot, false},
    {"bubbleHitClip", BubbleHit, false},
    {"specialPegHitClip", SpecialPegHit, false},
    {"litPegHitClip", LitPegHit, false},
    {"hexLitClip", HexLit, false},
    {"splashClip", Splash, false},
    {"barrelHitClip", BarrelHit, false},
    {"squishClip", Squish, false},
    {"longShotClip", LongShot, false},
    {"woodHitClip0", [] { return WoodHit(0); }, false},
    {"woodHitClip1", [] { return WoodHit(1); }, false},
    {"woodHitClip2", [] { return WoodHit(2); }, false},
    {"woodHitClip3", [] { return WoodHit(3); }, false},
    {"buttonClickClip", ButtonClick, false},
    {"popClip", Pop, false},
    {"countTickClip", CountTick, false},
    {"clockTickClip", ClockTick, false},
    {"extraBallClip", ExtraBall, false},
    {"levelClearClip", LevelClear, false},
    {"timeUpClip", TimeUp, false},
    {"matchMusicClip", MatchMusic, true},
    {"bgMusic.ogg", LobbyMusic, true},
};

}  // namespace

std::vector<SoundClipData> GeneratedSounds::BuildAll() {
    std::vector<SoundClipData> clips;
    clips.reserve(std::size(kClips));
    for (const Entry& e : kClips)
        clips.push_back({e.name, S::kSampleRate, e.build(), e.loop});
    return clips;
}

SoundClipData GeneratedSounds::Build(const std::string& name) {
    for (const Entry& e : kClips) {
        if (name == e.name) return {e.name, S::kSampleRate, e.build(), e.loop};
    }
    return {name, S::kSampleRate, {}, false};
}

bool GeneratedSounds::Has(const std::string& name) {
    for (const Entry& e : kClips)
        if (name == e.name) return true;
    return false;
}

const std::vector<std::string>& GeneratedSounds::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Entry& e : kClips)
            all.emplace_back(e.name);
        return all;
    }();
    return names;
}

const std::vector<std::string>& GeneratedSounds::WoodHitClipNames() {
    static const std::vector<std::string> names = {"woodHitClip0", "woodHitClip1", "woodHitClip2",
                                                   "woodHitClip3"};
    return names;
}

}  // namespace hexpeg
