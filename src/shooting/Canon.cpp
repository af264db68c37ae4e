#include "shooting/Canon.h"

namespace hexpeg {

// Aiming within the swing limits comes with the cannon's aim (later).
void Canon::UpdateCanonAim(float) {}

// Firing in AbleToShoot comes with the cannon's shot (later).
void Canon::ShootCanon() {}

void Canon::RemovePowerUpTurns() {
    if (powerUpTurns > 0) --powerUpTurns;
    // The cannon's sprite and the prediction's depth follow the turns with the shot (later).
}

// The line colours are scene values of the cannon's shot (later).
void Canon::ChangeLineColor() {}
void Canon::RevertLineColor() {}

// The prediction runs in its own physics scene (later).
void Canon::UpdatePrediction() {}

}  // namespace hexpeg
