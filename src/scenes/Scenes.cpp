#include "scenes/Scenes.h"

#include "assets/GameSounds.h"
#include "platform/core/SceneManager.h"
#include "platform/tournament/LobbyView.h"
#include "scenes/GalleryScene.h"
#include "scenes/HomeScene.h"
#include "scenes/LobbyContent.h"
#include "scenes/MainScene.h"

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
