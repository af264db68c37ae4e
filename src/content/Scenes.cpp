#include "content/Scenes.h"

#include "content/GalleryScene.h"
#include "content/HomeScene.h"
#include "content/MainScene.h"
#include "platform/core/SceneManager.h"

namespace hexpeg {

using namespace platform;

void RegisterScenes() {
    RegisterHomeScene();
    RegisterMainScene();
    RegisterGalleryScene();
}

}  // namespace hexpeg
