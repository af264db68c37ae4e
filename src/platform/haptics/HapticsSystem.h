// HapticsSystem: the engine's vibration output (the device's rumble, or nothing) and its log of
// pulses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hexpeg::platform {

/// Where a pulse goes.
enum class HapticsOutput {
    Device,     // a haptic device or a controller's rumble: felt
    Recording,  // nothing to feel (headless, tests, or no device): pulses are only recorded
};

/// One recorded pulse.
struct HapticPulse {
    /// What asked for it ("fire", "catch", ...), for tests and logs.
    std::string name;
    /// 0..1.
    float strength = 0.0f;
    /// How long it lasts, ms.
    int milliseconds = 0;
    /// Time::frameCount() when it was asked for.
    uint64_t frame = 0;
    /// Whether a device played it.
    bool felt = false;
};

/// One per engine (an Engine service). Window runs look for a device on the first pulse: SDL's
/// haptic devices first (a phone's vibrator is one), then a game controller's rumble. Headless
/// runs never look. With no device, or when a device refuses a pulse, the pulse is recorded and
/// nothing fails. Main thread only.
class HapticsSystem {
public:
    /// pulses() keeps at most this many records; older ones are dropped in bulk.
    static constexpr std::size_t kMaxPulses = 10000;

    HapticsSystem();
    ~HapticsSystem();
    HapticsSystem(const HapticsSystem&) = delete;
    HapticsSystem& operator=(const HapticsSystem&) = delete;

    /// The running engine's haptics; asserts an engine runs.
    static HapticsSystem& Current();

    /// Whether the first pulse may look for a device (the Application says so for window runs;
    /// off by default). Closes any open device, so a change takes effect on the next pulse.
    void SetTryDevice(bool tryDevice);
    /// The output in use (looking for a device if none was looked for yet).
    HapticsOutput output();

    /// A vibration of `strength` (clamped to 0..1) for `milliseconds` (at least 1), recorded
    /// under `name` and played on the device when there is one.
    void Pulse(const std::string& name, float strength, int milliseconds);

    /// Every pulse since the engine started or the last ClearPulses, oldest first.
    const std::vector<HapticPulse>& pulses() const { return pulses_; }
    void ClearPulses() { pulses_.clear(); }

private:
    struct Impl;
    void EnsureOpen();
    void Close();

    std::unique_ptr<Impl> impl_;
    std::vector<HapticPulse> pulses_;
    bool tryDevice_ = false;
};

}  // namespace hexpeg::platform
