// One generated sprite: its pixels and how it sits in the world.
#pragma once

#include <string>

#include "assets/art/ArtCanvas.h"
#include "platform/render/PixelImage.h"

namespace hexpeg {

/// A finished sprite. World sprites are drawn at `pixelsPerUnit` so that their size in world
/// units is width / pixelsPerUnit; UI sprites are meant for the 1080 × 1920 reference canvas,
/// one pixel per canvas unit.
struct ArtSprite {
    std::string name;
    platform::PixelImage image;
    float pivotX = 0.5f;           ///< the entity's origin, 0 = left edge, 1 = right edge
    float pivotY = 0.5f;           ///< the entity's origin, 0 = bottom edge, 1 = top edge (y up)
    float pixelsPerUnit = 160.0f;  ///< pixels per world unit
    bool tintable = false;         ///< drawn in white and greys for a colour tint at run time
    bool tileX = false;            ///< repeats seamlessly left to right
    bool tileY = false;            ///< repeats seamlessly top to bottom
    int sliceLeft = 0, sliceRight = 0, sliceTop = 0, sliceBottom = 0;  ///< 9-slice borders, px

    /// A transparent canvas for a drawing in world units centred on the world origin: it holds
    /// the box ±halfWidth × ±halfHeight plus `marginPx` on every side, in whole even pixels.
    static ArtCanvas WorldCanvas(float halfWidth, float halfHeight, float marginPx,
                                 float pixelsPerUnit = 160.0f);
    /// A transparent canvas holding the world box `box` plus `marginPx` on every side; the world
    /// origin (the pivot) may sit anywhere in it.
    static ArtCanvas WorldCanvasBox(const ArtBounds& box, float marginPx,
                                    float pixelsPerUnit = 160.0f);
    /// The sprite of a finished canvas; the pivot is the canvas's user origin.
    static ArtSprite FromCanvas(std::string name, const ArtCanvas& canvas, bool tintable = false);
};

}  // namespace hexpeg
