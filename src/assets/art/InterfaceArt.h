// The game's logo and the UI pieces: panels, buttons, progress ring and bar, vignette.
#pragma once

#include <string>

#include "assets/art/ArtSprite.h"

namespace hexpeg {

/// Draws the logo and the UI pieces, one pixel per reference-canvas unit (1080 × 1920).
/// Panels, buttons and bars carry 9-slice borders; "_white" variants are greys for tinting.
class InterfaceArt {
public:
    /// "HEXPEG" in bold rounded letters, the X on a hexagon.
    static ArtSprite Logo(const std::string& name);
    /// A rounded panel; `dark` is the translucent navy one for the HUD.
    static ArtSprite Panel(const std::string& name, bool dark);
    /// A glossy pill button with a raised lip; `white` draws it in greys.
    static ArtSprite Button(const std::string& name, bool white);
    /// A glossy round button; `white` draws it in greys.
    static ArtSprite RoundButton(const std::string& name, bool white);
    /// A white ring for radial fills.
    static ArtSprite ProgressRing(const std::string& name);
    /// A white rounded bar for horizontal fills (`back` = its darker inset track).
    static ArtSprite ProgressBar(const std::string& name, bool back);
    /// Black, transparent in the middle and darker toward the corners; stretch to the screen.
    static ArtSprite Vignette(const std::string& name);
    /// A small plain white square (fades, flashes, solid fills).
    static ArtSprite White(const std::string& name);
};

}  // namespace hexpeg
