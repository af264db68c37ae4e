// Every sprite of the game, drawn by code at start-up and looked up by name.
#pragma once

#include <string>
#include <vector>

#include "assets/art/ArtSprite.h"

namespace hexpeg {

/// The catalogue of generated sprites. Drawing is deterministic: the same build gives the same
/// pixels every run.
class GeneratedArt {
public:
    /// Pixels per world unit of the world sprites (at 1080 × 1920 the camera shows 12 units).
    static constexpr float kPixelsPerUnit = 160.0f;

    /// Draws every sprite, in the order of Names().
    static std::vector<ArtSprite> BuildAll();
    /// Draws one sprite; an unknown name gives a sprite with that name and an empty image.
    static ArtSprite Build(const std::string& name);
    /// Build's sprite with its size, pivot, density, tiling and borders but transparent
    /// pixels: what a run that never draws needs, at a small part of the cost.
    static ArtSprite Measure(const std::string& name);
    /// Every sprite name, in a fixed order.
    static const std::vector<std::string>& Names();
};

}  // namespace hexpeg
