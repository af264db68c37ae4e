// WindowInput: the window's mouse, fingers, keys and events as the frame's input.
#pragma once

#include <cstdint>
#include <map>

#include "platform/input/InputDriver.h"
#include "platform/input/PointerQueue.h"

struct SDL_Window;

namespace hexpeg::platform {

class Renderer;

/// The mouse's left button is finger 0, touch fingers are 1, 2, ... in the order they went
/// down; positions are the game's screen pixels (origin bottom left, a letterbox's left bar
/// cut off). Reads every SDL event of the frame, also while another driver supplies the
/// touches: the window's app events and resizes always arrive from here.
class WindowInput final : public InputDriver {
public:
    /// Both outlive this backend.
    WindowInput(SDL_Window* window, Renderer& renderer) : window_(window), renderer_(renderer) {}

    void Poll(uint64_t frame, FrameInput& input) override;
    /// Whether the window is hidden or minimised, or the app is in the background, as of the
    /// last poll.
    bool hidden() const { return hidden_; }

private:
    SDL_Window* window_;
    Renderer& renderer_;
    PointerQueue pointers_;
    std::map<int64_t, int> sdlFingerIds_;
    int nextFinger_ = 1;
    bool hidden_ = false;
};

}  // namespace hexpeg::platform
