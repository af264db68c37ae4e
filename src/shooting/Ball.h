// Ball: the match ball. For now its stop at the cannon.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/physics/Rigidbody2D.h"

namespace hexpeg {

class Ball : public platform::Singleton<Ball> {
public:
    platform::Ref<platform::Rigidbody2D> body2D;  // scene; static between shots, dynamic in flight

    /// Makes the ball static; it rests at the cannon until the next shot.
    void Stop();
};

}  // namespace hexpeg
