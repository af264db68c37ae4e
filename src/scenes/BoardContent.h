// The board's prefabs: the hex field and its tile, and the barrel.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Prefab.h"

namespace hexpeg {

namespace platform {
class Entity;
class Scene;
}  // namespace platform

class HexManager;

/// The tile template of the match's field: a faint "hex_1" sprite drawn below the pegs and a
/// static hexagon trigger (no body: one fixture of the world's shared static body).
platform::PrefabRef MakeHexTemplate();

/// The match's field: a grid about the board's size (6.75 wide, rows from y 3.75 to −5.25)
/// of MakeHexTemplate tiles, fading over 3 rows.
void ApplyHexFieldSceneValues(HexManager& manager);

/// The whole barrel at `at`: sprite, kinematic body, catch trigger, "Bucket" rim, splash,
/// x2 sign and its looping path (which then drives its x and y).
platform::Entity& BuildBarrel(platform::Scene& scene, platform::Vec3 at);

}  // namespace hexpeg
