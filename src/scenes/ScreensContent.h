// The match scene's screens: the pre-match and pause panels, and the UI pieces the screens share
// with Home.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/TextLayout.h"

namespace hexpeg {

namespace platform {
class Button;
class CanvasGroup;
class Entity;
class Image;
class RectTransform;
class Scene;
class Text;
}  // namespace platform

class GameManager;

/// The pause panel over the match, wired into the match controller (its results manager must
/// already be set: end match opens it).
void BuildPauseScreen(platform::Scene& scene, GameManager& game);

/// The panel that announces the match (its length and its balls) before the set-up; only its
/// start button starts the set-up.
void BuildPreMatchScreen(platform::Scene& scene, GameManager& game);

/// Shared looks of the game's own screens.
namespace screens {

constexpr uint32_t kInk = 0x1C2B5A;     ///< dark text on light panels
constexpr uint32_t kAccent = 0xFF9420;  ///< orange highlights

/// A child element at `at` (canvas units from the parent's centre) of `size`.
platform::RectTransform& Element(platform::Entity& parent, const std::string& name,
                                 platform::Vec2 at, platform::Vec2 size);
/// A sprite image filling a new element.
platform::Image& Picture(platform::Entity& parent, const std::string& name, const std::string& art,
                         platform::Vec2 at, platform::Vec2 size);
/// A label; white with a soft shadow unless recoloured.
platform::Text& Label(platform::Entity& parent, const std::string& name, const std::string& text,
                      platform::Vec2 at, platform::Vec2 size, float fontSize, bool bold = true,
                      platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter);
/// A wide button with a caption; green unless `white`.
platform::Button& WideButton(platform::Entity& parent, const std::string& name,
                             const std::string& caption, platform::Vec2 at, platform::Vec2 size,
                             bool white = false);
/// A round orange button with a white icon; the icon image is returned through `icon`.
platform::Button& RoundButton(platform::Entity& parent, const std::string& name,
                              const std::string& iconArt, platform::Vec2 at, float size,
                              platform::Image** icon = nullptr);
/// An element with its own group, hidden until its screen pops it in.
platform::CanvasGroup& PopGroup(platform::Entity& element);

}  // namespace screens

}  // namespace hexpeg
