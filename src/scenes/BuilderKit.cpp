/*
 * Builds interface elements and world sprites for the scene builders. The interface helpers stack:
 * Element places a rectangle, Picture and Label put an image or a text on one, and the two buttons
 * combine these under a Button. Each returns the component it made, so the caller can adjust it or
 * reach its entity to add children.
 */
#include "scenes/BuilderKit.h"

#include "assets/GameArt.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hexpeg {

using namespace platform;

namespace kit {

RectTransform& Element(Entity& parent, const std::string& name, Vec2 at, Vec2 size) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.SetAnchoredPosition(at);
    rt.sizeDelta = size;
    return rt;
}

// One anchor point serves as both minimum and maximum, so the element keeps its size when the
// parent's size changes.
RectTransform& Element(Entity& parent, const std::string& name, Vec2 anchor, Vec2 at, Vec2 size,
                       Vec2 pivot) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.SetAnchors(anchor, anchor);
    rt.pivot = pivot;
    rt.SetAnchoredPosition(at);
    rt.sizeDelta = size;
    return rt;
}

SpriteRenderer& Sprite(Scene& scene, Entity* parent, const std::string& name,
                       const std::string& art, Vec3 at, int order) {
    Entity& e = scene.CreateEntity(name, parent);
    e.transform().SetLocalPosition(at);
    SpriteRenderer& sprite = e.AddComponent<SpriteRenderer>();
    sprite.SetSprite(GameArt::Get(art));
    sprite.sortingOrder = order;
    return sprite;
}

Image& Picture(Entity& parent, const std::string& name, const std::string& art, Vec2 at,
               Vec2 size) {
    Image& image = Element(parent, name, at, size).entity().AddComponent<Image>();
    image.SetSprite(GameArt::Get(art));
    image.preserveAspect = true;
    // Pictures and icons take no pointer hits, so an icon lying on a button does not block the
    // press.
    image.raycastTarget = false;
    return image;
}

Text& Label(Entity& parent, const std::string& name, const std::string& text, Vec2 at, Vec2 size,
            float fontSize, bool bold, TextAnchor alignment) {
    Text& label = Element(parent, name, at, size).entity().AddComponent<Text>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.bold = bold;
    label.alignment = alignment;
    // Without wrapping, a text longer than its size stays on one line; break it with a newline.
    label.wrap = false;
    label.shadowOffset = {0, -4};
    return label;
}

Button& WideButton(Entity& parent, const std::string& name, const std::string& caption, Vec2 at,
                   Vec2 size, bool white) {
    RectTransform& rt = Element(parent, name, at, size);
    Image& face = rt.entity().AddComponent<Image>();
    face.SetSprite(GameArt::Get(white ? "ui_button_white" : "ui_button"));
    face.type = ImageType::Sliced;
    // The caption's font follows the height: a button 150 units high gets size 63.
    Text& text = Label(rt.entity(), "Caption", caption, {0, 6}, size, size.y * 0.42f);
    // A white face needs dark text, and the label's drop shadow is taken off with it.
    if (white) {
        text.SetColor(Color::FromHex(kInk));
        text.shadowOffset = {0, 0};
    }
    return rt.entity().AddComponent<Button>();
}

Button& RoundButton(Entity& parent, const std::string& name, const std::string& iconArt, Vec2 at,
                    float size, Image** icon) {
    RectTransform& rt = Element(parent, name, at, {size, size});
    Image& face = rt.entity().AddComponent<Image>();
    face.SetSprite(GameArt::Get("ui_button_round"));
    // The icon takes 62% of the diameter: on a 150-unit button it is 93 units wide.
    Image& glyph = Picture(rt.entity(), "Icon", iconArt, {0, 5}, {size * 0.62f, size * 0.62f});
    if (icon) *icon = &glyph;
    return rt.entity().AddComponent<Button>();
}

// Takes an existing element and adds the group to it; whoever shows it must raise the alpha from
// 0.
CanvasGroup& PopGroup(Entity& element) {
    CanvasGroup& group = element.AddComponent<CanvasGroup>();
    group.SetAlpha(0.0f);
    return group;
}

}  // namespace kit

}  // namespace hexpeg
