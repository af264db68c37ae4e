// ApplicationSetup: the run-time basics of a scene and the main camera fitted to the screen.
#pragma once

#include "platform/core/Singleton.h"

namespace hexpeg {

/// The game is laid out for a portrait screen baseRate times as high as it is wide. A taller
/// screen gets a taller view of the same width, its extra height above the board; a wider one
/// keeps the base view and shows more at the sides.
class ApplicationSetup : public platform::Singleton<ApplicationSetup> {
public:
    /// Screen height over width, as last measured by AdjustCameraSizeAndPosition.
    float thisScreenRate = 0.0f;
    /// Five sevens: slightly below 16/9, so a 16:9 screen counts as a little taller.
    static constexpr float baseRate = 1.77777f;

    /// Fits the main camera to the screen and measures thisScreenRate.
    void AdjustCameraSizeAndPosition();
    /// The main camera back to size 6 at (0, 0, −10); thisScreenRate stays as it was.
    void ResetCameraSizeAndPosition();

    /// Time scale 1, 60 frames a second, no screen sleep, and the camera fitted. In Awake, so
    /// thisScreenRate is there for every Start that reads it.
    void Awake() override;
    /// A resized window gets the camera fitted again, unless the tutorial holds it at the base
    /// (its closing fits it then).
    void Update() override;

private:
    bool fitted_ = false;  // the camera is fitted, not reset
    int fittedWidth_ = 0;  // the screen it was fitted to
    int fittedHeight_ = 0;
};

}  // namespace hexpeg
