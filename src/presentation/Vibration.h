// Vibration: the game's short vibrations, behind the player's vibration switch.
#pragma once

namespace hexpeg {

class Vibration {
public:
    /// The cannon fired: the lightest tap.
    static void Fire();
    /// The barrel caught the ball.
    static void Catch();
    /// Every bubble peg cleared: the longest.
    static void Clear();
};

}  // namespace hexpeg
