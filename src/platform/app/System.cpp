/*
 * Forwards device requests to the current Application, looked up anew on every call, and answers
 * with fixed defaults when there is none. Only the version string and the executable's folder do
 * without an Application. A setting made while no Application exists is dropped, not remembered
 * for later.
 */
#include "platform/app/System.h"

#include <SDL.h>

#include "platform/app/Application.h"

#ifndef HEXPEG_VERSION_STRING
#define HEXPEG_VERSION_STRING "0.0.0"
#endif

namespace hexpeg::platform {

namespace {
// Gives openedUrls something to refer to when no Application runs; static, because a reference to
// a local would dangle.
std::vector<std::string>& NoApp() {
    static std::vector<std::string> none;
    return none;
}
}  // namespace

std::string System::VersionString() {
    return HEXPEG_VERSION_STRING;
}

std::string System::ExecutableDirectory() {
    // Needs no SDL_Init, and holds for the process's life.
    static const std::string directory = [] {
        char* path = SDL_GetBasePath();
        // SDL_GetBasePath may return null, which a std::string must not be built from. The buffer
        // is the caller's to free once copied.
        std::string found = path ? path : "";
        SDL_free(path);
        return found;
    }();
    return directory;
}

bool System::OpenURL(const std::string& url) {
    Application* app = Application::Current();
    if (!app) return false;
    // Recorded before the headless check, so a headless run lists the address even though it
    // returns false.
    app->openedUrls().push_back(url);
    if (app->headless()) return false;  // no browser to hand it to; recorded for tests
    return SDL_OpenURL(url.c_str()) == 0;
}

void System::Quit() {
    if (Application* app = Application::Current()) app->Quit();
}

void System::SetCloseGuard(bool on) {
    if (Application* app = Application::Current()) app->SetCloseGuard(on);
}

bool System::closeGuard() {
    Application* app = Application::Current();
    return app && app->closeGuard();
}

void System::SetScreenAwake(bool awake) {
    if (Application* app = Application::Current()) app->SetScreenAwake(awake);
}

bool System::screenAwake() {
    Application* app = Application::Current();
    return app && app->screenAwake();
}

Vec2 System::ScreenSize() {
    return {static_cast<float>(screenWidth()), static_cast<float>(screenHeight())};
}

int System::screenWidth() {
    Application* app = Application::Current();
    // Falls back to 540, as screenHeight does to 960, so ScreenSize gives {540, 960} without an
    // Application.
    return app ? app->screenWidth() : 540;
}

int System::screenHeight() {
    Application* app = Application::Current();
    return app ? app->screenHeight() : 960;
}

void System::SetTargetFrameRate(int fps) {
    if (Application* app = Application::Current()) app->SetTargetFrameRate(fps);
}

int System::targetFrameRate() {
    Application* app = Application::Current();
    return app ? app->targetFrameRate() : 60;
}

const std::vector<std::string>& System::openedUrls() {
    Application* app = Application::Current();
    return app ? app->openedUrls() : NoApp();
}

}  // namespace hexpeg::platform
