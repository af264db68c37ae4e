// PlayerOptions: the player's feel and access switches, kept with the other settings.
#pragma once

namespace hexpeg {

/// A switch a player may want off (or, for high contrast, on).
enum class PlayerOption {
    Vibration,     // a short vibration on firing, a barrel catch and a board clear
    FineAim,       // a second finger or a slow drag turns the cannon slowly
    Warnings,      // the last ball and the last seconds called out on the HUD
    HighContrast,  // pegs drawn with stronger edges and marks
};

class PlayerOptions {
public:
    /// The settings key the switch is stored under.
    static const char* Key(PlayerOption option);
    /// What a missing key means: on for all but high contrast.
    static bool Default(PlayerOption option);
    /// The stored switch, or its default.
    static bool IsOn(PlayerOption option);
    static void SetOn(PlayerOption option, bool on);
};

}  // namespace hexpeg
