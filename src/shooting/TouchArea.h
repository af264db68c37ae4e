// TouchArea: the receiver over the playing field. A drag swings the cannon, a tap fires it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "shooting/ITouchable.h"

namespace hexpeg {

class TouchArea : public platform::Component, public ITouchable {
public:
    /// A move below this many square pixels in one frame does not start a drag.
    static constexpr float kDragThreshold = 30.0f;

    platform::Ref<platform::Camera> mainCam;  // scene; not used
    float lastMousePosX = 0.0f;               // not used
    /// The gesture has become a drag. One flag for every finger: a second finger lifted
    /// mid-drag clears it, so the first finger's release then fires.
    bool dragged = false;

    void TouchBegan(platform::Vec2 position) override;
    /// Aims by delta.x / 10 once the gesture is a drag; small jitters of a tap are ignored.
    void TouchMoved(platform::Vec2 position, platform::Vec2 delta) override;
    /// Fires unless the gesture was a drag; either way the next gesture starts undragged.
    void TouchEnded(platform::Vec2 position) override;
    /// False: a finger that slides onto the field after going down elsewhere is never ours.
    bool TouchEntered(platform::Vec2 position) override;
};

}  // namespace hexpeg
