#include "shooting/Ball.h"

namespace hexpeg {

using namespace platform;

void Ball::Stop() {
    if (body2D) body2D->SetBodyType(RigidbodyType2D::Static);
    // Clearing the trail and ending the flight timer come with the ball's flight (later).
}

}  // namespace hexpeg
