// AutoplayBot: plays through the real flow with real touches: Home, the lobby, the match.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/input/InputDriver.h"
#include "platform/tournament/Pcg32.h"

namespace hexpeg {

/// An input driver: each frame it looks at what is on screen and touches it as a player
/// would: Home's and the lobby's play, the tutorial's play, the pre-match screen's start. It aims
/// with a drag and fires with a tap, choosing its angles from its own generator (seeded from the
/// run's seed, never the platform's board source). At the results it reads the breakdown for a
/// moment and taps the submit button, or now and then lets the countdown run out.
class AutoplayBot final : public platform::InputDriver {
public:
    explicit AutoplayBot(uint64_t seed);

    void Poll(uint64_t frame, platform::FrameInput& input) override;

    /// Shots fired in the current match.
    int shots() const { return shots_; }
    /// Called when a new match begins; resets the shot count and the results decision.
    void BeginNextMatch() {
        shots_ = 0;
        resultsDecided_ = false;
    }
    /// While held, the bot plays no new match from the lobby (a score is still being tried).
    void HoldInLobby(bool hold) { holdInLobby_ = hold; }

private:
    enum class Gesture { None, Tap, Drag };
    // Starts pressing a screen point (pixels, origin bottom left).
    void Press(uint64_t frame, platform::Vec2 at, Gesture kind, platform::Vec2 dragTo = {});
    bool AimAndShoot(uint64_t frame);
    // At the results: once the submit button is live, tap it or wait for the countdown.
    void LeaveResults(uint64_t frame);

    platform::Pcg32 random_;
    Gesture gesture_ = Gesture::None;
    uint64_t gestureStart_ = 0;
    platform::Vec2 from_, to_;
    uint64_t idleUntil_ = 0;
    bool aimed_ = false;
    int shots_ = 0;
    bool resultsDecided_ = false;
    bool holdInLobby_ = false;
    bool waitsForCountdown_ = false;
    uint64_t readUntil_ = 0;
    uint64_t nextTutorialLook_ = 0;
};

}  // namespace hexpeg
