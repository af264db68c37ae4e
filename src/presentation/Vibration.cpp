/*
 * Sends named pulses to the haptics system through one helper, which reads the player's switch on
 * each call, so a change applies from the next pulse.
 */
#include "presentation/Vibration.h"

#include "platform/haptics/HapticsSystem.h"
#include "presentation/PlayerOptions.h"

namespace hexpeg {

using namespace platform;

namespace {
void Pulse(const char* name, float strength, int milliseconds) {
    if (!PlayerOptions::IsOn(PlayerOption::Vibration)) return;
    HapticsSystem::Current().Pulse(name, strength, milliseconds);
}
}  // namespace

void Vibration::Fire() {
    Pulse("fire", 0.35f, 25);
}

void Vibration::Catch() {
    Pulse("catch", 0.6f, 60);
}

void Vibration::Clear() {
    Pulse("clear", 0.9f, 180);
}

}  // namespace hexpeg
