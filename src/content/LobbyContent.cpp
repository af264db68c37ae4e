/*
 * Fills the LobbyStyle that the lobby is drawn with: sprites come from GameArt by name, while the
 * backdrop colour, match length and ball count come from the "main" scene values.
 */
#include "content/LobbyContent.h"

#include "content/GameArt.h"
#include "content/SceneValues.h"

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
    const SceneValues values("main");
    // Each lookup passes the style's current value as its fallback, so a missing or malformed
    // entry leaves that default in place.
    style.backdrop = values.Colour("Camera", "backgroundColor", style.backdrop);
    style.matchSeconds = values.Int("GameManager", "matchTime", style.matchSeconds);
    style.balls = values.Int("GameManager", "ballAmount", style.balls);
    return style;
}

}  // namespace hexpeg
