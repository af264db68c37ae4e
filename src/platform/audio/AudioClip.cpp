/*
 * Builds clips and makes their samples at most once. Create cleans the samples it is given and
 * preloads them if an engine runs; Deferred stores a function or a running thread's future
 * instead, and Data::Samples turns either into samples on first use. Copies of a handle share one
 * Data, so samples made through one are there for the others.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hexpeg::platform {

namespace {
std::atomic<uint64_t> gNextClipId{1};
const std::string kNoName;
const std::vector<float> kNoSamples;

// One NaN would poison the whole mix.
void Sanitise(std::vector<float>& samples) {
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0.0f;
}
}  // namespace

AudioClip AudioClip::Deferred(std::string name, std::function<std::vector<float>()> make,
                              int sampleRate) {
    // With no function or no usable rate there is nothing to make later; Create warns about a bad
    // rate and gives a named clip without samples.
    if (sampleRate <= 0 || !make) return Create(std::move(name), {}, sampleRate);
    std::shared_future<std::vector<float>> making;
    if (Engine::Exists() && AudioSystem::Current().output() != AudioOutput::Silent) {
        try {
            // The thread gets a copy of make, so the function is still here if starting the thread
            // throws. It is cleared only after success, which leaves just one of make and making
            // set.
            making = std::async(std::launch::async, make).share();
            make = nullptr;
        } catch (const std::system_error&) {
            // No thread to spare: made on first use instead.
        }
    }
    AudioClip clip;
    clip.data_ = std::make_shared<const Data>(
        Data{gNextClipId.fetch_add(1), std::move(name), sampleRate, {}, std::move(make), making});
    return clip;
}

const std::vector<float>& AudioClip::Data::Samples() const {
    if (making.valid()) {
        // Waits here if the thread has not finished; clearing the future then frees its own copy
        // of the samples.
        samples = making.get();
        making = {};
        make = nullptr;
        Sanitise(samples);
    } else if (make) {
        const auto made = std::move(make);
        make = nullptr;
        samples = made();
        Sanitise(samples);
    }
    return samples;
}

AudioClip AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
    if (sampleRate <= 0) {
        Log::Warning("Audio clip \"" + name + "\" has sample rate " + std::to_string(sampleRate) +
                     "; it plays nothing.");
        samples.clear();
        // Stays positive because length divides by it.
        sampleRate = 44100;
    }
    Sanitise(samples);
    AudioClip clip;
    clip.data_ = std::make_shared<const Data>(Data{
        gNextClipId.fetch_add(1), std::move(name), sampleRate, std::move(samples), nullptr, {}});
    // Upload now so the first play does not stall a frame (a music track is megabytes).
    if (Engine::Exists()) AudioSystem::Current().Preload(clip);
    return clip;
}

const std::string& AudioClip::name() const {
    return data_ ? data_->name : kNoName;
}

int AudioClip::sampleRate() const {
    return data_ ? data_->sampleRate : 0;
}

std::size_t AudioClip::sampleCount() const {
    return data_ ? data_->Samples().size() : 0;
}

float AudioClip::length() const {
    if (!data_) return 0.0f;
    // 66150 samples at 44100 Hz give 1.5 seconds.
    return static_cast<float>(static_cast<double>(data_->Samples().size()) / data_->sampleRate);
}

const std::vector<float>& AudioClip::samples() const {
    return data_ ? data_->Samples() : kNoSamples;
}

bool AudioClip::hasSamples() const {
    return data_ && (data_->make || data_->making.valid() || !data_->samples.empty());
}

}  // namespace hexpeg::platform
