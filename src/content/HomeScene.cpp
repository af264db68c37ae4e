/*
 * Builds the scene registered under "Home". Registration only hands BuildHome to the SceneManager,
 * and the builder fills the Scene it is given with a camera, a sky, a canvas and one button. The
 * button's path leads out of the scene: a press looks up the VontraManager singleton and calls
 * LaunchVontra on it. That manager is created here only when no instance exists yet, so building
 * Home again does not add a second one.
 */
#include "content/HomeScene.h"

#include <algorithm>

#include "content/GameArt.h"
#include "match/VontraManager.h"
#include "platform/app/Analytics.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hexpeg {

using namespace platform;

namespace {

void BuildHome(Scene& scene) {
    // The bridge is made once, with the first Home, and survives every load after it.
    if (!VontraManager::Instance())
        scene.CreateEntity("VontraManager").AddComponent<VontraManager>();
    scene.CreateEntity("Services").AddComponent<AnalyticsStarter>();

    Camera& camera = Camera::CreateMain(scene);
    camera.backgroundColor = Color::FromHex(0x3FA9F5);
    Entity& sky = scene.CreateEntity("Sky");
    const SpritePtr skySprite = GameArt::Get("sky");
    sky.AddComponent<SpriteRenderer>().SetSprite(skySprite);
    // Cover the whole view, a tall phone's included (12 units high, up to 7.5 wide).
    const Vec2 size = skySprite->size();
    // The larger ratio wins, so the sky covers both axes and overflows on one of them. A 10 by 10
    // sprite gives max(1.3, 0.76) = 1.3 and is drawn 13 by 13. The 0.01 floor keeps a sprite of
    // zero size from dividing by zero.
    const float cover = std::max(13.0f / std::max(size.y, 0.01f), 7.6f / std::max(size.x, 0.01f));
    sky.transform().SetLocalScale({cover, cover, 1.0f});

    Canvas& canvas = Canvas::Create(scene, "HomeCanvas");
    RectTransform& logo = RectTransform::Create(canvas.entity(), "Logo");
    logo.SetAnchoredPosition({0, 420});
    logo.sizeDelta = {900, 420};
    Image& logoImage = logo.entity().AddComponent<Image>();
    logoImage.SetSprite(GameArt::Get("logo"));
    logoImage.preserveAspect = true;
    logoImage.raycastTarget = false;

    RectTransform& play = RectTransform::Create(canvas.entity(), "PlayButton");
    play.SetAnchoredPosition({0, -380});
    play.sizeDelta = {560, 200};
    Image& face = play.entity().AddComponent<Image>();
    face.SetSprite(GameArt::Get("ui_button"));
    face.type = ImageType::Sliced;
    Button& button = play.entity().AddComponent<Button>();
    // The instance is looked up at each press, not captured, so the listener holds no pointer that
    // could outlive the manager; with no manager the press does nothing.
    button.AddListener([] {
        if (VontraManager* vontra = VontraManager::Instance()) vontra->LaunchVontra();
    });
    // A child of the button, stretched over it, so the caption's area follows the button's size.
    RectTransform& caption = RectTransform::Create(play.entity(), "Caption");
    caption.Stretch();
    Text& text = caption.entity().AddComponent<Text>();
    text.SetText("PLAY");
    text.fontSize = 88;
    text.bold = true;
    text.shadowOffset = {0, -5};

    // Scene pieces built in their own files (one call per line below).
}

}  // namespace

void RegisterHomeScene() {
    SceneManager::Register("Home", BuildHome);
}

}  // namespace hexpeg
