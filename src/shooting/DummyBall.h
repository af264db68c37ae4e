// DummyBall: the invisible ball the prediction fires through its copy of the board.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision2D.h"

namespace hexpeg {

/// Counts the peg contacts of one prediction run and keeps where the latest one touched.
class DummyBall : public platform::Component {
public:
    int32_t numberOfPredictedCollisions = 0;  // peg contacts in the current prediction
    platform::Vec2 collisionPoint{};          // first point of the latest peg contact
    platform::Vec2 collisionNormal{};         // its normal, out of the peg toward the dummy

    /// Only entities tagged "Peg" count; walls do not end the prediction.
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;
};

}  // namespace hexpeg
