/*
 * Plays the sources' sounds through OpenAL on a real device, on a loopback device that renders
 * into memory, or not at all. The output opens on first use. A play is recorded first, then its
 * clip's buffer is found or uploaded, and a voice in the source's channel starts on it. Sources
 * know their channel by number, and these numbers survive Close. Voices hold clip handles while
 * buffers only watch them, so Update can delete a buffer once its clip is gone.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"

namespace hexpeg::platform {

namespace {

// One OpenAL source and the clip it last started. A source of 0 means none was made; IsPlaying,
// Release and Delete then make no OpenAL call.
struct Voice {
    ALuint source = 0;
    uint64_t serial = 0;  // start order: the lowest is the oldest
    float scale = 1.0f;
    AudioClip clip;  // holds the clip, so its buffer outlives every source it is attached to
};

// The voices of one AudioSource: one for music and a pool for one-shots. Slots are never removed
// from the list, only marked free, so the numbers held by other sources stay valid.
struct Channel {
    bool used = false;
    Voice music;
    std::array<Voice, AudioSource::kOneShotVoices> shots;
    int shotCount = 0;  // shot voices with an AL source so far; made only when needed
    // Silent output has no source to ask, so isPlaying is worked out from the clip's length.
    bool silentPlaying = false;
    bool silentLoop = false;
    AudioClip silentClip;  // playing since silentStart (unscaled seconds) at silentPitch
    double silentStart = 0.0;
    float silentPitch = 1.0f;
};

// Must not own the clip: a shared_ptr here would keep unused buffers from ever being swept.
struct Buffer {
    ALuint id = 0;
    std::weak_ptr<const void> watch;  // expires with the clip's samples
};

constexpr int kRenderChunk = 4096;

ALuint MakeSource() {
    // Clears any earlier error, so the check below reports on alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Flat 2D sound: no position, no distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    return source;
}

bool IsPlaying(ALuint source) {
    if (!source) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Stops the voice and lets go of its clip (detaching the buffer first, so it can be freed).
void Release(Voice& voice) {
    if (voice.source) {
        // Stopping comes first because OpenAL refuses to change the buffer of a playing source.
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
    }
    voice.clip = AudioClip();
}

void Delete(Voice& voice) {
    Release(voice);
    if (voice.source) alDeleteSources(1, &voice.source);
    voice.source = 0;
}

}  // namespace

struct AudioSystem::Impl {
    bool opened = false;
    AudioOutputOptions options;
    AudioOutput output = AudioOutput::Silent;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    bool floatBuffers = false;
    std::unordered_map<uint64_t, Buffer> buffers;  // by clip id
    std::vector<Channel> channels;                 // channel n is channels[n - 1]
    uint64_t serial = 0;
    double renderCarry = 0.0;  // fraction of a sample left over from the last Update
    std::vector<float> scratch = std::vector<float>(kRenderChunk);

    bool OpenDevice() {
        if (options.simulateNoDevice) return false;
        device = alcOpenDevice(nullptr);
        if (!device) return false;
        context = alcCreateContext(device, nullptr);
        if (context && alcMakeContextCurrent(context)) return true;
        // Closes a device left without a usable context, so OpenLoopback starts from null handles.
        Shut();
        return false;
    }

    bool OpenLoopback() {
        if (options.simulateNoLoopback || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return false;
        // These functions belong to an extension, so they are fetched by name at run time, and one
        // missing pointer rules loopback out.
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !supported || !renderSamples) return false;
        device = open(nullptr);
        if (!device) return false;
        if (!supported(device, kSampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
            Shut();
            return false;
        }
        // Mono so a rendered sample is the clip's sample × gain; no limiter so overlapping
        // sounds add up exactly.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_MONO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     kSampleRate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     ALC_OUTPUT_LIMITER_SOFT,
                                     ALC_FALSE,
                                     0};
        context = alcCreateContext(device, attributes);
        if (context && alcMakeContextCurrent(context)) return true;
        Shut();
        return false;
    }

    void Shut() {
        if (context) {
            // Order matters: the context is released as current, then destroyed, and only then can
            // its device be closed. Each handle is tested, so this also cleans up after a
            // half-finished open.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        renderSamples = nullptr;
    }

    bool live() const { return context != nullptr; }

    // The clip's buffer, uploaded on first need; 0 when it cannot sound.
    ALuint BufferFor(const AudioClip::Data& data,
                     const std::shared_ptr<const AudioClip::Data>& ref) {
        // live() is tested first, so silent output does not make a deferred clip's samples here.
        // Otherwise Samples() may wait for the synthesis or run it on the spot.
        if (!live() || data.Samples().empty()) return 0;
        auto it = buffers.find(data.id);
        if (it != buffers.end()) return it->second.id;
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        const std::vector<float>& samples = data.Samples();
        const auto count = static_cast<ALsizei>(samples.size());
        if (floatBuffers) {
            alBufferData(id, AL_FORMAT_MONO_FLOAT32, samples.data(),
                         count * static_cast<ALsizei>(sizeof(float)), data.sampleRate);
        } else {
            // Without float support, samples become 16-bit: 1.0 gives 32767, -1.0 gives -32767,
            // and 1.5 is clamped to 32767 instead of overflowing.
            std::vector<int16_t> pcm(samples.size());
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<int16_t>(
                    std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(id, AL_FORMAT_MONO16, pcm.data(),
                         count * static_cast<ALsizei>(sizeof(int16_t)), data.sampleRate);
        }
        // A failed upload is not stored, so the next play tries again.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers.emplace(data.id, Buffer{id, ref});
        return id;
    }

    // Buffers of clips that no handle and no voice holds any more: attached to no source.
    void SweepBuffers() {
        // A finished one-shot still holds its clip, so the buffer stays until the voice is reused
        // or released.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.watch.expired()) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Starts a clip on a voice that has an AL source; false when the clip cannot sound.
    bool Start(Voice& voice, const AudioClip& clip, ALuint buffer, float pitch, float gain,
               bool loop) {
        alSourceStop(voice.source);  // a busy voice is being taken over
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(voice.source, AL_PITCH, pitch);
        alSourcef(voice.source, AL_GAIN, gain);
        alSourcePlay(voice.source);
        // Replacing the handle may free the previous clip, so it waits until the new buffer has
        // taken the old one's place on the source.
        voice.clip = clip;
        voice.serial = ++serial;
        return true;
    }

    // A free shot voice, a new one while fewer than the pool's size exist, else the oldest.
    Voice* PickShot(Channel& channel) {
        for (int i = 0; i < channel.shotCount; ++i)
            if (!IsPlaying(channel.shots[i].source)) return &channel.shots[i];
        if (channel.shotCount < AudioSource::kOneShotVoices) {
            if (ALuint source = MakeSource()) {
                // shotCount grows only once a source exists, so the voices below it can be used
                // without a check.
                Voice& voice = channel.shots[channel.shotCount++];
                voice.source = source;
                return &voice;
            }
        }
        if (channel.shotCount == 0) return nullptr;  // the device is out of sources
        // Every voice is busy and the pool is full or could not grow. With serials 12, 9 and 15,
        // the second voice started first, so its sound is cut off.
        Voice* oldest = &channel.shots[0];
        for (int i = 1; i < channel.shotCount; ++i)
            if (channel.shots[i].serial < oldest->serial) oldest = &channel.shots[i];
        return oldest;
    }
};

AudioSystem::AudioSystem() : impl_(std::make_unique<Impl>()) {}

AudioSystem::~AudioSystem() {
    Close();
}

AudioSystem& AudioSystem::Current() {
    // Needs an engine; code that may run without one tests Engine::Exists first.
    return Engine::Get().Service<AudioSystem>();
}

void AudioSystem::Open(const AudioOutputOptions& options) {
    Close();
    Impl& m = *impl_;
    // Set before any device is tried: if all of them fail, EnsureOpen does not try again at every
    // sound.
    m.opened = true;
    m.options = options;
    m.renderCarry = 0.0;
    if (options.tryDevice) {
        if (m.OpenDevice()) {
            m.output = AudioOutput::Device;
        } else {
            Log::Info("No sound device opened; sound is mixed into memory and not heard.");
        }
    }
    if (options.silent) {
        m.output = AudioOutput::Silent;
    } else if (!m.live()) {
        if (m.OpenLoopback()) {
            m.output = AudioOutput::Loopback;
        } else {
            m.output = AudioOutput::Silent;
            Log::Warning(
                "Sound is off for this run: no sound device could be opened, not even "
                "one that mixes into memory.");
        }
    }
    if (m.live()) {
        // The distance model and the extension query act on the current context, so they wait
        // until one is live.
        alDistanceModel(AL_NONE);
        m.floatBuffers = !options.forcePcm16 && alIsExtensionPresent("AL_EXT_FLOAT32");
    }
}

// Returns to the unopened state, so the next EnsureOpen opens again. Channels stay in the list
// with their voices emptied, because AudioSources keep their channel numbers and may play again
// afterwards.
void AudioSystem::Close() {
    Impl& m = *impl_;
    if (m.live()) {
        for (Channel& channel : m.channels) {
            // Voices go before buffers, since OpenAL will not delete a buffer still attached to a
            // source, and both need the context that Shut destroys.
            Delete(channel.music);
            for (Voice& voice : channel.shots)
                Delete(voice);
            channel.shotCount = 0;
        }
        for (auto& [id, buffer] : m.buffers)
            alDeleteBuffers(1, &buffer.id);
    }
    for (Channel& channel : m.channels)
        channel.silentPlaying = false;
    m.buffers.clear();
    m.Shut();
    m.opened = false;
    m.floatBuffers = false;
}

// Once open, this does nothing: tryDevice_ and silent_ are read only at the moment of opening.
void AudioSystem::EnsureOpen() {
    if (impl_->opened) return;
    AudioOutputOptions options;
    options.tryDevice = tryDevice_;
    options.silent = silent_;
    Open(options);
}

AudioOutput AudioSystem::output() {
    EnsureOpen();
    return impl_->output;
}

bool AudioSystem::floatBuffers() {
    EnsureOpen();
    return impl_->floatBuffers;
}

void AudioSystem::Update(float unscaledDelta) {
    Impl& m = *impl_;
    if (!m.opened) {
        // A window run opens its device at start-up rather than stalling on the first sound.
        if (!tryDevice_) return;
        EnsureOpen();
    }
    if (!m.live()) return;
    m.SweepBuffers();
    // A real device mixes by itself, whereas loopback sources advance only as samples are
    // rendered.
    if (m.output != AudioOutput::Loopback || !autoRender_) return;
    if (unscaledDelta > 0.0f) {
        // A stall is capped like the clock's real delta, so one frame never mixes minutes.
        const double seconds = std::min<double>(unscaledDelta, Clock::kMaxRealDelta);
        m.renderCarry += seconds * kSampleRate;
    }
    // With 0.4 carried over and 735.8 new samples due, 736 are mixed and 0.2 is kept, so rounding
    // does not make sound lag behind the clock.
    auto frames = static_cast<int>(m.renderCarry);
    m.renderCarry -= frames;
    while (frames > 0) {
        const int n = std::min(frames, kRenderChunk);
        // The mix is overwritten unread; rendering serves to move the sources on, so that sounds
        // end when they should.
        m.renderSamples(m.device, m.scratch.data(), n);
        frames -= n;
    }
}

// Hands the mix to the caller, and gives an empty result unless the output is loopback. It
// advances the sources just as Update does, so a stretch of sound rendered by one is not seen by
// the other.
std::vector<float> AudioSystem::RenderSamples(int frames) {
    EnsureOpen();
    Impl& m = *impl_;
    if (m.output != AudioOutput::Loopback || !m.live() || frames <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(frames));
    m.renderSamples(m.device, out.data(), frames);
    return out;
}

void AudioSystem::Preload(const AudioClip& clip) {
    EnsureOpen();
    if (clip.data_) impl_->BufferFor(*clip.data_, clip.data_);
}

// Finds the source's channel or assigns one, preferring a free slot to a longer list. Growing the
// list may move the channels, so take a reference to one only after this call.
int AudioSystem::ChannelOf(AudioSource& source) {
    if (source.channel_) return source.channel_;
    auto& channels = impl_->channels;
    auto it =
        std::find_if(channels.begin(), channels.end(), [](const Channel& c) { return !c.used; });
    if (it == channels.end()) it = channels.insert(channels.end(), Channel{});
    it->used = true;
    // Numbers start at 1 because 0 marks a source without a channel: index 2 becomes channel 3.
    source.channel_ = static_cast<int>(it - channels.begin()) + 1;
    return source.channel_;
}

// Frees the voices and hands the slot back. After a Close the voices have no OpenAL source left,
// so no OpenAL call is made.
void AudioSystem::CloseChannel(AudioSource& source) {
    if (!source.channel_) return;
    Channel& channel = impl_->channels[source.channel_ - 1];
    Delete(channel.music);
    for (Voice& voice : channel.shots)
        Delete(voice);
    channel = Channel{};
    source.channel_ = 0;
}

// The clip must not be empty, as its data is dereferenced; PlayOneShot checks this beforehand.
void AudioSystem::StartOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    EnsureOpen();
    Impl& m = *impl_;
    const float gain = source.gain() * volumeScale;
    // Comes before the early returns, so a play is listed even when nothing can be heard.
    Record(source, clip, gain, true);
    const ALuint buffer = m.BufferFor(*clip.data_, clip.data_);
    if (!buffer) return;
    Channel& channel = m.channels[ChannelOf(source) - 1];
    Voice* voice = m.PickShot(channel);
    if (!voice) return;
    // Kept for ApplyGain: scale 0.4 at volume 0.5 starts at gain 0.2, and goes to 0.4 when the
    // volume rises to 1.
    voice->scale = volumeScale;
    m.Start(*voice, clip, buffer, source.pitch(), gain, false);
}

void AudioSystem::StartMusic(AudioSource& source) {
    EnsureOpen();
    Impl& m = *impl_;
    const AudioClip& clip = source.clip();
    Record(source, clip, source.gain(), false);
    Channel& channel = m.channels[ChannelOf(source) - 1];
    if (!m.live()) {
        channel.silentPlaying = clip.hasSamples();
        channel.silentLoop = source.loop();
        // Its end is worked out when asked: a loop never ends, so a looping clip's samples
        // are never made for it.
        channel.silentClip = clip;
        channel.silentStart = Time::unscaledTime();
        channel.silentPitch = source.pitch();
        return;
    }
    const ALuint buffer = m.BufferFor(*clip.data_, clip.data_);
    if (!buffer) {
        // The new clip cannot sound, but the old one must not play on in its place.
        Release(channel.music);
        return;
    }
    if (!channel.music.source) channel.music.source = MakeSource();
    if (!channel.music.source) return;
    channel.music.scale = 1.0f;
    m.Start(channel.music, clip, buffer, source.pitch(), source.gain(), source.loop());
}

// The source must already have a channel, since channel_ - 1 indexes the list; the same holds for
// StopAll, MusicPlaying, ApplyGain and ApplyMusicSettings. The OpenAL source itself is kept for
// the next Play.
void AudioSystem::StopMusic(AudioSource& source) {
    Channel& channel = impl_->channels[source.channel_ - 1];
    Release(channel.music);
    channel.silentPlaying = false;
}

void AudioSystem::StopAll(AudioSource& source) {
    StopMusic(source);
    for (Voice& voice : impl_->channels[source.channel_ - 1].shots)
        Release(voice);
}

// With a live output OpenAL knows the answer; silent output compares times. A 3 second clip
// started at 10.0 with pitch 2 ends at 11.5. The loop test comes before length(), which would make
// a deferred clip's samples.
bool AudioSystem::MusicPlaying(const AudioSource& source) {
    const Channel& channel = impl_->channels[source.channel_ - 1];
    if (!impl_->live())
        return channel.silentPlaying &&
               (channel.silentLoop ||
                Time::unscaledTime() <
                    channel.silentStart + channel.silentClip.length() / channel.silentPitch);
    return IsPlaying(channel.music.source);
}

void AudioSystem::ApplyGain(AudioSource& source) {
    Channel& channel = impl_->channels[source.channel_ - 1];
    // This is 0 while muted, yet the sounds run on, so unmuting picks them up further along.
    const float gain = source.gain();
    if (channel.music.source) alSourcef(channel.music.source, AL_GAIN, gain);
    for (int i = 0; i < channel.shotCount; ++i)
        alSourcef(channel.shots[i].source, AL_GAIN, gain * channel.shots[i].scale);
}

void AudioSystem::ApplyMusicSettings(AudioSource& source) {
    Channel& channel = impl_->channels[source.channel_ - 1];
    // Set before the return below, because under silent output the channel has no OpenAL source.
    // One-shots are left out and keep the pitch they started with.
    channel.silentLoop = source.loop();
    if (!channel.music.source) return;
    alSourcef(channel.music.source, AL_PITCH, source.pitch());
    alSourcei(channel.music.source, AL_LOOPING, source.loop() ? AL_TRUE : AL_FALSE);
}

void AudioSystem::Record(AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
    // Drops the oldest half at once, so the remaining entries are not shifted at every play. With
    // a limit of 1000, 500 go and this play becomes the 501st.
    if (plays_.size() >= kMaxPlays) plays_.erase(plays_.begin(), plays_.begin() + kMaxPlays / 2);
    plays_.push_back(AudioPlay{source.entity().name(), Ref<AudioSource>(source), clip.name(),
                               source.pitch(), volume, Time::frameCount(), oneShot});
}

}  // namespace hexpeg::platform
