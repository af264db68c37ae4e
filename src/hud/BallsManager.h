// BallsManager: the balls the player has left. For now the count and the board-clear bonus.
#pragma once

#include "match/Callback.h"
#include "platform/core/Singleton.h"
#include "platform/time/Routine.h"

namespace hexpeg {

class BallsManager : public platform::Singleton<BallsManager> {
public:
    Callback FinishCountingRemaniningBalls;  // set by the caller before the count starts
    int currentBallAmount = 0;  // balls left; the match controller zeroes it at time-up

    /// One ball less, at every shot. Stand-in: only the count; the text and the icons come
    /// with the ball display. Virtual so tests can listen for it.
    virtual void RemoveBall();
    /// One ball more (a rewarded barrel catch). Stand-in: only the count, as RemoveBall.
    virtual void AddBall();

    /// After 2 s, 500 Bonus points per ball left, 0.3 s apart (scaled time), then invokes
    /// FinishCountingRemaniningBalls. The count itself is not changed. Start it on this component.
    platform::Routine CountRemainingBallsRoutine();
};

}  // namespace hexpeg
