// PegPoints: the floating "+N" label shown where a peg is counted.
#pragma once

#include "platform/core/Component.h"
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
