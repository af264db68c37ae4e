// BallsManager: the balls the player has left, shown as a row of icons and a count.
#pragma once

#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/time/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "presentation/Callback.h"

namespace hexpeg {

/// Icons are used from the end of the row: with n balls left the last n show. A starting
/// amount beyond the icons shows every icon, and the text keeps the exact count.
class BallsManager : public platform::Singleton<BallsManager> {
public:
    Callback FinishSetup;                    // set by the caller before AnimateSetup
    Callback FinishCountingRemaniningBalls;  // set by the caller before the count starts
    std::vector<platform::Ref<platform::Entity>> ballsUI;          // scene; the ball icons
    std::vector<platform::Ref<platform::Transform>> ballsUITrans;  // scene; same icons, same order
    platform::Ref<platform::Text> ballAmountText;                  // scene; "x" and the count
    std::vector<platform::Ref<platform::Transform>> elementsTransforms;      // scene; pop in
    std::vector<platform::Ref<platform::CanvasGroup>> elementsCanvasGroups;  // scene; same order
    int currentBallAmount = 0;  // balls left; emptied at time-up

    /// The starting amount: hides the icons beyond it and writes the count.
    void SetupBallAmount(int amount);
    /// Starts AnimateSetupRoutine on this component; set FinishSetup first.
    void AnimateSetup();
    /// Pops the elements in 0.05 s of real time apart, then invokes FinishSetup.
    platform::Routine AnimateSetupRoutine();

    /// One ball less, at every shot: the lowest shown icon shrinks away (0.2 s, scaled).
    /// Virtual so tests can listen for it.
    virtual void RemoveBall();
    /// One ball more (a rewarded barrel catch): the icon the shot took comes back.
    virtual void AddBall();
    /// No ball left (time up): the count shows 0 and every icon still shown shrinks away.
    void EmptySupply();

    /// After 2 s, 500 Bonus points per ball left, 0.3 s apart (scaled time), each taking an
    /// icon away, then invokes FinishCountingRemaniningBalls. The count itself is not changed.
    /// Start it on this component.
    platform::Routine CountRemainingBallsRoutine();
    /// Starts CountRemainingBallsRoutine on this component.
    void CountRemainingBalls();

    /// Records the elements' layout and hides them until AnimateSetup.
    void Start() override;

private:
    int IconCount() const { return static_cast<int>(ballsUI.size()); }
    void WriteAmount();
    void ShrinkIcon(int index);
    void GrowIcon(int index);

    std::vector<float> originalElementsScale;
    std::vector<float> originalElementsAngle;
    // One per icon: a new shrink or grow replaces the old, so a shrink that ends late cannot
    // hide an icon that has just come back.
    std::vector<platform::Tween> iconTweens_;
};

}  // namespace hexpeg
