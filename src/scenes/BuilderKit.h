// The builder kit: elements, sprites, labels and buttons, the way every scene builds them.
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
class SpriteRenderer;
class Text;
}  // namespace platform

/// The pieces every scene builder puts together.
namespace kit {

/// The screens' colours.
constexpr uint32_t kInk = 0x1C2B5A;     ///< dark text on light panels
constexpr uint32_t kAccent = 0xFF9420;  ///< orange highlights

/// A child element at `at` (canvas units from the parent's centre) of `size`.
platform::RectTransform& Element(platform::Entity& parent, const std::string& name,
                                 platform::Vec2 at, platform::Vec2 size);
/// A child element whose anchors sit at `anchor` of the parent and whose `pivot` is `at` from
/// there.
platform::RectTransform& Element(platform::Entity& parent, const std::string& name,
                                 platform::Vec2 anchor, platform::Vec2 at, platform::Vec2 size,
                                 platform::Vec2 pivot = {0.5f, 0.5f});
/// A world sprite of the generated art `art`, at `at` in its parent (the scene's root when
/// none), drawn at `order`.
platform::SpriteRenderer& Sprite(platform::Scene& scene, platform::Entity* parent,
                                 const std::string& name, const std::string& art, platform::Vec3 at,
                                 int order);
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

}  // namespace kit

}  // namespace hexpeg
