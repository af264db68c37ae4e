// The figures and props: ball, ghost ball, cannon, barrel and its sign, octopus, star, and
// the particles.
#pragma once

#include <string>
#include <vector>

#include "assets/art/ArtSprite.h"

namespace hexpeg {

// Where things are on the prop sprites, in world units from each sprite's pivot, for the
// scenes that put colliders and children on them (the barrel's own shape is the board's).
inline constexpr float kCannonMuzzleY = -1.0f;  ///< mouth of the cannon below its pivot
inline constexpr float kCannonMuzzleHalfWidth = 0.25f;
inline constexpr float kCannonHubRadius = 0.1f;   ///< the axle drawn at the pivot
inline constexpr float kStarRadius = 0.16f;       ///< tip radius of the star figure
inline constexpr float kOctoSplashRadius = 0.8f;  ///< reach of the octopus ink burst

/// Draws the figures and props.
class PropArt {
public:
    static ArtSprite Ball(const std::string& name);       ///< the shiny match ball
    static ArtSprite GhostBall(const std::string& name);  ///< translucent ring, tintable
    /// The cannon, pointing down, pivot at the hub; `special` is the power-up look.
    static ArtSprite Cannon(const std::string& name, bool special);
    static ArtSprite CannonMuzzle(const std::string& name);  ///< the mouth ring alone
    static ArtSprite Barrel(const std::string& name);        ///< the bucket, from the side
    /// The splash rising from the barrel; pivot at its foot.
    static ArtSprite BarrelSplash(const std::string& name);
    static ArtSprite SignX2(const std::string& name);       ///< the double-points badge
    static ArtSprite Octo(const std::string& name);         ///< octopus sitting on a peg
    static ArtSprite OctoSmashed(const std::string& name);  ///< the octopus once hit
    static ArtSprite OctoSplash(const std::string& name);   ///< ink burst when counted
    static ArtSprite Star(const std::string& name);         ///< the power-up star
    static ArtSprite Droplet(const std::string& name);      ///< splash particle, tintable
    static ArtSprite MuzzleFlash(const std::string& name);  ///< cannon fire particle
    static ArtSprite Sparkle(const std::string& name);      ///< twinkle particle, tintable
    /// A dot for the dashed aim line; repeats along x.
    static ArtSprite AimDash(const std::string& name);
    /// A soft strip for trails; repeats along x, fades across.
    static ArtSprite Trail(const std::string& name);
};

}  // namespace hexpeg
