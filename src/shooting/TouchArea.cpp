/*
 * Turns the fingers on the field into cannon commands: moves become aim input and a release
 * without a drag becomes a shot. Update watches for a second finger and TouchMoved for a slow
 * drag; either one makes the aim fine, and ShowFine passes that state to the cannon.
 */
#include "shooting/TouchArea.h"

#include <algorithm>
#include <cmath>

#include "platform/app/System.h"
#include "platform/core/Clock.h"
#include "platform/input/Input.h"
#include "presentation/PlayerOptions.h"
#include "shooting/Canon.h"

namespace hexpeg {

using namespace platform;

namespace {
bool FineAimOn() {
    return PlayerOptions::IsOn(PlayerOption::FineAim);
}
}  // namespace

void TouchArea::TouchBegan(Vec2) {
    ++fingers_;
}

void TouchArea::Update() {
    const bool held = fingers_ > 0 && Input::touchCount() >= 2 && FineAimOn();
    if (held) twoFingers_ = true;
    // Only a change goes on to the cannon, not every frame of holding.
    if (held == fineHeld_) return;
    fineHeld_ = held;
    ShowFine();
}

void TouchArea::TouchMoved(Vec2, Vec2 delta) {
    // Two fingers never tap, so with the fine-aim key held a slow start is a drag too.
    if (delta.SqrMagnitude() < kDragThreshold && !dragged && !twoFingers_) return;
    const float width = static_cast<float>(std::max(System::screenWidth(), 1));
    // Divided by pixels per aim unit: on the 540-pixel screen exactly the old pixels / 10.
    float aim = delta.x / (width / kAimPerScreenWidth);
    // On a 540-pixel screen, a 20-pixel move gives 20 / (540 / 54) = 2 units, or 0.5 when fine. At
    // 60 frames a second, slow means under 2.25 pixels a frame.
    if (FineAimOn()) {
        const float dt = Time::unscaledDeltaTime();
        fineSlow_ = dt > 0.0f && std::fabs(delta.x) / width / dt < kSlowDragSpeed;
        if (fineAim()) aim *= kFineRate;
    } else {
        fineSlow_ = false;
    }
    ShowFine();
    if (Canon* canon = Canon::Instance()) canon->UpdateCanonAim(aim);
    dragged = true;
}

void TouchArea::TouchEnded(Vec2) {
    if (!dragged && !twoFingers_)
        if (Canon* canon = Canon::Instance()) canon->ShootCanon();
    dragged = false;
    fingers_ = std::max(fingers_ - 1, 0);
    if (fingers_ == 0) {
        twoFingers_ = false;
        fineSlow_ = false;
        fineHeld_ = false;
    }
    ShowFine();
}

bool TouchArea::TouchEntered(Vec2) {
    return false;
}

void TouchArea::ShowFine() {
    if (Canon* canon = Canon::Instance()) canon->ShowFineAim(fineAim());
}

}  // namespace hexpeg
