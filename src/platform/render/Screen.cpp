/*
 * Fetches the Screen that the current engine holds as a service.
 */
#include "platform/render/Screen.h"

#include "platform/core/Engine.h"

namespace hexpeg::platform {

Screen& Screen::Current() {
    return Engine::Get().Service<Screen>();
}

}  // namespace hexpeg::platform
