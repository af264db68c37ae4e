// Decorative scenery of the match background.
#pragma once

#include <string>

#include "assets/art/ArtSprite.h"

namespace hexpeg {

class PresentationArt {
public:
    /// A soft shaft of light falling from the top: white, brightest at its top and along its
    /// middle, gone at its foot and edges. Tinted and faded by the scene.
    static ArtSprite LightRay(const std::string& name);
};

}  // namespace hexpeg
