// MatchDelegate: the game's side of the platform, handed to TournamentPlatform::Launch.
#pragma once

#include "platform/tournament/TournamentMatch.h"

namespace hexpeg::platform {

/// Told on the main thread, from the frame pump, a frame or more after the cause. Each
/// notification may load scenes or call back into TournamentPlatform.
class MatchDelegate {
public:
    virtual ~MatchDelegate() = default;
    /// The player entered a match; build its board from TournamentPlatform::Random.
    virtual void MatchWillBegin(const TournamentMatch& match) = 0;
    /// The player left the platform's screens.
    virtual void PlatformWillExit() = 0;
    /// The player entered the platform's progression room (the local platform has none).
    virtual void ProgressionRoomEntered() = 0;
};

}  // namespace hexpeg::platform
