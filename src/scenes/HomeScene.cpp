/*
 * Builds the home screen in code: sky, audio, title and buttons, settings card, legal texts,
 * splash and fade. BuildHome makes the HomeScreenManager on an inactive entity, fills its fields
 * as the pieces are made, and activates it last. Presses go back to the manager, or on the legal
 * card to its LegalPanel, through listeners that hold a Ref and do nothing when it gives null. The
 * canvas layers are created from bottom to top: controls, settings, legal texts, splash, fade.
 * RegisterHomeScene has to run before the scene can be loaded by its name.
 */
#include "scenes/HomeScene.h"

#include "assets/GameArt.h"
#include "match/VontraManager.h"
#include "platform/app/Analytics.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/QuadRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/ApplicationSetup.h"
#include "scenes/BuilderKit.h"
#include "scenes/LegalTexts.h"
#include "scenes/PresentationContent.h"
#include "scenes/TutorialContent.h"
#include "screens/HomeScreenManager.h"
#include "screens/LegalPanel.h"

namespace hexpeg {

using namespace platform;
using namespace kit;

namespace {

constexpr uint32_t kSplashColour = 0x16235C;
// The terms and privacy texts' box, canvas units: each page of them is written to fit it.
constexpr float kLegalBodyWidth = 800.0f;
constexpr float kLegalBodyHeight = 1080.0f;
constexpr float kLegalFontSize = 44.0f;
constexpr uint32_t kFadeColour = 0x0B1433;

// The sky: taller than the tallest phone's view, its texture at its own aspect, so only a
// slice of it shows and the slow scroll brings the rest past.
constexpr float kSkyWidth = 7.6f;
// Centred at y 1, as BuildHome places it, this height covers world y from -8 to 10.
constexpr float kSkyHeight = 18.0f;

RectTransform& FullScreen(Entity& parent, const std::string& name) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.Stretch();
    return rt;
}

// Hides by the group and not by deactivating the entity, so the components on it stay active.
// Alpha alone would not do: a transparent panel that still blocked raycasts would swallow the taps
// meant for the controls under it.
CanvasGroup& HiddenGroup(Entity& e) {
    CanvasGroup& group = e.AddComponent<CanvasGroup>();
    group.SetAlpha(0.0f);
    group.interactable = false;
    group.blocksRaycasts = false;
    return group;
}

// A round switch with its icon and the red off mark over it, and a caption below.
Button& Switch(Entity& parent, const std::string& name, const std::string& caption,
               const std::string& icon, float x, Ref<Image>& iconField, Ref<Image>& blockField,
               float size = 190, float captionSize = 46) {
    // RoundButton hands back the icon's Image through this pointer, which is dereferenced right
    // after the call.
    Image* glyph = nullptr;
    Button& button = RoundButton(parent, name, icon, {x, 40}, size, &glyph);
    iconField = Ref<Image>(*glyph);
    // The mark keeps its proportion to the button: 130 on the usual 190, about 96 on the small
    // switches of 140.
    const float mark = size * 130 / 190;
    // The mark's sprite name is made from the icon's, as icon_sound gives icon_sound_off, so an
    // icon used for a switch needs a partner with that ending.
    Image& block = Picture(button.entity(), "Off", icon + "_off", {0, 5}, {mark, mark});
    block.SetColor(Color::FromHex(0xE8343A, 0.0f));  // shown when the stored switch is off
    blockField = Ref<Image>(block);
    // The caption hangs 50 units below the button's lower edge: y is -105 for size 190 and -80 for
    // size 140.
    Text& label = Label(parent, name + "Caption", caption, {x, 40 - size * 0.5f - 50},
                        {size + 60, 70}, captionSize);
    label.SetColor(Color::FromHex(kInk));
    label.shadowOffset = {0, 0};
    return button;
}

// The terms and privacy texts over the settings panel: a card like it, a page at a time.
LegalPanel& BuildLegalPanel(Entity& root) {
    // Builds the card hidden and fills the panel's fields on the way. The title, body and page
    // number are created with empty text; the two long texts are stored in the panel itself.
    RectTransform& rect = FullScreen(root, "LegalPanel");
    LegalPanel& panel = rect.entity().AddComponent<LegalPanel>();
    panel.canvasGroup = Ref<CanvasGroup>(HiddenGroup(rect.entity()));
    panel.termsOfUse = TermsOfUseText();
    panel.privacyPolicy = PrivacyPolicyText();
    Ref<LegalPanel> self(panel);
    // Turns a LegalPanel method without arguments into a button listener. The Ref is asked at each
    // press, not once here, so a press after the panel is gone does nothing.
    const auto bind = [self](Button& button, void (LegalPanel::*action)()) {
        button.AddListener([self, action] {
            if (LegalPanel* p = self.get()) (p->*action)();
        });
    };

    RectTransform& dim = RectTransform::Create(rect.entity(), "Dim");
    dim.Stretch(-200);
    dim.entity().AddComponent<Image>().SetColor(Color::FromHex(0x0A1030, 0.6f));
    RectTransform& card = Element(rect.entity(), "LegalCard", {0, -20}, {940, 1500});
    Image& face = card.entity().AddComponent<Image>();
    face.SetSprite(GameArt::Get("ui_panel"));
    face.type = ImageType::Sliced;

    RectTransform& ribbon = Element(card.entity(), "LegalTitle", {0, 745}, {640, 170});
    Image& ribbonFace = ribbon.entity().AddComponent<Image>();
    ribbonFace.SetSprite(GameArt::Get("ui_button_white"));
    ribbonFace.type = ImageType::Sliced;
    ribbonFace.SetColor(Color::FromHex(kAccent));
    // The ribbon is decoration, so it lets touches pass and cannot take them from what it
    // overlaps.
    ribbonFace.raycastTarget = false;
    panel.titleText = Ref<Text>(Label(ribbon.entity(), "Text", "", {0, 8}, {620, 150}, 72));
    bind(RoundButton(card.entity(), "LegalCloseButton", "icon_close", {420, 640}, 130),
         &LegalPanel::Close);

    // The box reaches 540 units above and below the card's centre. The page buttons, 120 high at y
    // -620, begin at -560, which leaves 20 units between them; a taller box would soon run under
    // them.
    Text& body = Label(card.entity(), "LegalBody", "", {0, 0}, {kLegalBodyWidth, kLegalBodyHeight},
                       kLegalFontSize, false, TextAnchor::UpperLeft);
    body.wrap = true;
    // Line spacing, font size and box size together decide how much of a page fits, so changing
    // one of them means checking the written pages again.
    body.lineSpacing = 1.15f;
    body.SetColor(Color::FromHex(kInk));
    body.shadowOffset = {0, 0};
    panel.bodyText = Ref<Text>(body);

    Text& pages = Label(card.entity(), "LegalPage", "", {0, -620}, {300, 70}, 42);
    pages.SetColor(Color::FromHex(kInk, 0.7f));
    pages.shadowOffset = {0, 0};
    panel.pageText = Ref<Text>(pages);
    Button& previous =
        RoundButton(card.entity(), "LegalPrevious", "icon_arrow_left", {-300, -620}, 120);
    Button& next = RoundButton(card.entity(), "LegalNext", "icon_arrow_right", {300, -620}, 120);
    bind(previous, &LegalPanel::PreviousPage);
    bind(next, &LegalPanel::NextPage);
    // The panel gets the two buttons themselves as well as their presses, so it can reach them
    // when the page changes.
    panel.previousButton = Ref<Button>(previous);
    panel.nextButton = Ref<Button>(next);
    return panel;
}

void BuildHome(Scene& scene) {
    // The bridge is made once, with the first Home, and survives every load after it.
    if (!VontraManager::Instance())
        scene.CreateEntity("VontraManager").AddComponent<VontraManager>();
    scene.CreateEntity("Services").AddComponent<AnalyticsStarter>();

    Camera& camera = Camera::CreateMain(scene);
    camera.backgroundColor = Color::FromHex(0x3FA9F5);
    // Fits the camera to tall screens, and time runs again if a match ended from its pause.
    scene.CreateEntity("ApplicationSetup").AddComponent<ApplicationSetup>();

    // The screen's manager wakes (and starts the splash) once every piece below is wired.
    Entity& manager = scene.CreateEntity("HomeScreen");
    // The entity goes inactive before the component is added; in the other order the manager could
    // wake with its fields still empty.
    manager.SetActive(false);
    HomeScreenManager& home = manager.AddComponent<HomeScreenManager>();
    Ref<HomeScreenManager> self(home);
    const auto bind = [self](Button& button, void (HomeScreenManager::*action)()) {
        button.AddListener([self, action] {
            if (HomeScreenManager* h = self.get()) (h->*action)();
        });
    };

    Entity& sky = scene.CreateEntity("Sky");
    // With z 5 and a sorting order of -100 the quad stays behind the rest of the scene.
    sky.transform().SetLocalPosition({0, 1.0f, 5});  // tall views grow at the top
    QuadRenderer& skyQuad = sky.AddComponent<QuadRenderer>();
    skyQuad.size = {kSkyWidth, kSkyHeight};
    const SpritePtr skySprite = GameArt::Get("sky");
    skyQuad.material().mainTexture = skySprite->texture();
    const Vec2 texels = skySprite->size();
    // A texture of zero height would divide by zero, so it counts as square.
    const float aspect = texels.y > 0.0f ? texels.x / texels.y : 1.0f;
    // The full height is shown but only part of the width, so the picture is not squeezed. A
    // texture twice as wide as high would need 36 units of width at height 18; the quad has 7.6,
    // so about 0.21 of it shows.
    skyQuad.material().mainTextureScale = {kSkyWidth / (kSkyHeight * aspect), 1.0f};
    skyQuad.sortingOrder = -100;
    home.skyboxRend = Ref<QuadRenderer>(skyQuad);

    const SceneAudio audio = BuildSceneAudio(scene, "bgMusic.ogg");
    home.bgmSource = audio.bgmSource;
    home.fixedPitchSource = audio.fixedPitchSource;
    home.variablePitchSource = audio.variablePitchSource;
    home.pegsPitchSource = audio.pegsPitchSource;
    home.hexesPitchSource = audio.hexesPitchSource;

    Canvas& canvas = Canvas::Create(scene, "HomeCanvas");
    Entity& root = canvas.entity();

    // The home controls.
    RectTransform& controls = FullScreen(root, "HomeControls");
    // One group over the logo and the buttons lets the manager fade or block them together.
    home.canvasGroup = Ref<CanvasGroup>(controls.entity().AddComponent<CanvasGroup>());
    // The endless tween below carries the logo from this y of 430 to 450 and back, 1.8 seconds
    // each way. If the logo is moved, the tween's target has to move with it.
    Image& logo = Picture(controls.entity(), "Logo", "logo", {0, 430}, {920, 440});
    // The title floats gently, so the screen never looks frozen.
    Tweens::AnchoredPositionY(*logo.entity().GetComponent<RectTransform>(), 450.0f, 1.8f)
        .SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1))
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true);
    Button& play = WideButton(controls.entity(), "PlayButton", "PLAY", {0, -300}, {580, 210});
    home.playButtonTrans = Ref<Transform>(play.entity().transform());
    bind(play, &HomeScreenManager::PlayButtonAction);

    // The settings and tutorial buttons keep to the bottom edge, whatever the screen's height.
    Button& settingsButton =
        RoundButton(controls.entity(), "SettingsButton", "icon_settings", {-300, 230}, 170);
    Button& tutorialButton =
        RoundButton(controls.entity(), "TutorialButton", "icon_tutorial", {300, 230}, 170);
    // Anchored to the middle of the bottom edge, the y of 230 counts up from that edge instead of
    // from the screen's centre.
    for (Button* b : {&settingsButton, &tutorialButton})
        b->entity().GetComponent<RectTransform>()->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    bind(settingsButton, &HomeScreenManager::OpenSettings);
    bind(tutorialButton, &HomeScreenManager::OpenTutorial);
    home.tutorialButtonImage = Ref<Image>(*tutorialButton.entity().GetComponent<Image>());
    home.tutorialTemplate = TutorialTemplate();

    // The settings panel, hidden until opened.
    RectTransform& settings = FullScreen(root, "SettingsPanel");
    home.settingsCanvasGroup = Ref<CanvasGroup>(HiddenGroup(settings.entity()));
    RectTransform& dim = RectTransform::Create(settings.entity(), "Dim");
    dim.Stretch(-200);
    dim.entity().AddComponent<Image>().SetColor(Color::FromHex(0x0A1030, 0.6f));
    // The card is 1180 high, so its top edge is at 590, where the title ribbon is centred to sit
    // half over it.
    RectTransform& card = Element(settings.entity(), "Card", {0, 0}, {880, 1180});
    Image& cardFace = card.entity().AddComponent<Image>();
    cardFace.SetSprite(GameArt::Get("ui_panel"));
    cardFace.type = ImageType::Sliced;

    RectTransform& ribbon = Element(card.entity(), "SettingsTitle", {0, 590}, {640, 170});
    Image& ribbonFace = ribbon.entity().AddComponent<Image>();
    ribbonFace.SetSprite(GameArt::Get("ui_button_white"));
    ribbonFace.type = ImageType::Sliced;
    ribbonFace.SetColor(Color::FromHex(kAccent));
    ribbonFace.raycastTarget = false;
    Label(ribbon.entity(), "Text", "SETTINGS", {0, 8}, {640, 150}, 88);

    bind(RoundButton(card.entity(), "CloseButton", "icon_close", {370, 520}, 130),
         &HomeScreenManager::CloseSettings);

    RectTransform& switches = Element(card.entity(), "SettingsSwitches", {0, 330}, {760, 320});
    // Switch fills the two image fields through its reference parameters before it returns the
    // button to bind.
    bind(Switch(switches.entity(), "SoundSwitch", "Sound", "icon_sound", -170, home.soundImage,
                home.blockSoundImage),
         &HomeScreenManager::ToggleSound);
    bind(Switch(switches.entity(), "MusicSwitch", "Music", "icon_music", 170, home.musicImage,
                home.blockMusicImage),
         &HomeScreenManager::ToggleMusic);

    // The feel and access switches: a row of smaller ones under sound and music.
    struct Feel {
        PlayerOption option;
        const char* name;
        const char* caption;
        const char* icon;
    };
    // The order here is the order on screen, left to right.
    const Feel feels[] = {
        {PlayerOption::Vibration, "VibrationSwitch", "Vibration", "icon_vibration"},
        {PlayerOption::FineAim, "FineAimSwitch", "Fine aim", "icon_fine_aim"},
        {PlayerOption::Warnings, "WarningsSwitch", "Warnings", "icon_warning"},
        {PlayerOption::HighContrast, "ContrastSwitch", "Contrast", "icon_contrast"},
    };
    RectTransform& feelRow = Element(card.entity(), "FeelSwitches", {0, 50}, {800, 240});
    // bind takes only methods without arguments, and ToggleOption needs to know which option, so
    // these switches get a listener of their own.
    Ref<HomeScreenManager> owner(home);
    for (std::size_t i = 0; i < std::size(feels); ++i) {
        // The reference is used only within this turn of the loop, because a later emplace_back
        // may move the elements.
        HomeScreenManager::OptionSwitch& s = home.optionSwitches.emplace_back();
        s.option = feels[i].option;
        // Gives x -300, -100, 100 and 300. A fifth switch would land at 500, outside the row,
        // which is 800 wide and ends at 400.
        const float x = -300.0f + 200.0f * static_cast<float>(i);
        // At size 140 the caption box is 200 wide, the same as the step between switches, so
        // neighbours meet but do not overlap.
        Button& button = Switch(feelRow.entity(), feels[i].name, feels[i].caption, feels[i].icon, x,
                                s.icon, s.block, 140, 36);
        // Copied into the listener by value, since the feels table is a local that ends with this
        // function.
        const PlayerOption option = feels[i].option;
        button.AddListener([owner, option] {
            if (HomeScreenManager* h = owner.get()) h->ToggleOption(option);
        });
    }

    bind(WideButton(card.entity(), "TermsButton", "Terms of Use", {0, -180}, {600, 120}, true),
         &HomeScreenManager::OpenTermsOfUse);
    bind(WideButton(card.entity(), "PrivacyButton", "Privacy Policy", {0, -320}, {600, 120}, true),
         &HomeScreenManager::OpenPrivacyPolicy);

    Text& versionCaption =
        Label(card.entity(), "VersionCaption", "VERSION", {0, -430}, {700, 50}, 36);
    versionCaption.SetColor(Color::FromHex(kInk, 0.55f));
    versionCaption.shadowOffset = {0, 0};
    Text& version = Label(card.entity(), "Version", "", {0, -485}, {700, 60}, 42, false);
    version.SetColor(Color::FromHex(kInk, 0.8f));
    version.shadowOffset = {0, 0};
    home.versionText = Ref<Text>(version);

    // Created after the settings panel and under the same root, so it lies over the settings card
    // that opens it.
    home.legalPanel = Ref<LegalPanel>(BuildLegalPanel(root));

    // The splash covers everything while it plays.
    RectTransform& splash = FullScreen(root, "Splash");
    // A plain group, not a HiddenGroup, because the splash has to cover the screen from the start.
    home.splashCanvasGroup = Ref<CanvasGroup>(splash.entity().AddComponent<CanvasGroup>());
    splash.entity().AddComponent<Image>().SetColor(Color::FromHex(kSplashColour));
    Image& splashLogo =
        Picture(splash.entity(), "SplashLogo", "splash_emblem", {0, 200}, {500, 500});
    // White leaves the sprite's own colours unchanged, and zero alpha starts the emblem unseen on
    // the solid splash colour.
    splashLogo.SetColor(Color::FromHex(0xFFFFFF, 0.0f));
    home.splashImage = Ref<Image>(splashLogo);
    home.splashTransform = Ref<Transform>(splashLogo.entity().transform());
    // The game's name under the emblem, turning and growing with it.
    Image& splashTitle = Picture(splashLogo.entity(), "SplashTitle", "logo", {0, -440}, {840, 400});
    splashTitle.SetColor(Color::FromHex(0xFFFFFF, 0.0f));
    // As a child the title follows the emblem's transform, but not its colour, so the manager
    // needs this Image too in order to fade it in.
    home.splashTitleImage = Ref<Image>(splashTitle);

    RectTransform& fadeRect = FullScreen(root, "Fade");
    Image& fade = fadeRect.entity().AddComponent<Image>();
    fade.SetColor(Color::FromHex(kFadeColour, 0.0f));
    // The fade is the topmost layer and starts both transparent and inactive; it has to be
    // activated before a change of its alpha can be seen.
    fadeRect.entity().SetActive(false);
    home.fade = Ref<Image>(fade);

    // This must stay the last step: a field set after it would still be empty when the manager
    // wakes.
    manager.SetActive(true);
}

}  // namespace

void RegisterHomeScene() {
    // Only hands over the builder; BuildHome is local to its file, so this name is how the rest of
    // the program reaches it.
    SceneManager::Register("Home", BuildHome);
}

}  // namespace hexpeg
