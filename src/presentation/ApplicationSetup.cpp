/*
 * Applies the run-time settings on waking and keeps the main camera matched to the screen's shape.
 * Awake makes the first fit, and Update repeats it when the screen size differs from the recorded
 * one. A reset clears fitted_ and so stops this until AdjustCameraSizeAndPosition is called again.
 */
#include "presentation/ApplicationSetup.h"

#include "platform/app/System.h"
#include "platform/core/Clock.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace hexpeg {

using namespace platform;

namespace {

constexpr float kBaseSize = 6.0f;
constexpr float kBaseZ = -10.0f;
constexpr float kShiftFactor = -3.4f;  // keeps the view's bottom edge near y = -6
constexpr int kFrameRate = 60;

void Place(Camera& camera, float size, float y) {
    camera.orthographicSize = size;
    camera.transform().SetLocalPosition({0.0f, y, kBaseZ});
}

}  // namespace

void ApplicationSetup::Awake() {
    Time::SetTimeScale(1.0f);
    System::SetTargetFrameRate(kFrameRate);
    System::SetScreenAwake(true);
    AdjustCameraSizeAndPosition();
}

void ApplicationSetup::AdjustCameraSizeAndPosition() {
    const float width = static_cast<float>(System::screenWidth());
    const float height = static_cast<float>(System::screenHeight());
    // A minimised window can report no size: fit as the base then, not to an endless view.
    const float r = (width > 0.0f && height > 0.0f) ? height / width : baseRate;
    if (Camera* camera = Camera::main()) {
        // For a ratio of 2 the size becomes 2 × 6 / 1.77777 = 6.75 and y about 0.76, so the bottom
        // edge stays near -6. Half the width is 6.75 / 2 = 3.375, the same as in the base view.
        if (r > baseRate)
            Place(*camera, r * kBaseSize / baseRate, (baseRate - r) * kShiftFactor);
        else
            Place(*camera, kBaseSize, 0.0f);
    }
    thisScreenRate = r;
    fitted_ = true;
    fittedWidth_ = System::screenWidth();
    fittedHeight_ = System::screenHeight();
}

void ApplicationSetup::ResetCameraSizeAndPosition() {
    if (Camera* camera = Camera::main()) Place(*camera, kBaseSize, 0.0f);
    fitted_ = false;
}

void ApplicationSetup::Update() {
    if (fitted_ &&
        (System::screenWidth() != fittedWidth_ || System::screenHeight() != fittedHeight_))
        AdjustCameraSizeAndPosition();
}

}  // namespace hexpeg
