#include "shooting/CanonAim.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Entity.h"

namespace hexpeg {

using namespace platform;

float ClampCanonAim(float current, float turn, int maxAngle) {
    // Integer halving on purpose: an odd swing loses its half degree.
    const float half = static_cast<float>(maxAngle / 2);
    // Signed from straight down, so that a flick past a limit is held on the side it went
    // to rather than wrapped round to the other side's limit.
    float from = Mathf::Repeat360(current);
    if (from >= 180.0f) from -= 360.0f;
    const float to = std::clamp(from + turn, -half, half);
    return to < 0.0f ? Mathf::Repeat360(to) : to;
}

bool TurnCanonAim(Transform& aim, float dragSensitivity, float deltaPosX, int maxAngle) {
    const float turn = dragSensitivity * deltaPosX;
    if (!std::isfinite(turn)) return false;
    aim.SetLocalEulerAngles({0.0f, 0.0f, ClampCanonAim(aim.localEulerAngles().z, turn, maxAngle)});
    return true;
}

Vec3 MuzzlePosition(const Ref<Transform>& shootTrans, const Transform& aim) {
    return shootTrans ? shootTrans->position() : aim.position();
}

void ScrollAimLine(LineRenderer& line, float dt) {
    line.SetTextureOffset(line.textureOffset() + dt * kAimLineScrollSpeed);
}

void StepPrediction(PhysicsWorld& world, const Transform& dummy, LineRenderer* line, int iterations,
                    const std::function<bool(int)>& keepStepping, Vec2& last) {
    const float dt = platform::Time::fixedDeltaTime();
    for (int i = 0; i < iterations; ++i) {
        if (keepStepping(i)) {
            last = dummy.position().xy();
            world.Step(dt);
        }
        if (line) line->SetPosition(i, {last.x, last.y, 0.0f});
    }
}

Routine EatAimLine(const Ref<LineRenderer>& line, const Ref<Transform>& ghostBall,
                   bool& touchedGhostBall, std::function<const Transform*()> ballAt) {
    int n = 0;
    for (;;) {
        if (touchedGhostBall) {
            if (line) line->SetEnabled(false);
            if (ghostBall) ghostBall->entity().SetActive(false);
            touchedGhostBall = false;
            co_return;
        }
        const int count = line ? line->positionCount() : 0;
        if (const Transform* ball = ballAt(); ball && line) {
            // Swallowed from the cannon end: the first n points sit on the ball.
            const Vec3 at = ball->position();
            for (int i = 0; i < n; ++i)
                line->SetPosition(i, at);
        }
        if (n < count) ++n;
        co_await WaitForEndOfFrame{};
    }
}

}  // namespace hexpeg
