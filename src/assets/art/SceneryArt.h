// The board's scenery: hex tiles, water, background patterns and the home screen's sky.
#pragma once

#include <string>

#include "assets/art/ArtSprite.h"

namespace hexpeg {

/// Draws the scenery. Hex tiles, water and patterns are white and greys: the colour scheme
/// tints them at run time.
class SceneryArt {
public:
    /// A hex tile at lit level 0 (unlit) to 5; brighter and fuller with each level.
    static ArtSprite Hex(const std::string& name, int level);
    static ArtSprite Water(const std::string& name);          ///< water body, tiles in x
    static ArtSprite WaterLine(const std::string& name);      ///< wavy crest, tiles in x
    static ArtSprite WaterGradient(const std::string& name);  ///< alpha ramp, tiles in x
    static ArtSprite PatternLight(const std::string& name);   ///< broad stripes, tiles both ways
    static ArtSprite PatternDark(const std::string& name);    ///< dots, tiles both ways
    static ArtSprite Sky(const std::string& name);            ///< clouds on blue, tiles in x
};

}  // namespace hexpeg
