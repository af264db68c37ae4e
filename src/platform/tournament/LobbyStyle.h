// LobbyStyle: the art and words the game hands the platform's screens, so they look its own.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace hexpeg::platform {

/// Every sprite may be null: the platform then draws its own plain rounded card. Set before
/// the platform's screens are first shown (LobbyView::SetStyle).
struct LobbyStyle {
    SpritePtr card;         ///< 9-sliced panel behind each section (light)
    SpritePtr row;          ///< 9-sliced strip behind a list row, tinted
    SpritePtr button;       ///< 9-sliced pill for PLAY and CONTINUE, drawn as it is
    SpritePtr plainButton;  ///< 9-sliced greys for BACK, tinted with `backButton`
    SpritePtr logo;         ///< over the tournament's name
    SpritePtr vignette;     ///< stretched over the backdrop
    SpritePtr clockIcon;    ///< beside the match length
    SpritePtr ballIcon;     ///< beside the ball count

    Color backdrop = Color::FromHex(0x16235C);  ///< opaque: nothing shows through
    Color title = Color::FromHex(0xFFD447);
    Color titleOutline = Color::FromHex(0x1A1640);
    Color onBackdrop = Color::FromHex(0xF4F7FF);  ///< words straight on the backdrop
    Color ink = Color::FromHex(0x1A1640);         ///< words on a card
    Color accepted = Color::FromHex(0x25A55A);
    Color pending = Color::FromHex(0xE69A12);
    Color refused = Color::FromHex(0xD8432B);
    Color faded = Color::FromHex(0x7C7A99);  ///< aborted and abandoned
    Color highlight = Color::FromHex(0xFFE9A6);
    Color backButton = Color::FromHex(0x3A3F7A);

    /// Whether the lobby music is heard, asked every frame (the game's music switch); none: always.
    std::function<bool()> musicOn;

    int matchSeconds = 180;  ///< the tournament's rules, as its matches play them
    int balls = 7;
};

}  // namespace hexpeg::platform
