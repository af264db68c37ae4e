#include "shooting/TouchArea.h"

#include "shooting/Canon.h"

namespace hexpeg {

using namespace platform;

void TouchArea::TouchBegan(Vec2) {}

void TouchArea::TouchMoved(Vec2, Vec2 delta) {
    if (delta.SqrMagnitude() < kDragThreshold && !dragged) return;
    if (Canon* canon = Canon::Instance()) canon->UpdateCanonAim(delta.x / 10.0f);
    dragged = true;
}

void TouchArea::TouchEnded(Vec2) {
    if (!dragged)
        if (Canon* canon = Canon::Instance()) canon->ShootCanon();
    dragged = false;
}

bool TouchArea::TouchEntered(Vec2) {
    return false;
}

}  // namespace hexpeg
