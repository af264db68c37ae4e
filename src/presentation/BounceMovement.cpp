#include "presentation/BounceMovement.h"

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tweens.h"
#include "presentation/Library.h"

namespace hexpeg {

using namespace platform;

namespace {

// A scene without a Library (the home screen) still bounces, on a plain sine.
AnimationCurve SineCurve() {
    if (const Library* library = Library::Instance()) return library->sineCurve;
    return AnimationCurve::Smooth(
        {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}});
}

}  // namespace

void BounceMovement::Start() {
    Transform& target = trans ? *trans : transform();
    const Vec3 start = target.localPosition();
    const AnimationCurve curve = SineCurve();
    Tweens::LocalPositionX(target, start.x + xOffset, loopTime).SetEase(curve).SetLoops(-1);
    Tweens::LocalPositionY(target, start.y + yOffset, loopTime).SetEase(curve).SetLoops(-1);
}

}  // namespace hexpeg
