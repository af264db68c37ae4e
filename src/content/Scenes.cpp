#include "content/Scenes.h"

#include "content/GalleryScene.h"
#include "content/HomeScene.h"
#include "platform/core/SceneManager.h"

namespace hexpeg {

using namespace platform;

void RegisterScenes() {
    RegisterHomeScene();
    RegisterGalleryScene();
}

}  // namespace hexpeg
