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
    /// Aim input a drag across the whole screen width gives, so a gesture aims alike on every
    /// phone: with the cannon's 1.6 degrees a unit, about 86 degrees (the 540-pixel screen's
    /// pixels / 10, as before).
    static constexpr float kAimPerScreenWidth = 54.0f;
    /// Fine aim turns the cannon at this share of the usual rate.
    static constexpr float kFineRate = 0.25f;
    /// Fine aim: a drag slower than this many screen widths a second is a fine one.
    static constexpr float kSlowDragSpeed = 0.25f;

    platform::Ref<platform::Camera> mainCam;  // scene; not used
    float lastMousePosX = 0.0f;               // not used
    /// The gesture has become a drag. One flag for every finger: a second finger lifted
    /// mid-drag clears it, so the first finger's release then fires (with fine aim off; with it
    /// on, a second finger is the fine-aim key and a gesture of two never fires).
    bool dragged = false;

    void TouchBegan(platform::Vec2 position) override;
    /// Aims by the share of the screen's width moved once the gesture is a drag; small jitters
    /// of a tap are ignored. With fine aim on, a second finger held on the screen or a slow
    /// drag turns at kFineRate, and the aim line shows it.
    void TouchMoved(platform::Vec2 position, platform::Vec2 delta) override;
    /// Fires unless the gesture was a drag; either way the next gesture starts undragged.
    void TouchEnded(platform::Vec2 position) override;
    /// False: a finger that slides onto the field after going down elsewhere is never ours.
    bool TouchEntered(platform::Vec2 position) override;
    /// A second finger coming down shows fine aim before the first one moves.
    void Update() override;

    /// Whether the aim is fine now.
    bool fineAim() const { return fineHeld_ || fineSlow_; }

private:
    void ShowFine();

    int fingers_ = 0;          // ours, down now
    bool twoFingers_ = false;  // this gesture has had a second finger (fine aim on)
    bool fineHeld_ = false;    // a second finger is held
    bool fineSlow_ = false;    // the latest move of the drag was slow
};

}  // namespace hexpeg
