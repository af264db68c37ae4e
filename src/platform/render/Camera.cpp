/*
 * Converts between screen pixels and world units for an orthographic view and keeps enabled
 * cameras listed in the render registry. The conversions share one scale, the pixel height over
 * twice orthographicSize, and take the camera's transform position as the middle of the view.
 * OnEnable and OnDisable keep registered_ in step with the registry, which main searches.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Screen.h"

namespace hexpeg::platform {

int Camera::pixelWidth() const {
    return Screen::Current().width;
}
int Camera::pixelHeight() const {
    return Screen::Current().height;
}
float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    const Vec3 cam = transform().position();
    // At 1200 pixels high and size 6, a pixel is 2 × 6 / 1200 = 0.01 units. A height of 0 gives 0,
    // so x and y stay at the camera.
    const float unitsPerPixel = h > 0 ? 2.0f * orthographicSize / h : 0.0f;
    return {cam.x + (screen.x - w * 0.5f) * unitsPerPixel,
            cam.y + (screen.y - h * 0.5f) * unitsPerPixel, cam.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    const Vec3 cam = transform().position();
    const float pixelsPerUnit = orthographicSize > 0 ? h / (2.0f * orthographicSize) : 0.0f;
    return {w * 0.5f + (world.x - cam.x) * pixelsPerUnit,
            h * 0.5f + (world.y - cam.y) * pixelsPerUnit, world.z - cam.z};
}

Affine2 Camera::WorldToDrawMatrix(int width, int height) const {
    const Vec3 cam = transform().position();
    const float ppu = orthographicSize > 0 ? height / (2.0f * orthographicSize) : 0.0f;
    // The negative y scale turns world up into screen down, and the offsets put the camera's
    // position at the middle of the output.
    return {ppu, 0, 0, -ppu, width * 0.5f - cam.x * ppu, height * 0.5f + cam.y * ppu};
}

Camera* Camera::main() {
    if (!Engine::Exists()) return nullptr;
    const auto& cameras = RenderRegistry::Current().cameras();
    for (Camera* c : cameras)
        if (c->entity().CompareTag("MainCamera")) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

Camera& Camera::CreateMain(Scene& scene) {
    Entity& e = scene.CreateEntity("Main Camera");
    e.SetTag("MainCamera");
    e.transform().SetLocalPosition({0, 0, -10});
    return e.AddComponent<Camera>();
}

void Camera::OnEnable() {
    RenderRegistry::Current().Add(*this);
    registered_ = true;
}

void Camera::OnDisable() {
    RenderRegistry::Current().Remove(*this);
    registered_ = false;
}

Camera::~Camera() {
    // Covers a camera destroyed while still registered, which would otherwise leave a dangling
    // pointer in the registry.
    if (registered_ && Engine::Exists()) RenderRegistry::Current().Remove(*this);
}

}  // namespace hexpeg::platform
