#include "scenes/LobbyContent.h"

#include "assets/GameArt.h"
#include "platform/app/Settings.h"
#include "scenes/SceneValues.h"

namespace hexpeg {

using namespace platform;

LobbyStyle BuildLobbyStyle() {
    LobbyStyle style;
    style.card = GameArt::Get("ui_panel");
    style.row = GameArt::Get("ui_button_white");
    style.button = GameArt::Get("ui_button");
    style.plainButton = GameArt::Get("ui_button_white");
    style.logo = GameArt::Get("logo");
    style.vignette = GameArt::Get("ui_vignette");
    style.clockIcon = GameArt::Get("icon_timer");
    style.ballIcon = GameArt::Get("ball");
    style.musicOn = [] {
        return !(Settings::HasKey("MusicOn") && Settings::GetInt("MusicOn") != 1);
    };
    ReadMatchRules(style);
    return style;
}

void ReadMatchRules(LobbyStyle& style) {
    // The match's own rules, read quietly: a bad values file is the match's to report, once,
    // when it loads; the lobby keeps the default rules meanwhile.
    const SceneValues values("main", /*quiet=*/true);
    if (values.error().empty()) {
        style.matchSeconds = values.Int("GameManager", "matchTime");
        style.balls = values.Int("GameManager", "ballAmount");
    }
}

}  // namespace hexpeg
