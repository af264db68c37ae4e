/*
 * Drains SDL's event queue once per frame and sorts what it finds. Mouse and finger events are
 * converted to the game's screen pixels and fed to the pointer queue; keys, app events and new
 * sizes go straight into the frame's input. The finger numbers and the hidden flag carry over from
 * poll to poll, while app events last for one. The pointers are taken last, when every event has
 * been read.
 */
#include "platform/input/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace hexpeg::platform {

void WindowInput::Poll(uint64_t, FrameInput& input) {
    std::vector<Key>& keys = input.keys;
    // Lists an app event once per frame, though SDL may report it twice: entering the background
    // sends both a "will" and a "did" event.
    const auto event = [&](AppEvent e) {
        if (std::find(input.appEvents.begin(), input.appEvents.end(), e) == input.appEvents.end())
            input.appEvents.push_back(e);
    };
    // Window pixels, top-left origin, to screen pixels with the origin at the bottom left.
    // Window points to output pixels (high-DPI), then to the game's screen: the letterbox's
    // left bar is cut off and y turns to count from the bottom.
    const Screen& screen = Screen::Current();
    int winW = 1, winH = 1, outW = screen.width, outH = screen.height;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_.sdl(), &outW, &outH);
    // A window 800 points wide with 1600 output pixels gives 2, so a mouse x of 100 becomes 200.
    // The lower bound of 1 avoids dividing by zero.
    const float dpiX = static_cast<float>(outW) / std::max(winW, 1);
    const float dpiY = static_cast<float>(outH) / std::max(winH, 1);
    const float left = static_cast<float>(renderer_.viewportX());
    // Takes output pixels, not window points. With a left bar of 100 and a height of 1080, (300,
    // 80) becomes (200, 1000). Nothing is clamped: a point on the left bar gets a negative x.
    const auto fromWindow = [&](float x, float y) {
        // The game's height as it is now: a resize earlier in this poll counts.
        const int height = renderer_.height();
        return Vec2{x - left, static_cast<float>(height) - y};
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:  // also SIGINT and SIGTERM, which SDL turns into a quit
                event(AppEvent::CloseRequested);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                hidden_ = true;
                event(AppEvent::Background);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                hidden_ = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The renderer's size is used because the event's own numbers are in
                        // window units, not the game's pixels.
                        input.resize = ScreenSize{renderer_.width(), renderer_.height()};
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A release may not reach a window without focus, so the fingers end here;
                        // if it does arrive later, the queue ignores it.
                        pointers_.CancelAll();
                        event(AppEvent::FocusLost);
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        pointers_.CancelAll();
                        hidden_ = true;
                        event(AppEvent::Background);
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        hidden_ = false;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        event(AppEvent::CloseRequested);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    pointers_.Down(0, fromWindow(e.button.x * dpiX, e.button.y * dpiY));
                break;
            case SDL_MOUSEMOTION:
                // Sent whether or not the button is held: the queue drops moves of a finger that
                // isn't down, so hovering gives no touch.
                pointers_.Move(0, fromWindow(e.motion.x * dpiX, e.motion.y * dpiY));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    pointers_.Up(0, fromWindow(e.button.x * dpiX, e.button.y * dpiY));
                break;
            case SDL_FINGERDOWN: {
                // Each press takes a fresh number, even from a finger that was down before.
                // Counting from 1 leaves 0 to the mouse.
                const int id = nextFinger_++;
                sdlFingerIds_[static_cast<int64_t>(e.tfinger.fingerId)] = id;
                // SDL gives touch positions as 0..1 of the window, so they scale by the output
                // size and not by the DPI factors: 0.25 of 1600 is 400.
                pointers_.Down(id, fromWindow(e.tfinger.x * outW, e.tfinger.y * outH));
                break;
            }
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto it = sdlFingerIds_.find(static_cast<int64_t>(e.tfinger.fingerId));
                // A move or lift without a known press has no number to report under.
                if (it == sdlFingerIds_.end()) break;
                const Vec2 at = fromWindow(e.tfinger.x * outW, e.tfinger.y * outH);
                if (e.type == SDL_FINGERUP) {
                    pointers_.Up(it->second, at);
                    // Erased only at the lift: after a CancelAll the entry remains, and the queue
                    // ignores the finger's moves until then.
                    sdlFingerIds_.erase(it);
                } else {
                    pointers_.Move(it->second, at);
                }
                break;
            }
            case SDL_KEYDOWN:
                // SDL repeats a held key; skipping repeats keeps GetKeyDown true only for the
                // frame of the press.
                if (e.key.repeat) break;
                // Android's back button counts as Escape, so game code checks one key.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    keys.push_back(Key::Escape);
                if (e.key.keysym.sym == SDLK_c) keys.push_back(Key::C);
                break;
            default:
                break;
        }
    }
    pointers_.Take(input.pointers);
}

}  // namespace hexpeg::platform
