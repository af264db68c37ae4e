/*
 * Builds the match HUD: canvas panels for score, clock, ball row and banner, a pause button, and a
 * template for texts over the board. BuildMatchHud passes the score and ball managers to the
 * builders, which create the widgets and store references to them in those managers. The clock,
 * warning and banner managers are created here on entities of their own. The controller's
 * ballAmount and matchTime must be set beforehand, because the ball row and the clock are set up
 * from them once.
 */
#include "scenes/HudContent.h"

#include <algorithm>
#include <memory>
#include <string>

#include "assets/GameArt.h"
#include "hud/BallsManager.h"
#include "hud/MatchWarnings.h"
#include "hud/ScoreManager.h"
#include "hud/ShotFeedback.h"
#include "hud/StatusManager.h"
#include "hud/TimerManager.h"
#include "match/GameManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/BuilderKit.h"
#include "scenes/SceneValues.h"

namespace hexpeg {

using namespace platform;

namespace {

using kit::Element;

// Canvas units (1080 × 1920). The board starts about 400 units below the top and the
// cannon swings through the middle 400; the top corners and the water strip are free.
constexpr float kMargin = 28.0f;
constexpr float kScoreWidth = 300.0f;
constexpr float kScoreHeight = 150.0f;
constexpr float kTimerWidth = 260.0f;
constexpr float kTimerHeight = 110.0f;
constexpr float kPauseSize = 112.0f;
constexpr float kBallsHeight = 112.0f;
// Widest the ball row may grow, margins and count included. That leaves the icons 700 - 120 - 56 =
// 524 units, enough for six balls at the full 78-unit spacing.
constexpr float kBallsMaxWidth = 700.0f;
constexpr float kBallIcon = 66.0f;
constexpr float kBallGap = 12.0f;
constexpr float kCountWidth = 120.0f;

const Color kLabelColor = Color::FromHex(0x9FD8FF);
const Color kOutline = Color::FromHex(0x0B1438, 0.85f);

// Adds a sliced background, so one sprite fits panels of different sizes. It is no raycast target,
// so the image does not catch touches.
Image& PanelImage(RectTransform& rect, const char* art) {
    Image& image = rect.entity().AddComponent<Image>();
    image.SetSprite(GameArt::Get(art));
    image.type = ImageType::Sliced;
    image.raycastTarget = false;
    return image;
}

// Applies the HUD's common text style and returns the component, so a caller can override single
// settings, as the banner does with its outline and shadow. Wrapping is off, so a box has to be
// sized for its words.
Text& Label(RectTransform& rect, const std::string& words, float size, Color colour,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text& text = rect.entity().AddComponent<Text>();
    text.SetText(words);
    text.fontSize = size;
    text.bold = true;
    text.wrap = false;
    text.alignment = alignment;
    text.SetColor(colour);
    text.outlineWidth = 4.0f;
    text.outlineColor = kOutline;
    text.shadowOffset = {0.0f, -4.0f};
    return text;
}

void BuildScore(Entity& canvas, GameManager& game, ScoreManager& score) {
    RectTransform& panel = Element(canvas, "ScorePanel", {0.0f, 1.0f}, {kMargin, -kMargin},
                                   {kScoreWidth, kScoreHeight}, {0.0f, 1.0f});
    PanelImage(panel, "ui_panel_dark");
    RectTransform& caption = RectTransform::Create(panel.entity(), "ScoreLabel");
    caption.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    caption.pivot = {0.5f, 1.0f};
    caption.SetAnchoredPosition({0.0f, -14.0f});
    // The anchors span the panel's width, so a sizeDelta of 0 means as wide as the panel. The
    // value below uses -24 and comes out 300 - 24 = 276 units wide.
    caption.sizeDelta = {0.0f, 44.0f};
    Label(caption, "SCORE", 36.0f, kLabelColor).outlineWidth = 0.0f;

    RectTransform& value = RectTransform::Create(panel.entity(), "ScoreValue");
    value.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    value.pivot = {0.5f, 0.0f};
    value.SetAnchoredPosition({0.0f, 14.0f});
    value.sizeDelta = {-24.0f, 86.0f};
    Text& valueText = Label(value, "0", 72.0f, Color::White());

    // The award text rises from under the panel into its lower edge as it fades.
    RectTransform& adding = RectTransform::Create(panel.entity(), "AddingScore");
    adding.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    adding.SetAnchoredPosition({0.0f, -70.0f});
    adding.sizeDelta = {kScoreWidth, 64.0f};
    Text& addingText = Label(adding, "", 54.0f, Color::White().WithAlpha(0.0f));
    addingText.outlineWidth = 5.0f;

    score.currentScoreTrans = Ref<RectTransform>(panel);
    score.addingScoreTrans = Ref<RectTransform>(adding);
    score.scoreValueText = Ref<Text>(valueText);
    score.addingScoreValueText = Ref<Text>(addingText);
    // A panel's transform and its CanvasGroup are added together, so they share an index in the
    // two lists. The timer and pause button keep the same pairing.
    score.elementsTransforms.emplace_back(panel.transform());
    score.elementsCanvasGroups.emplace_back(panel.entity().AddComponent<CanvasGroup>());
    game.elementsToAdjustTransform.emplace_back(panel);
}

// Builds the clock panel in the top right corner with the TimerManager behind it, and returns the
// panel for BuildWarnings. A null score only leaves the panel out of the score's lists.
RectTransform& BuildTimer(Scene& scene, Entity& canvas, GameManager& game, ScoreManager* score) {
    RectTransform& panel = Element(canvas, "TimerPanel", {1.0f, 1.0f}, {-kMargin, -kMargin},
                                   {kTimerWidth, kTimerHeight}, {1.0f, 1.0f});
    PanelImage(panel, "ui_panel_dark");
    RectTransform& icon = Element(panel.entity(), "TimerIcon", {0.0f, 0.5f}, {18.0f, 0.0f},
                                  {70.0f, 70.0f}, {0.0f, 0.5f});
    Image& iconImage = icon.entity().AddComponent<Image>();
    iconImage.SetSprite(GameArt::Get("icon_timer"));
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;
    RectTransform& value = RectTransform::Create(panel.entity(), "TimerValue");
    // Stretch comes first because the next two lines adjust the rectangle it sets. Narrowed by 100
    // and moved right by 40, the value covers 90 to 250 of the 260 units, clear of the icon, which
    // ends at 18 + 70 = 88.
    value.Stretch();
    value.SetAnchoredPosition({40.0f, 0.0f});
    value.sizeDelta = {-100.0f, 0.0f};
    Text& text = Label(value, "0:00", 64.0f, Color::White());

    TimerManager& timer = scene.CreateEntity("TimerManager").AddComponent<TimerManager>();
    timer.timerValueText = Ref<Text>(text);
    timer.SetTimer(game.matchTime);  // the clock reads the match length from the first frame

    // The timer joins the score's pop-in: the top bar appears as one.
    if (score) {
        score->elementsTransforms.emplace_back(panel.transform());
        score->elementsCanvasGroups.emplace_back(panel.entity().AddComponent<CanvasGroup>());
    }
    game.elementsToAdjustTransform.emplace_back(panel);
    return panel;
}

void BuildPauseButton(Entity& canvas, GameManager& game, ScoreManager* score) {
    // Centred under the timer: the right edge is at -28 - (260 - 112) / 2 = -102, which puts the
    // middle at -158, the same as the timer's -28 - 130.
    RectTransform& rect =
        Element(canvas, "PauseButton", {1.0f, 1.0f},
                {-kMargin - (kTimerWidth - kPauseSize) * 0.5f, -kMargin - kTimerHeight - 20.0f},
                {kPauseSize, kPauseSize}, {1.0f, 1.0f});
    Image& face = rect.entity().AddComponent<Image>();
    face.SetSprite(GameArt::Get("ui_button_round"));
    face.preserveAspect = true;
    RectTransform& icon = RectTransform::Create(rect.entity(), "Icon");
    icon.Stretch(30.0f);
    Image& iconImage = icon.entity().AddComponent<Image>();
    iconImage.SetSprite(GameArt::Get("icon_pause"));
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;
    // The listener holds a Ref and tests it on each tap, so a tap after the controller is gone
    // does nothing.
    Ref<GameManager> match(game);
    rect.entity().AddComponent<Button>().AddListener([match] {
        if (match) match->PauseGame();
    });

    if (score) {
        score->elementsTransforms.emplace_back(rect.transform());
        score->elementsCanvasGroups.emplace_back(rect.entity().AddComponent<CanvasGroup>());
    }
    game.elementsToAdjustTransform.emplace_back(rect);
}

// The ball row sits in the water strip under the board: one icon per ball of the match.
RectTransform& BuildBalls(Entity& canvas, GameManager& game, BallsManager& balls) {
    // A negative amount counts as no balls. The step then stays 0 instead of dividing by zero, and
    // the panel shrinks to 120 + 56 = 176 units.
    const int count = std::max(game.ballAmount, 0);
    const float rowRoom = kBallsMaxWidth - kCountWidth - 2.0f * kMargin;
    // Five balls keep the step of 78 and give a panel 390 + 176 = 566 wide. Ten share the 524
    // units at 52.4 each and fill the whole 700; their icons shrink to 52.4 too, so neighbours
    // touch without overlapping.
    const float step =
        count > 0 ? std::min(kBallIcon + kBallGap, rowRoom / static_cast<float>(count)) : 0.0f;
    const float icon = std::min(kBallIcon, step);
    const float width = static_cast<float>(count) * step + kCountWidth + 2.0f * kMargin;

    RectTransform& panel = Element(canvas, "BallsPanel", {0.5f, 0.0f}, {0.0f, 16.0f},
                                   {width, kBallsHeight}, {0.5f, 0.0f});
    PanelImage(panel, "ui_panel_dark");
    for (int i = 0; i < count; ++i) {
        RectTransform& slot = Element(panel.entity(), "Ball" + std::to_string(i), {0.0f, 0.5f},
                                      {kMargin + step * (static_cast<float>(i) + 0.5f), 0.0f},
                                      {icon, icon}, {0.0f, 0.5f});
        slot.pivot = {0.5f, 0.5f};  // an icon shrinks into its own middle
        Image& image = slot.entity().AddComponent<Image>();
        image.SetSprite(GameArt::Get("ball"));
        image.preserveAspect = true;
        image.raycastTarget = false;
        balls.ballsUI.emplace_back(slot.entity());
        balls.ballsUITrans.emplace_back(slot.transform());
    }
    // With five balls the count starts at 566 - 14 - 120 = 432, past the icon slots, which end at
    // 28 + 390 = 418.
    RectTransform& amount =
        Element(panel.entity(), "BallAmount", {1.0f, 0.5f}, {-kMargin * 0.5f, 0.0f},
                {kCountWidth, kBallsHeight}, {1.0f, 0.5f});
    std::string shown = "x";  // appended, not "x" + …: GCC 12 -O3 warns falsely on the latter
    shown += std::to_string(game.ballAmount);
    Text& text = Label(amount, shown, 60.0f, Color::White());
    balls.ballAmountText = Ref<Text>(text);

    balls.elementsTransforms.emplace_back(panel.transform());
    balls.elementsCanvasGroups.emplace_back(panel.entity().AddComponent<CanvasGroup>());
    return panel;
}

// The call-outs live in the HUD's own panels: the timer pulses, and "LAST BALL" takes the
// room the spent balls' icons leave on the left of their row.
void BuildWarnings(Scene& scene, GameManager& game, RectTransform& timerPanel, BallsManager* balls,
                   RectTransform* ballsPanel) {
    MatchWarnings& warnings = scene.CreateEntity("MatchWarnings").AddComponent<MatchWarnings>();
    warnings.gameManager = Ref<GameManager>(game);
    // This is the manager BuildTimer created, so that builder has to run first.
    warnings.timerManager = Ref<TimerManager>(TimerManager::Instance());
    warnings.timerPanel = Ref<Transform>(timerPanel.transform());
    if (Image* image = timerPanel.entity().GetComponent<Image>())
        warnings.timerPanelImage = Ref<Image>(*image);
    // Without a ball row only the timer's part is wired, since the last-ball text has no panel to
    // sit in.
    if (!balls || !ballsPanel) return;
    warnings.ballsManager = Ref<BallsManager>(*balls);
    // The panel is anchored to a point, so sizeDelta.x is its whole width. Five balls leave 566 -
    // 120 - 66 - 84 = 296 units, from 28 to 324, short of the last icon, which starts at 346. One
    // ball gives 254 - 270 = -16, which the max below turns into 0.
    const float room = ballsPanel->sizeDelta.x - kCountWidth - kBallIcon - 3.0f * kMargin;
    RectTransform& rect = Element(ballsPanel->entity(), "LastBall", {0.0f, 0.5f}, {kMargin, 0.0f},
                                  {std::max(room, 0.0f), kBallsHeight}, {0.0f, 0.5f});
    Text& text = Label(rect, "LAST BALL", 52.0f, Color::FromHex(0xFFD23F));
    warnings.lastBallText = Ref<Text>(text);
}

// Creates the banner text and its StatusManager. The words are fixed here, while the colours come
// from the scene values. The manager has its own entity, so hiding the banner does not switch the
// manager off with it.
void BuildBanner(Scene& scene, Entity& canvas, GameManager& game, const SceneValues& values) {
    RectTransform& rect = Element(canvas, "StatusBanner", {0.5f, 0.5f}, {0.0f, 120.0f},
                                  {1040.0f, 420.0f}, {0.5f, 0.5f});
    Text& text = Label(rect, "", 118.0f, Color::White());
    text.outlineWidth = 9.0f;
    text.shadowOffset = {0.0f, -9.0f};
    text.lineSpacing = 1.05f;
    rect.entity().SetActive(false);  // each banner shows it and hides it again

    StatusManager& status = scene.CreateEntity("StatusManager").AddComponent<StatusManager>();
    status.statusTextTransform = Ref<Transform>(rect.transform());
    status.statustext = Ref<Text>(text);
    status.startString = "GO!";
    status.startColor = values.Colour("StatusManager", "startColor");
    status.extraBallString = "EXTRA BALL";
    status.extraBallColor = values.Colour("StatusManager", "extraBallColor");
    status.levelClearString = "LEVEL CLEAR";
    status.levelClearColor = values.Colour("StatusManager", "levelClearColor");
    status.timeUpString = "TIME UP";
    status.timeUpColor = values.Colour("StatusManager", "timeUpColor");
    game.statusManager = Ref<StatusManager>(status);
}

// A world text over the board, turned and scaled by its ShotFeedback.
PrefabRef ShotFeedbackTemplate() {
    // The references are set inside the builder, so each copy points at its own root's components.
    // Sizes are in world units, hence an outline of 0.035 where the canvas labels use 4.
    return std::make_shared<Prefab>("ShotFeedback", [](Entity& root) {
        WorldText& text = root.AddComponent<WorldText>();
        text.bold = true;
        text.lineSpacing = 0.95f;
        text.outlineWidth = 0.035f;
        text.outlineColor = kOutline;
        text.shadowOffset = {0.0f, -0.03f};
        text.sortingOrder = 90;  // over the pegs, the ball and the points labels
        ShotFeedback& feedback = root.AddComponent<ShotFeedback>();
        feedback.trans = Ref<Transform>(root.transform());
        feedback.feedbackText = Ref<WorldText>(text);
    });
}

}  // namespace

// The score or ball manager may be null: its panel is then skipped, while the timer, pause button
// and banner are still built. The warnings come after the timer and ball row because they attach
// to both panels.
void BuildMatchHud(Scene& scene, GameManager& game, const SceneValues& values) {
    Canvas& canvas = Canvas::Create(scene, "HudCanvas");
    ScoreManager* score = FieldOrInstance(game.scoreManager);
    BallsManager* balls = FieldOrInstance(game.ballsManager);

    if (score) BuildScore(canvas.entity(), game, *score);
    RectTransform& timer = BuildTimer(scene, canvas.entity(), game, score);
    BuildPauseButton(canvas.entity(), game, score);
    RectTransform* ballsPanel = balls ? &BuildBalls(canvas.entity(), game, *balls) : nullptr;
    BuildWarnings(scene, game, timer, balls, ballsPanel);
    BuildBanner(scene, canvas.entity(), game, values);  // last: drawn over the rest
    game.shotFeedbackUITemplate = ShotFeedbackTemplate();
}

}  // namespace hexpeg
