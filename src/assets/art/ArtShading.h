// Shared lighting for the generated art: one light from the top left, soft "pillow" relief
// from a shape's distance field, and the glossy, chrome and wood looks built on it.
#pragma once

#include "assets/art/ArtCanvas.h"

namespace hexpeg {

/// A direction or a colour triple.
struct ArtVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

/// Surface looks shared by the pegs, figures and props.
class ArtShading {
public:
    /// The light: from the top left, in front (unit length).
    static ArtVec3 Light();

    /// The normal of a rounded relief whose height rises over `depth` user units inward from
    /// the edge, as a sphere's does (a disc of radius depth becomes a hemisphere).
    static ArtVec3 PillowNormal(const ArtFragment& f, float depth);

    /// A plastic, jelly-like look: ambient and diffuse light on `base`, a darker rim,
    /// a warm bounce at the bottom and a sharp white specular spot.
    static ArtColor Glossy(const ArtFragment& f, float depth, const ArtColor& base,
                           const ArtColor& rim, float shininess = 60.0f, float specular = 0.9f);

    /// Polished metal: a studio reflected in the relief, tinted by `tint`.
    static ArtColor Chrome(const ArtFragment& f, float depth, const ArtColor& tint);

    /// The gloss of a shiny body: a crescent of white inside its top-left edge, fading inward.
    /// (dx, dy) is how far the body's copy that carves the crescent is moved, in depths.
    static void Gloss(ArtCanvas& canvas, const ArtShape& body, float depth, float alpha,
                      float dx = 0.28f, float dy = -0.5f);
    /// A soft drop shadow below and right of a body, in its world units.
    static void DropShadow(ArtCanvas& canvas, const ArtShape& body, float alpha, float dx = 0.018f,
                           float dy = -0.03f, float blur = 0.028f);

    /// Adds light: `amount` of white (or any colour) over `c`, alpha kept.
    static ArtColor Lighten(const ArtColor& c, const ArtColor& light, float amount);
};

}  // namespace hexpeg
