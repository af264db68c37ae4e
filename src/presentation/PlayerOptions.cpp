/*
 * Turns each switch into a settings key and a default, and keeps it through Settings as 1 or 0; a
 * stored number other than 1 reads as off.
 */
#include "presentation/PlayerOptions.h"

#include "platform/app/Settings.h"

namespace hexpeg {

using namespace platform;

// These strings are the stored keys: renaming one sends its switch back to the default.
const char* PlayerOptions::Key(PlayerOption option) {
    switch (option) {
        case PlayerOption::Vibration:
            return "VibrationOn";
        case PlayerOption::FineAim:
            return "FineAimOn";
        case PlayerOption::Warnings:
            return "WarningsOn";
        case PlayerOption::HighContrast:
            return "HighContrastOn";
    }
    return "";
}

bool PlayerOptions::Default(PlayerOption option) {
    return option != PlayerOption::HighContrast;
}

bool PlayerOptions::IsOn(PlayerOption option) {
    return Settings::GetInt(Key(option), Default(option) ? 1 : 0) == 1;
}

void PlayerOptions::SetOn(PlayerOption option, bool on) {
    Settings::SetInt(Key(option), on ? 1 : 0);
}

}  // namespace hexpeg
