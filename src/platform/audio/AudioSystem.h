// AudioSystem: the engine's sound output (a device, a loopback device or nothing) and its log
// of plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

namespace hexpeg::platform {

/// Where the mix goes.
enum class AudioOutput {
    Device,    // the system's default sound device: heard
    Loopback,  // mixed into memory on demand, read with RenderSamples
    Silent,    // nothing at all: every sound call is a no-op (plays are still recorded)
};

/// How AudioSystem::Open picks the output.
struct AudioOutputOptions {
    /// Try the default sound device first (window runs); otherwise go straight to loopback.
    bool tryDevice = false;
    /// Tests: act as if no sound device opened.
    bool simulateNoDevice = false;
    /// Tests: act as if the loopback device could not be made either.
    bool simulateNoLoopback = false;
    /// Tests: upload clips as 16-bit samples even where float samples are supported.
    bool forcePcm16 = false;
    /// No device and no mixing at all (a replay check): plays are only recorded.
    bool silent = false;
};

/// One recorded play, PlayOneShot or Play.
struct AudioPlay {
    /// The source's entity name when it played.
    std::string sourceName;
    /// The source itself; empty once destroyed.
    Ref<AudioSource> source;
    std::string clipName;
    /// The pitch the sound started at.
    float pitch = 1.0f;
    /// The gain it started at: volume × volume scale, 0 when muted.
    float volume = 1.0f;
    /// Time::frameCount() when it started.
    uint64_t frame = 0;
    /// PlayOneShot rather than Play.
    bool oneShot = true;
};

/// One per engine (an Engine service). Opens its output on first use: in a window run the
/// default sound device, falling back to loopback when none opens; headless runs and tests use
/// loopback (mono float at kSampleRate) from the start. When even loopback fails the run goes
/// on silent, with one warning logged. Main thread only.
class AudioSystem {
public:
    /// Mix rate of the loopback device, Hz.
    static constexpr int kSampleRate = 44100;
    /// plays() keeps at most this many records; older ones are dropped in bulk.
    static constexpr std::size_t kMaxPlays = 100000;

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The running engine's sound system; asserts an engine runs.
    static AudioSystem& Current();

    /// Whether the output may be the system's sound device (the Application says so for
    /// window runs, which open it at their first Update; off by default: loopback from the
    /// start). Takes effect at the next opening.
    void SetTryDevice(bool tryDevice) { tryDevice_ = tryDevice; }
    /// No output and no mixing at all (a replay check hears nothing); takes effect at the
    /// next opening.
    void SetSilent(bool silent) { silent_ = silent; }

    /// Closes the current output (stopping every sound) and opens one as `options` say. Clips
    /// and sources carry over; their device objects are made again on their next play.
    void Open(const AudioOutputOptions& options);
    /// The output in use (opening the default one if none is open yet).
    AudioOutput output();
    /// Whether clip buffers hold float samples (false: 16-bit, or no output).
    bool floatBuffers();

    /// Once a frame, after everything that can start or stop a sound: frees the buffers of
    /// clips nobody holds and, on loopback with auto-render on, mixes `unscaledDelta` seconds
    /// so sounds run at game speed and end. In a window run the first call opens the device.
    void Update(float unscaledDelta);
    /// Whether Update mixes on loopback (on by default). Tests that read RenderSamples across
    /// frames turn it off so the frames do not consume the samples.
    void SetAutoRender(bool on) { autoRender_ = on; }
    bool autoRender() const { return autoRender_; }

    /// Loopback: mixes and returns the next `frames` mono samples at kSampleRate. Any other
    /// output (or frames ≤ 0) renders nothing and returns an empty vector.
    std::vector<float> RenderSamples(int frames);

    /// Every play since the engine started or the last ClearPlays, oldest first.
    const std::vector<AudioPlay>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }

private:
    friend class AudioSource;
    friend class AudioClip;
    struct Impl;

    void EnsureOpen();
    void Close();
    void Preload(const AudioClip& clip);
    // The source's channel, opened on first need.
    int ChannelOf(AudioSource& source);
    void CloseChannel(AudioSource& source);
    void StartOneShot(AudioSource& source, const AudioClip& clip, float volumeScale);
    void StartMusic(AudioSource& source);
    void StopMusic(AudioSource& source);
    void StopAll(AudioSource& source);
    bool MusicPlaying(const AudioSource& source);
    void ApplyGain(AudioSource& source);
    void ApplyMusicSettings(AudioSource& source);
    void Record(AudioSource& source, const AudioClip& clip, float volume, bool oneShot);

    std::unique_ptr<Impl> impl_;
    std::vector<AudioPlay> plays_;
    bool autoRender_ = true;
    bool tryDevice_ = false;
    bool silent_ = false;
};

}  // namespace hexpeg::platform
