// PegPoints: the floating "+N" label shown where a peg is counted.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/WorldText.h"
#include "platform/time/Routine.h"

namespace hexpeg {

/// One per label entity, made by the caller from the points-label template; it destroys the
/// entity itself.
class PegPoints : public platform::Component {
public:
    platform::Ref<platform::Transform> trans;       // the label's transform
    platform::Ref<platform::WorldText> pointsText;  // world text with <size=N> markup
    platform::Vec2 restPosition;                    // where the label settles (world)
    platform::Vec2 restHalfSize;                    // half its width and height there

    /// The label's growth with the combo: 1 at combo 1, a fifteenth more per step.
    static float ComboScale(int pointsAmount, int basePegScore);
    /// About half the width and height a label of `shown` points takes at `comboScale`, in
    /// world units (the match template's lettering).
    static platform::Vec2 RestHalfSize(int shown, float comboScale);
    /// Where a label meant to settle at `rest` goes so that it covers none of `others`: as
    /// it is when it is clear, else stacked just above (or, near the top, below) the labels in
    /// its way.
    static platform::Vec2 ClearSpot(platform::Vec2 rest, platform::Vec2 halfSize,
                                    const std::vector<platform::Ref<PegPoints>>& others);

    /// Writes pointsAmount × multiplier, colours and grows the label by its combo, registers it
    /// with the match controller (when there is one) and removes it after 1 s of scaled time.
    void SetupPegPoints(int pointsAmount, int multiplier);
    /// Waits 1 s (scaled), then RemovePegPoints.
    platform::Routine WaitToRemovePegPoints();
    /// Shrinks and fades the label away in 0.15 s, then destroys its entity.
    void RemovePegPoints();

private:
    platform::Transform& Trans() const { return trans ? *trans : transform(); }
};

}  // namespace hexpeg
