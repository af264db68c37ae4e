// Camera: an orthographic view of the world, drawn in depth order with the others.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Affine2.h"

namespace hexpeg::platform {

class Scene;

/// What a camera does to the screen before drawing its world.
enum class CameraClearFlags {
    SolidColor,  ///< fills the screen with backgroundColor
    Nothing,     ///< draws over what earlier cameras left (a camera layered on another)
};

/// Looks down +z from its entity's position (put it at z = -10); rotation is ignored. The
/// view fills the whole screen: its height is 2 × orthographicSize world units and its width
/// follows the screen's aspect. Screen positions are pixels with the origin at the bottom
/// left, like touches.
class Camera : public Component {
public:
    float orthographicSize = 6.0f;                     ///< half the visible height, world units
    Color backgroundColor = Color::FromHex(0x101830);  ///< the clear colour (alpha ignored)
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;  ///< before drawing its world
    float depth = 0.0f;                                          ///< lower depths draw first
    uint32_t cullingMask = ~0u;  ///< bit n set: entities on layer n are drawn

    /// The world point under a screen pixel; z of the result is the camera's z + screen.z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// The screen pixel of a world point; z of the result is world.z − the camera's z.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The screen the camera draws on, pixels.
    int pixelWidth() const;
    int pixelHeight() const;  ///< pixels
    /// Width over height of the screen.
    float aspect() const;
    /// World to screen pixels with the origin at the TOP left (how the renderer draws), for
    /// an output of width × height.
    Affine2 WorldToDrawMatrix(int width, int height) const;

    /// The enabled camera tagged "MainCamera" on an active entity, else the first enabled
    /// camera, else nullptr.
    static Camera* main();
    /// A root entity "Main Camera" tagged "MainCamera" at (0, 0, -10) with a camera.
    static Camera& CreateMain(Scene& scene);

    /// Joins and leaves the cameras that draw.
    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    bool registered_ = false;
};

}  // namespace hexpeg::platform
