// Art of the game's own screens beyond the shared interface pieces.
#pragma once

#include <string>

#include "assets/art/ArtSprite.h"

namespace hexpeg {

class ScreensArt {
public:
    /// The splash mark, 512 × 512 for the reference canvas: a jelly hex badge holding a ball
    /// among six bright pegs.
    static ArtSprite SplashEmblem(const std::string& name);
};

}  // namespace hexpeg
