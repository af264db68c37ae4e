/*
 * Sends rumble pulses to one SDL device and records each pulse whether or not it was felt. The
 * first pulse or output query opens a device, preferring a haptic device with rumble over a game
 * controller; with neither, pulses are only recorded. Closing releases the device and clears the
 * opened flag, so the next use decides again under the current setting.
 */
#include "platform/haptics/HapticsSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hexpeg::platform {

struct HapticsSystem::Impl {
    bool opened = false;
    bool subsystem = false;  // SDL's haptic and controller subsystems are ours to quit
    SDL_Haptic* haptic = nullptr;
    SDL_GameController* controller = nullptr;

    bool live() const { return haptic || controller; }

    void Open() {
        // Set before anything can fail, so a machine without a device is probed once and not on
        // each pulse.
        opened = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Info(std::string("No vibration: ") + SDL_GetError());
            return;
        }
        subsystem = true;
        for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (!h) continue;
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                haptic = h;
            } else {
                SDL_HapticClose(h);
            }
        }
        for (int i = 0; i < SDL_NumJoysticks() && !live(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (!c) continue;
            if (SDL_GameControllerHasRumble(c) == SDL_TRUE) {
                controller = c;
            } else {
                SDL_GameControllerClose(c);
            }
        }
    }

    bool Play(float strength, int milliseconds) {
        const Uint32 ms = static_cast<Uint32>(milliseconds);
        if (haptic) return SDL_HapticRumblePlay(haptic, strength, ms) == 0;
        if (controller) {
            // Pulse has clamped strength to 0..1, so the result fits 16 bits: 0.5 gives 32768 and
            // 1 gives 65535. Both motors get the same level.
            const auto level = static_cast<Uint16>(std::lround(strength * 0xFFFF));
            return SDL_GameControllerRumble(controller, level, level, ms) == 0;
        }
        return false;
    }

    void Shut() {
        // Devices close before their subsystems quit. The resets below make a second call harmless
        // and let a later use open again.
        if (haptic) SDL_HapticClose(haptic);
        if (controller) SDL_GameControllerClose(controller);
        haptic = nullptr;
        controller = nullptr;
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
        subsystem = false;
        opened = false;
    }
};

HapticsSystem::HapticsSystem() : impl_(std::make_unique<Impl>()) {}

HapticsSystem::~HapticsSystem() {
    Close();
}

HapticsSystem& HapticsSystem::Current() {
    return Engine::Get().Service<HapticsSystem>();
}

void HapticsSystem::SetTryDevice(bool tryDevice) {
    // Closing first makes the next use choose again; otherwise an open device would stay in use
    // after being switched off.
    Close();
    tryDevice_ = tryDevice;
}

void HapticsSystem::EnsureOpen() {
    if (impl_->opened) return;
    if (tryDevice_) {
        impl_->Open();
    } else {
        impl_->opened = true;
    }
}

void HapticsSystem::Close() {
    impl_->Shut();
}

HapticsOutput HapticsSystem::output() {
    EnsureOpen();
    return impl_->live() ? HapticsOutput::Device : HapticsOutput::Recording;
}

void HapticsSystem::Pulse(const std::string& name, float strength, int milliseconds) {
    EnsureOpen();
    HapticPulse pulse;
    pulse.name = name;
    // std::clamp passes NaN through, so non-finite values, infinity included, are turned into 0
    // instead.
    pulse.strength = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
    pulse.milliseconds = std::max(1, milliseconds);
    pulse.frame = Engine::Get().clock().frameCount;
    pulse.felt = impl_->live() && impl_->Play(pulse.strength, pulse.milliseconds);
    // Dropping the oldest half at once avoids shifting the list on each pulse once it is full.
    if (pulses_.size() >= kMaxPulses)
        pulses_.erase(pulses_.begin(), pulses_.begin() + kMaxPulses / 2);
    pulses_.push_back(std::move(pulse));
}

}  // namespace hexpeg::platform
