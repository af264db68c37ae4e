/*
 * Advances the engine's clock frame by frame and serves it through static accessors that look up
 * the running engine on every call, so one must exist.
 */
#include "platform/core/Clock.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace hexpeg::platform {

void Clock::BeginFrame(double realDelta) {
    // A 2 s stall adds just 1/3 s to the clock, and a negative delta adds nothing.
    realDelta = std::clamp(realDelta, 0.0, kMaxRealDelta);
    ++frameCount;
    unscaledDeltaTime = static_cast<float>(realDelta);
    deltaTime = static_cast<float>(realDelta * timeScale);
    unscaledTime += realDelta;
    time += realDelta * timeScale;
    fixedAccumulator += realDelta * timeScale;
}

namespace {
Clock& C() {
    return Engine::Get().clock();
}
}  // namespace

float Time::deltaTime() {
    // Code shared by Update and FixedUpdate thus gets the length of the step it runs in.
    return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime;
}
float Time::unscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return C().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    C().fixedDeltaTime = std::max(seconds, 0.0001f);
}
double Time::time() {
    return C().time;
}
double Time::unscaledTime() {
    return C().unscaledTime;
}
float Time::timeScale() {
    return C().timeScale;
}
void Time::SetTimeScale(float scale) {
    C().timeScale = std::max(scale, 0.0f);
}
uint64_t Time::frameCount() {
    return C().frameCount;
}

}  // namespace hexpeg::platform
