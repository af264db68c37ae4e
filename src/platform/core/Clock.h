// Clock and Time: the frame's times, the time scale and the fixed step.
#pragma once

#include <cstdint>

namespace hexpeg::platform {

/// The engine's clock. Scaled times freeze at time scale 0; unscaled ones do not.
struct Clock {
    static constexpr double kMaxRealDelta =
        1.0 / 3.0;  // a long stall is not replayed as one huge step

    float timeScale = 1.0f;
    float deltaTime = 0.0f;          // this frame: real delta × time scale, seconds
    float unscaledDeltaTime = 0.0f;  // this frame: real delta, seconds
    float fixedDeltaTime = 0.02f;    // one physics step, seconds
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;       // real seconds since start
    double fixedAccumulator = 0.0;   // scaled time not yet stepped
    uint64_t frameCount = 0;         // the frame being run; the first frame is 1
    bool inFixedStep = false;

    /// Starts a frame with a real delta (capped) and the time scale in force.
    void BeginFrame(double realDelta);
};

/// Read access to the running engine's clock, and the time scale.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    /// While fixed steps run, the fixed step length; otherwise the same.
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static double time();
    static double unscaledTime();
    static float timeScale();
    /// 0 freezes scaled waits, scaled tweens and fixed steps. Negative values count as 0.
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
};

}  // namespace hexpeg::platform
