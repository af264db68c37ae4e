// Application: owns the engine and runs its frames, in a window or headless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputDriver.h"

struct SDL_Window;

namespace hexpeg::platform {

class Renderer;
class WindowInput;

struct ApplicationOptions {
    /// No window and no sound device; a virtual clock of exactly 1/60 s a frame.
    bool headless = false;
    int width = 540;  // window or offscreen size, pixels
    int height = 960;
    /// The settings file; empty: "settings.json" under SDL's pref path; ":memory:" keeps none.
    std::string settingsPath;
    /// When set, a PNG of the frame every `screenshotEvery` seconds of game time goes here.
    std::string screenshotDir;
    double screenshotEvery = 1.0;
    /// Stop after this many frames (0: run until Quit).
    uint64_t maxFrames = 0;
    /// Headless only: draw no frame at all, not even for screenshots (fast tests).
    bool noRender = false;
    /// No sound device and no mixing: sounds are recorded as played, and their samples are
    /// never made (a replay check).
    bool noAudio = false;
    std::string title = "Hexpeg";
};

/// One at a time. Tests make a headless one and step it frame by frame with RunFrames.
class Application {
public:
    explicit Application(ApplicationOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application, or nullptr.
    static Application* Current();

    Engine& engine() { return *engine_; }
    const ApplicationOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }

    /// Runs frames until Quit (or maxFrames); returns the exit code.
    int Run();
    /// Runs n frames of the headless clock (1/60 s each).
    void RunFrames(uint64_t n);
    /// Runs one frame whose real duration was `realDelta` seconds.
    void RunFrame(double realDelta);
    static constexpr double kHeadlessDelta = 1.0 / 60.0;

    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    /// While on, a close request (the window's close button, a quit from the system,
    /// SIGTERM/SIGINT) does not quit but reaches the game as AppEvent::CloseRequested.
    void SetCloseGuard(bool on) { closeGuard_ = on; }
    bool closeGuard() const { return closeGuard_; }
    /// Whether the window is hidden or minimised (or the app is in the background): no
    /// frames run then, and the time spent so is no frame's time.
    bool hidden() const;
    void SetExitCode(int code) { exitCode_ = code; }

    /// Where this frame's touches and keys come from (the window's devices by default; nothing
    /// headless). The window's app events and resizes still arrive. Not owned; nullptr
    /// restores the default.
    void SetInputDriver(InputDriver* driver) { inputDriver_ = driver; }
    /// With a driver set, the window's own touches join the driver's instead of giving way
    /// (a player's clicks beside the autoplay bot's, which must use other finger ids).
    void SetWindowTouchesJoin(bool join) { windowTouchesJoin_ = join; }
    /// Writes the current frame as PNG (renders one now when headless); false on failure.
    bool SaveScreenshot(const std::string& path);
    /// Renders this frame even when headless (for tests that read pixels).
    void RequestRender() { renderRequested_ = true; }
    Renderer* renderer() { return renderer_.get(); }
    /// The screen in pixels, as the window last reported it (the engine's Screen).
    int screenWidth() const;
    int screenHeight() const;
    bool screenAwake() const { return screenAwake_; }
    /// Asks the window for a size in pixels (a watched replay follows the recorded window);
    /// nothing without a window. The game sees it once the window reports it.
    void ResizeWindow(int width, int height);
    void SetScreenAwake(bool awake);
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }
    std::vector<std::string>& openedUrls() { return openedUrls_; }
    /// Called once per frame just after input, before Start (the autoplay bot, replays).
    void SetFrameHook(std::function<void(uint64_t frame)> hook) { frameHook_ = std::move(hook); }
    /// Sees (and may rewrite) each frame's input right after it is read, before the engine
    /// does, with the frame's real delta: replays record and play back here.
    using InputFilter = std::function<void(uint64_t frame, double realDelta, FrameInput& input)>;
    void SetInputFilter(InputFilter filter) { inputFilter_ = std::move(filter); }
    const InputFilter& inputFilter() const { return inputFilter_; }
    /// Where Run takes each frame's real delta from instead of the clock (1/60 s headless):
    /// replays, and simulated window timing. Given the number of the frame about to run.
    /// In the window, Run then paces frames to those deltas.
    void SetFrameDeltaSource(std::function<double(uint64_t frame)> source) {
        deltaSource_ = std::move(source);
    }

private:
    void WaitWhileHidden();
    void MaybeScreenshot();

    ApplicationOptions options_;
    std::unique_ptr<Engine> engine_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<WindowInput> windowInput_;
    InputDriver* inputDriver_ = nullptr;
    std::function<void(uint64_t)> frameHook_;
    InputFilter inputFilter_;
    std::function<double(uint64_t)> deltaSource_;
    bool quit_ = false;
    bool closeGuard_ = false;
    bool windowTouchesJoin_ = false;
    int exitCode_ = 0;
    bool renderRequested_ = false;
    bool sdlVideo_ = false;
    bool screenAwake_ = false;
    int targetFrameRate_ = 60;
    double nextScreenshotAt_ = 0.0;
    int screenshotIndex_ = 0;
    std::vector<std::string> openedUrls_;
    FrameInput frameInput_;  // reused: a steady frame allocates nothing
    FrameInput driverInput_;
};

}  // namespace hexpeg::platform
