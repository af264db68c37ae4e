// The tutorial overlay's own interface sprites.
#pragma once

#include <string>

#include "assets/art/ArtSprite.h"

namespace hexpeg {

class TutorialArt {
public:
    /// The orange round button with its arrow drawn in, so the whole control fades as one image.
    static ArtSprite ArrowButton(const std::string& name, bool right);
    /// A rounded frame with a clear middle (9-sliced): the window onto a page's demonstration.
    static ArtSprite Frame(const std::string& name);
    /// A small white disc (tinted): the page marks.
    static ArtSprite Dot(const std::string& name);
};

}  // namespace hexpeg
