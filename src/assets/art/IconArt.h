// White-on-transparent icons for the UI, 128 × 128 pixels, tinted at run time.
#pragma once

#include <string>

#include "assets/art/ArtSprite.h"

namespace hexpeg {

/// Draws the icons. Each fits a 128-pixel square with its visual centre in the middle.
class IconArt {
public:
    static ArtSprite Pause(const std::string& name);  ///< two bars
    static ArtSprite Play(const std::string& name);   ///< a round-cornered triangle
    static ArtSprite Sound(const std::string& name);  ///< a speaker with two waves
    /// The slash laid over the sound or music icon when it is switched off.
    static ArtSprite OffMark(const std::string& name);
    static ArtSprite Music(const std::string& name);      ///< two beamed notes
    static ArtSprite Vibration(const std::string& name);  ///< a phone between shake marks
    static ArtSprite FineAim(const std::string& name);    ///< cross hairs
    static ArtSprite Warning(const std::string& name);    ///< a triangle with "!"
    static ArtSprite Contrast(const std::string& name);   ///< a disc half dark, half light
    static ArtSprite Settings(const std::string& name);   ///< a gear
    static ArtSprite Tutorial(const std::string& name);   ///< a question mark
    /// An arrow pointing left (`right` false) or right.
    static ArtSprite Arrow(const std::string& name, bool right);
    /// A hand pointing up with its index finger; white with a grey outline. The pivot is the
    /// fingertip, so the sprite can be placed where the touch goes.
    static ArtSprite Finger(const std::string& name);
    static ArtSprite Tap(const std::string& name);    ///< rings where a tap lands
    static ArtSprite Close(const std::string& name);  ///< an X
    static ArtSprite Home(const std::string& name);   ///< a house
    static ArtSprite Timer(const std::string& name);  ///< a stopwatch
};

}  // namespace hexpeg
