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
class SceneValues;

/// The tile template of the match's field: a faint "hex_1" sprite drawn below the pegs and a
/// static hexagon trigger (no body: one fixture of the world's shared static body).
platform::PrefabRef MakeHexTemplate();

/// The match's field of MakeHexTemplate tiles, its grid as the values give it.
void ApplyHexFieldSceneValues(HexManager& manager, const SceneValues& values);

/// The barrel's colliders on `barrel`, drawn to its shape (board/BarrelGeometry.h): the catch
/// trigger in the opening, and a child "Rim" on the barrel's layer with the walls and the
/// bottom. Returns the rim.
platform::Entity& AddBarrelColliders(platform::Entity& barrel);

/// The whole barrel at `at`: sprite, kinematic body, catch trigger, "Bucket" rim, splash,
/// x2 sign and its looping path (which then drives its x and y).
platform::Entity& BuildBarrel(platform::Scene& scene, platform::Vec3 at);

}  // namespace hexpeg
