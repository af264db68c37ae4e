// A headless application for tests: no window, no sound, no frames drawn, settings in memory.
#pragma once

#include <memory>

#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace hexpeg::test {

inline platform::ApplicationOptions HeadlessOptions(bool render = false) {
    platform::ApplicationOptions o;
    o.headless = true;
    o.noRender = !render;
    o.settingsPath = ":memory:";
    return o;
}

/// Owns a headless Application; step it with app().RunFrames(n).
class TestApp {
public:
    explicit TestApp(platform::ApplicationOptions options = HeadlessOptions()) {
        platform::Log::SetEcho(false);
        app_ = std::make_unique<platform::Application>(options);
    }
    platform::Application& app() { return *app_; }
    void Frames(uint64_t n) { app_->RunFrames(n); }

private:
    std::unique_ptr<platform::Application> app_;
};

}  // namespace hexpeg::test
