// Read this first: how one frame runs. RunFrame below is the only place the order lives.
//
//   1. Input: poll the window's devices and its events (or take the scripted/bot input of
//      this frame). A resize takes effect on the Screen; a close request quits unless the
//      close guard is on, when it reaches the game as AppEvent::CloseRequested instead.
//   2. UI clicks: buttons take this frame's touches (press, click, drop) against the screen
//      as last drawn, before anything of the frame changes it.
//   3. Deliveries: analytics answers and the tournament platform's notifications queued on
//      earlier frames arrive; then the frame hook (the autoplay bot, replays) runs.
//   4. Start for components not yet started.
//   5. Fixed steps: while the scaled-time accumulator holds a fixed step (0.02 s by default):
//      every FixedUpdate, then, in automatic simulation mode, each loaded scene's physics
//      world steps once. In script mode only explicit PhysicsWorld::Step calls advance a world.
//   6. Update of every active, enabled component (creation order).
//   7. Routines whose wait (a frame, scaled or real seconds) is over resume (start order).
//   8. Tweens advance: scaled ones by scaled time, unscaled ones by real time.
//   9. Render: world sprites by sorting order then depth, then the UI canvas in hierarchy
//      order. Headless, only frames that are saved (or asked for) are drawn.
//  10. End of frame: routines waiting for it resume.
//  11. Destroyed entities go; finished scene loads take effect; the frame's sound is mixed.
//
// deltaTime = real delta × timeScale, with the real delta capped at 1/3 s; headless the real
// delta is exactly 1/60 s. Time scale 0 freezes scaled waits, scaled tweens and fixed steps.
#include "platform/app/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/app/Analytics.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/haptics/HapticsSystem.h"
#include "platform/input/WindowInput.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/time/Scheduler.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UIInput.h"

namespace hexpeg::platform {

namespace {
Application* gApp = nullptr;

std::string DefaultSettingsPath() {
    char* pref = SDL_GetPrefPath("Hexpeg", "Hexpeg");
    if (!pref) return "settings.json";
    std::string path = std::string(pref) + "settings.json";
    SDL_free(pref);
    return path;
}
}  // namespace

Application::Application(ApplicationOptions options)
    : options_(std::move(options)), engine_(std::make_unique<Engine>()) {
    assert(!gApp && "only one Application at a time");
    gApp = this;

    Screen& screen = Screen::Current();
    screen = {options_.width, options_.height};
    if (options_.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (!options_.noRender)
            renderer_ = Renderer::CreateHeadless(options_.width, options_.height);
    } else {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("No window: ") + SDL_GetError() + "; running headless.");
            options_.headless = true;
            renderer_ = Renderer::CreateHeadless(options_.width, options_.height);
        } else {
            sdlVideo_ = true;
            window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, options_.width, options_.height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (window_) renderer_ = Renderer::CreateForWindow(window_);
            if (!window_ || !renderer_) {
                Log::Error(std::string("No window: ") + SDL_GetError() + "; running headless.");
                options_.headless = true;
                renderer_ = Renderer::CreateHeadless(options_.width, options_.height);
            } else {
                windowInput_ = std::make_unique<WindowInput>(window_, *renderer_);
                screen = {renderer_->width(), renderer_->height()};
            }
        }
    }

    std::string settings =
        options_.settingsPath.empty() ? DefaultSettingsPath() : options_.settingsPath;
    if (settings == ":memory:") settings.clear();
    Settings::Store().Open(settings);
    // Only a window run has devices worth looking for: headless sound is mixed into memory,
    // headless pulses are just recorded.
    AudioSystem::Current().SetTryDevice(!options_.headless);
    AudioSystem::Current().SetSilent(options_.noAudio);
    HapticsSystem::Current().SetTryDevice(!options_.headless);
    if (!options_.screenshotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.screenshotDir, ec);
    }
}

Application::~Application() {
    // Scenes and services go before the devices they draw and sound on.
    engine_.reset();
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    gApp = nullptr;
}

Application* Application::Current() {
    return gApp;
}

bool Application::hidden() const {
    return windowInput_ && windowInput_->hidden();
}

int Application::screenWidth() const {
    return Screen::Current().width;
}

int Application::screenHeight() const {
    return Screen::Current().height;
}

