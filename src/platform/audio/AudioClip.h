// AudioClip: a named mono sound, shared cheaply by every source that plays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace hexpeg::platform {

/// A handle to immutable mono samples; copies share them. The sound device's buffer for the
/// clip is made when the clip is created while an engine runs (otherwise on its first play)
/// and freed once no handle and no playing sound holds the clip. Main thread only.
class AudioClip {
public:
    /// An empty clip: plays nothing.
    AudioClip() = default;

    /// Mono samples in [-1, 1] at `sampleRate` Hz. Non-finite samples become 0; a sample rate
    /// of 0 or less keeps the name but no samples (and logs a warning).
    static AudioClip Create(std::string name, std::vector<float> samples, int sampleRate = 44100);
    /// A clip whose samples `make` synthesises once: on a thread of its own at once while a
    /// sound is heard (a window), so that neither the start nor the first play waits long;
    /// otherwise on their first use (a buffer, its length), so that a run that plays nothing
    /// aloud never makes them. `make` must be safe on another thread. Counts as having samples
    /// until made.
    static AudioClip Deferred(std::string name, std::function<std::vector<float>()> make,
                              int sampleRate = 44100);

    /// False for an empty clip.
    explicit operator bool() const { return data_ != nullptr; }
    /// Empty for an empty clip.
    const std::string& name() const;
    /// Samples per second; 0 for an empty clip.
    int sampleRate() const;
    /// Length in samples.
    std::size_t sampleCount() const;
    /// Length in seconds at pitch 1.
    float length() const;
    /// The mono samples.
    const std::vector<float>& samples() const;
    /// Whether it has samples, without making a deferred clip's.
    bool hasSamples() const;

    /// Same clip (not merely equal samples); two empty clips are the same.
    bool operator==(const AudioClip& other) const { return data_ == other.data_; }

private:
    friend class AudioSystem;

    struct Data {
        uint64_t id;  // never reused, so a device buffer can be keyed by it
        std::string name;
        int sampleRate;
        mutable std::vector<float> samples;
        mutable std::function<std::vector<float>()> make;       // until the samples are made
        mutable std::shared_future<std::vector<float>> making;  // or while a thread makes them

        const std::vector<float>& Samples() const;
    };

    std::shared_ptr<const Data> data_;
};

}  // namespace hexpeg::platform
