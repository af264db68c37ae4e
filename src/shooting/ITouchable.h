// ITouchable: a receiver of the fingers that InputManager dispatches.
#pragma once

#include "platform/core/Math.h"

namespace hexpeg {

/// Implemented by a component on an entity with a 2D collider: a finger that goes down over
/// the collider is registered with the receiver until it is lifted. Positions and deltas are
/// screen pixels, origin at the bottom left.
class ITouchable {
public:
    virtual ~ITouchable() = default;

    /// A finger went down on the receiver.
    virtual void TouchBegan(platform::Vec2 position) = 0;
    /// A finger registered with the receiver moved by `delta` since the previous frame.
    virtual void TouchMoved(platform::Vec2 position, platform::Vec2 delta) = 0;
    /// A finger registered with the receiver was lifted or cancelled.
    virtual void TouchEnded(platform::Vec2 position) = 0;
    /// A moving finger passed over the receiver; true registers the finger with it.
    virtual bool TouchEntered(platform::Vec2 position) = 0;
};

}  // namespace hexpeg
