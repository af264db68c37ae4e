/*
 * Builds the whole screen in one pass: camera, canvas, a stretched root that carries the
 * ContentErrorScreen, and on it a card with a title, a message and a button. The builder holds no
 * behaviour of its own; it only wires the button's press to the screen component.
 */
#include "scenes/ContentErrorContent.h"

#include <string>

#include "assets/GameArt.h"
#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/BuilderKit.h"
#include "screens/ContentErrorScreen.h"

namespace hexpeg {

using namespace platform;

namespace {

using kit::Element;

// A Color of this file's own, with another value than kit::kInk, which is a plain hex number.
constexpr Color kInk = Color::FromHex(0x1A1640);
constexpr Color kGold = Color::FromHex(0xFFD447);
constexpr Color kBackground = Color::FromHex(0x16235C);

// Unlike kit::Label this takes a colour, is bold throughout and spaces its lines at 1.15 for the
// three-line message.
Text& Label(Entity& parent, const std::string& name, const std::string& text, Vec2 at, Vec2 size,
            float fontSize, Color colour) {
    Text& label = Element(parent, name, at, size).entity().AddComponent<Text>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.bold = true;
    label.SetColor(colour);
    label.alignment = TextAnchor::MiddleCenter;
    label.wrap = false;
    label.lineSpacing = 1.15f;
    return label;
}

}  // namespace

void BuildContentError(Scene& scene) {
    Camera::CreateMain(scene).backgroundColor = kBackground;
    Canvas& canvas = Canvas::Create(scene, "ContentErrorCanvas");
    RectTransform& root = RectTransform::Create(canvas.entity(), "ContentError");
    root.Stretch();
    ContentErrorScreen& screen = root.entity().AddComponent<ContentErrorScreen>();

    // The children's y counts from the card's centre, 380 units from its top and bottom: the title
    // spans 190 to 310, the message −130 to 170 and the button −330 to −170, so none overlap.
    RectTransform& cardRt = Element(root.entity(), "Card", {0, 40}, {900, 760});
    Image& card = cardRt.entity().AddComponent<Image>();
    card.SetSprite(GameArt::Get("ui_panel"));
    card.type = ImageType::Sliced;
    Text& title = Label(card.entity(), "Title", "NO MATCH", {0, 250}, {820, 120}, 88, kGold);
    title.outlineWidth = 6;
    title.outlineColor = kInk;
    title.shadowOffset = {0, -8};
    // Wrapping is off, so the line breaks are written into the text and a longer line would not
    // fold.
    Label(card.entity(), "Message",
          "This board could not be loaded,\nso the match was called off.\nNo score was sent.",
          {0, 20}, {820, 300}, 46, kInk.WithAlpha(0.85f));

    RectTransform& buttonRt = Element(card.entity(), "BackButton", {0, -250}, {520, 160});
    Image& face = buttonRt.entity().AddComponent<Image>();
    face.SetSprite(GameArt::Get("ui_button"));
    face.type = ImageType::Sliced;
    Text& caption =
        Label(buttonRt.entity(), "Caption", "BACK", {0, 6}, {480, 120}, 66, Color::White());
    caption.shadowOffset = {0, -5};
    caption.shadowColor = Color(0, 0, 0, 0.35f);
    Button& button = buttonRt.entity().AddComponent<Button>();
    // The listener keeps a Ref and checks it on each press, so a press after the screen is gone
    // does nothing.
    Ref<ContentErrorScreen> owner(screen);
    button.AddListener([owner] {
        if (ContentErrorScreen* s = owner.get()) s->BackButton();
    });
}

}  // namespace hexpeg