void Application::ResizeWindow(int width, int height) {
    if (window_ && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

void Application::SetScreenAwake(bool awake) {
    screenAwake_ = awake;
    if (sdlVideo_) awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
}

void Application::RunFrame(double realDelta) {
    Clock& clock = engine_->clock();
    clock.BeginFrame(realDelta);
    engine_->inFrame = true;

    // 1. Input.
    FrameInput& input = frameInput_;
    input.Clear();
    if (windowInput_) windowInput_->Poll(clock.frameCount, input);
    if (inputDriver_) {
        // The driver's touches and keys stand for the devices'; the window's own events stay.
        driverInput_.Clear();
        inputDriver_->Poll(clock.frameCount, driverInput_);
        if (windowTouchesJoin_)
            input.pointers.insert(input.pointers.end(), driverInput_.pointers.begin(),
                                  driverInput_.pointers.end());
        else
            input.pointers.swap(driverInput_.pointers);
        input.keys.insert(input.keys.end(), driverInput_.keys.begin(), driverInput_.keys.end());
        input.appEvents.insert(input.appEvents.end(), driverInput_.appEvents.begin(),
                               driverInput_.appEvents.end());
        if (driverInput_.resize) input.resize = driverInput_.resize;
    }
    if (inputFilter_) inputFilter_(clock.frameCount, realDelta, input);
    if (input.resize && input.resize->width > 0 && input.resize->height > 0)
        Screen::Current() = {input.resize->width, input.resize->height};
    if (!closeGuard_ && std::erase(input.appEvents, AppEvent::CloseRequested) > 0) quit_ = true;
    Input::S().BeginFrame(input.pointers, input.keys, input.appEvents);

    // 2. UI clicks.
    UIInput::ProcessFrame();

    // 3. Deliveries.
    AnalyticsService::Current().Pump(clock.frameCount);
    TournamentPlatform::Pump();  // the platform's notifications arrive on the main thread here
    if (frameHook_) frameHook_(clock.frameCount);

    // 4. Start.
    engine_->lifecycle().RunStarts();

    // 5. Fixed steps.
    const double fixed = clock.fixedDeltaTime;
    while (clock.fixedAccumulator + 1e-9 >= fixed) {
        clock.fixedAccumulator -= fixed;
        clock.inFixedStep = true;
        engine_->lifecycle().RunFixedUpdates();
        if (Physics2D::autoSimulation())
            for (Scene* scene : SceneManager::LoadedScenes())
                scene->physics().Step(static_cast<float>(fixed));
        clock.inFixedStep = false;
    }

    // 6. Update.
    engine_->lifecycle().RunUpdates();

    // 7. Routines.
    Scheduler& scheduler = Scheduler::Current();
    scheduler.ResumeWaiting();

    // 8. Tweens.
    TweenManager::Current().Update(clock.deltaTime, clock.unscaledDeltaTime);

    // 9. Render.
    const bool screenshotDue =
        !options_.screenshotDir.empty() && clock.unscaledTime + 1e-9 >= nextScreenshotAt_;
    if (renderer_ && (!options_.headless || screenshotDue || renderRequested_)) {
        renderer_->RenderFrame();
        if (screenshotDue) MaybeScreenshot();
        renderer_->Present();
    }
    renderRequested_ = false;

    // 10. End of frame.
    scheduler.ResumeEndOfFrame();

    // 11. Destruction and scene loads.
    engine_->EndFrame();
    AudioSystem::Current().Update(clock.unscaledDeltaTime);
    engine_->inFrame = false;

    if (options_.maxFrames && clock.frameCount >= options_.maxFrames) quit_ = true;
}

void Application::MaybeScreenshot() {
    char name[64];
    std::snprintf(name, sizeof name, "frame-%05d.png", screenshotIndex_++);
    renderer_->SaveScreenshot((std::filesystem::path(options_.screenshotDir) / name).string());
    nextScreenshotAt_ += std::max(options_.screenshotEvery, 1.0 / 60.0);
}

bool Application::SaveScreenshot(const std::string& path) {
    if (!renderer_) {
        Log::Warning("Screenshot not written to " + path + ": nothing is rendered in this run.");
        return false;
    }
    if (options_.headless) renderer_->RenderFrame();
    return renderer_->SaveScreenshot(path);
}

void Application::RunFrames(uint64_t n) {
    for (uint64_t i = 0; i < n && !quit_; ++i)
        RunFrame(kHeadlessDelta);
}

int Application::Run() {
    if (options_.headless) {
        while (!quit_)
            RunFrame(deltaSource_ ? deltaSource_(engine_->clock().frameCount + 1) : kHeadlessDelta);
        return exitCode_;
    }
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // HEXPEG_FRAME_TIMES=FILE: when the first frame was done (Unix seconds), then each frame's
    // number, milliseconds and the platform's screen, for measuring a window's stalls from
    // outside.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameTimes(nullptr, std::fclose);
    if (const char* path = std::getenv("HEXPEG_FRAME_TIMES"))
        frameTimes.reset(std::fopen(path, "w"));
    while (!quit_) {
        bool resumed = false;
        if (hidden() && !deltaSource_) {
            WaitWhileHidden();
            resumed = true;
        }
        const uint64_t now = SDL_GetPerformanceCounter();
        // Time spent hidden is no frame's: the frame after it runs as one ordinary frame.
        // In whole microseconds: finer than any frame needs, and a replay packs them tighter.
        const double measured =
            resumed ? 1.0 / targetFrameRate_
                    : std::round(static_cast<double>(now - last) * 1e6 / freq) / 1e6;
        last = now;
        const double delta =
            deltaSource_ ? deltaSource_(engine_->clock().frameCount + 1) : measured;
        RunFrame(delta);
        // Vsync paces the loop; without it, sleep off what is left of the frame.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        if (frameTimes) {
            if (engine_->clock().frameCount == 1)
                std::fprintf(frameTimes.get(), "first-frame-done %.6f\n",
                             std::chrono::duration<double>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count());
            std::fprintf(frameTimes.get(), "%llu %.3f %d\n",
                         static_cast<unsigned long long>(engine_->clock().frameCount),
                         spent * 1000.0, static_cast<int>(TournamentPlatform::screen()));
        }
        if (deltaSource_) {
            // Played back at the speed it was recorded.
            if (spent < delta) SDL_Delay(static_cast<uint32_t>((delta - spent) * 1000.0));
            continue;
        }
        const double budget = 1.0 / targetFrameRate_;
        if (spent < budget * 0.5) SDL_Delay(static_cast<uint32_t>((budget - spent) * 1000.0 * 0.9));
    }
    return exitCode_;
}

void Application::WaitWhileHidden() {
    // Nothing to draw and nobody to play: sleep until the window has news (shown again,
    // closed), then run a frame to read it.
    while (!quit_ && SDL_WaitEventTimeout(nullptr, 250) == 0) {
    }
}

}  // namespace hexpeg::platform
