#include "content/Scenes.h"

#include "content/GalleryScene.h"
#include "content/GameSounds.h"
#include "content/HomeScene.h"
#include "content/LobbyContent.h"
#include "content/MainScene.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/LobbyView.h"

namespace hexpeg {

using namespace platform;

void RegisterScenes() {
    // The platform's screens play and show what the game hands them.
    GameSounds::RegisterPlatformClips();
    LobbyView::SetStyle(BuildLobbyStyle());
    RegisterHomeScene();
    RegisterMainScene();
    RegisterGalleryScene();
}

}  // namespace hexpeg
