// StatusManager: the big banner in the middle of the match HUD (start, extra ball, time up,
// level clear).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace hexpeg {

struct PopTweens;

/// One banner entity serves every banner; each pops in, holds, leaves and hides itself, on
/// real time (it plays on while paused). A new banner takes the entity over from one still
/// running. None of them reports back to its caller.
class StatusManager : public platform::Singleton<StatusManager> {
public:
    platform::Ref<platform::Transform> statusTextTransform;  // scene; the banner entity
    platform::Ref<platform::Text> statustext;                // scene; supports <size=N>
    std::string startString;                                 // scene; words of each banner
    platform::Color startColor;
    std::string extraBallString;
    platform::Color extraBallColor;
    std::string levelClearString;  // the first line; the balls left follow
    platform::Color levelClearColor;
    std::string timeUpString;
    platform::Color timeUpColor;

    /// The start banner, when play begins. Virtual so tests can listen for the banners.
    virtual void SetupStart();
    /// The extra-ball banner after a rewarded barrel catch.
    virtual void SetupExtraBall();
    /// The time-up banner: it shrinks in from 1.5 and fades out at full size.
    virtual void SetupTimeUp();
    /// The level-clear banner with the balls the player still holds; it holds 0.5 s longer.
    virtual void SetupLevelClear(int ballsRemaining);

    /// The level-clear words: the first line, then "N BALLS REMAINING" (singular for 1 or
    /// less) on a second line at size 70.
    std::string LevelClearText(int ballsRemaining) const;

private:
    // specialPegSound: the special peg hit instead of the cannon shot.
    void PopBanner(const std::string& text, platform::Color color, float leaveDelay,
                   bool specialPegSound);
    // Shows the entity with these words; false when the scene gave no banner.
    bool ShowBanner(const std::string& text, platform::Color color, platform::Vec3 scale,
                    platform::Vec3 angles);
    void HideBanner();
    void Track(platform::Tween tween);
    void Track(const PopTweens& pop);

    std::vector<platform::Tween> bannerTweens_;  // the running banner's, killed by the next
};

}  // namespace hexpeg
