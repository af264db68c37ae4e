// The barrel's shape in world units from its pivot: its colliders are built on it and its
// sprite is drawn to it.
#pragma once

namespace hexpeg {

inline constexpr float kBarrelOpeningY = 0.36f;  ///< centre of the barrel's open top
inline constexpr float kBarrelOpeningHalfWidth = 0.5f;
inline constexpr float kBarrelHalfWidth = 0.58f;     ///< widest, at the belly
inline constexpr float kBarrelBottomY = -0.44f;      ///< lowest point of the barrel
inline constexpr float kBarrelRimThickness = 0.06f;  ///< wall seen at the open top

}  // namespace hexpeg
