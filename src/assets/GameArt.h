// GameArt: the generated sprites as engine sprites, made on first use and shared.
#pragma once

#include <string>

#include "platform/render/Sprite.h"

namespace hexpeg {

struct ArtSprite;

class GameArt {
public:
    /// The sprite of that generated-art name (see GeneratedArt::Names()); a small magenta
    /// square for an unknown name, so a typo shows instead of crashing.
    static platform::SpritePtr Get(const std::string& name);
    /// Builds every sprite now (start-up), on the art's worker threads.
    static void Preload();
    /// An engine sprite over a generated image (tiling sprites repeat; 9-slice borders kept).
    static platform::SpritePtr ToSprite(const ArtSprite& art);
};

}  // namespace hexpeg
