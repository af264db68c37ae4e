// MatchWarnings: calls out the last ball and the last seconds on the HUD, behind the warnings
// switch, in the HUD's own panels so nothing covers the board.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hexpeg {

class BallsManager;
class GameManager;
class TimerManager;

class MatchWarnings : public platform::Component {
public:
    platform::Ref<TimerManager> timerManager;        ///< scene; the seconds left
    platform::Ref<BallsManager> ballsManager;        ///< scene; the balls left
    platform::Ref<GameManager> gameManager;          ///< scene; whether the match is on
    platform::Ref<platform::Transform> timerPanel;   ///< scene; pulses at each of the last seconds
    platform::Ref<platform::Image> timerPanelImage;  ///< scene; flushes red with each pulse
    platform::Ref<platform::Text> lastBallText;      ///< scene; "LAST BALL" in the balls panel

    /// From this many seconds left, each second pulses and ticks.
    static constexpr int kLowTimeSeconds = 10;
    /// How far the timer panel swells at each of the last seconds.
    static constexpr float kPulseScale = 1.18f;
    /// Scaled seconds a pulse takes to swell and settle: it freezes while paused.
    static constexpr float kPulseSeconds = 0.45f;

    /// Whether the last-ball call-out is showing.
    bool LastBallShown() const;
    /// Low-time pulses (each with its tick) since the match began.
    int lowTimePulses() const { return pulses_; }

    void Start() override;
    /// Watches the seconds and the balls left; the switch is read each frame, so turning it
    /// off mid-match hides the call-out at once.
    void Update() override;

private:
    void PulseTimer();
    void ShowLastBall(bool show);

    int seenSeconds_ = -1;
    int pulses_ = 0;
    platform::Color panelColour_;
    platform::Tween pulse_;
    platform::Tween blink_;
};

}  // namespace hexpeg
