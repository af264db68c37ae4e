#include "scenes/ResultsContent.h"

#include <string>

#include "assets/GameArt.h"
#include "hud/ResultsBackdrop.h"
#include "hud/ResultsManager.h"
#include "match/GameManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/BuilderKit.h"
#include "scenes/SceneValues.h"

namespace hexpeg {

using namespace platform;

namespace {

using kit::Element;

// Over the HUD and the pause screen (which opens the results), under the fade cover.
constexpr int kResultsCanvasOrder = 40;

constexpr Color kInk = Color::FromHex(0x1A1640);
constexpr Color kGold = Color::FromHex(0xFFD447);
constexpr Color kTotal = Color::FromHex(0xE0522E);
constexpr Color kShade = Color::FromHex(0x0B1030, 0.55f);
constexpr Color kRingBack = Color::FromHex(0x2A2466);
constexpr Color kHexTint = Color::FromHex(0x1F8FE0);  // the field's blue, deep enough for white

// The card, in canvas units; rows are placed from its top edge.
constexpr float kCardWidth = 900.0f;
constexpr float kCardHeight = 1260.0f;
constexpr float kRowWidth = 740.0f;

Image& Picture(Entity& parent, const std::string& name, const std::string& art, Vec2 anchor,
               Vec2 at, Vec2 size, Color colour = Color::White()) {
    Image& image = Element(parent, name, anchor, at, size).entity().AddComponent<Image>();
    if (!art.empty()) image.SetSprite(GameArt::Get(art));
    image.SetColor(colour);
    image.raycastTarget = false;
    return image;
}

Text& Label(Entity& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 at,
            Vec2 size, float fontSize, Color colour, TextAnchor alignment) {
    Text& label = Element(parent, name, anchor, at, size).entity().AddComponent<Text>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.bold = true;
    label.SetColor(colour);
    label.alignment = alignment;
    label.wrap = false;
    return label;
}

struct Row {
    const char* label;
    float y;         // from the card's top
    float height;    // the row's box
    float fontSize;  // of its label; the number is a little larger
    int hexLevel;    // 1 to 5: a hex level's sub-row with its tile; 0: a category
};

// The ten items, in the order the results fill them: peg, hex, hex levels 1 to 5, clear,
// bonus, total.
constexpr Row kRows[ResultsManager::kItemCount] = {
    {"PEGS", -215, 78, 46, 0},   {"HEXES", -297, 78, 46, 0}, {"× 1", -365, 58, 34, 1},
    {"× 2", -423, 58, 34, 2},    {"× 3", -481, 58, 34, 3},   {"× 4", -539, 58, 34, 4},
    {"× 5", -597, 58, 34, 5},    {"CLEAR", -675, 78, 46, 0}, {"BONUS", -757, 78, 46, 0},
    {"TOTAL", -905, 120, 54, 0},
};

void BuildRows(Entity& card, ResultsManager& results) {
    for (int k = 0; k < ResultsManager::kItemCount; ++k) {
        const Row& row = kRows[k];
        const bool total = k == ResultsManager::kItemCount - 1;
        std::string name = "Item";
        name += std::to_string(k);
        RectTransform& item = Element(card, name, {0.5f, 1}, {0, row.y}, {kRowWidth, row.height});
        Entity& e = item.entity();
        float labelX = 0.0f;
        if (row.hexLevel > 0) {
            // The level's own tile, so the sub-rows read as the field's colours.
            std::string tile = "hex_";  // (not "hex_" + ...: GCC 12 warns falsely at -O3)
            tile += std::to_string(row.hexLevel);
            Picture(e, "Tile", tile, {0, 0.5f}, {70, 0}, {row.height, row.height}, kHexTint)
                .preserveAspect = true;
            labelX = 110.0f;
        }
        const float labelWidth = kRowWidth * 0.6f;
        Label(e, "Label", row.label, {0, 0.5f}, {labelX + labelWidth * 0.5f, 0},
              {labelWidth, row.height}, row.fontSize,
              row.hexLevel > 0 ? kInk.WithAlpha(0.6f) : kInk.WithAlpha(total ? 1.0f : 0.75f),
              TextAnchor::MiddleLeft);
        Text& value = Label(e, "Value", "0", {1, 0.5f}, {-kRowWidth * 0.25f, 0},
                            {kRowWidth * 0.5f, row.height}, total ? 84.0f : row.fontSize + 6.0f,
                            total ? kTotal : kInk.WithAlpha(row.hexLevel > 0 ? 0.75f : 1.0f),
                            TextAnchor::MiddleRight);
        if (total) value.shadowOffset = {0, -4};
        e.transform().SetLocalScale({0, 0, 1});  // popped in by the breakdown
        results.scoreTextTransforms.emplace_back(e.transform());
        results.scoreValueTexts.emplace_back(value);
    }
    // The line over the total.
    Picture(card, "Divider", "", {0.5f, 1}, {0, -825}, {kRowWidth, 5}, kInk.WithAlpha(0.18f));
}

void BuildSubmit(Entity& card, ResultsManager& results) {
    RectTransform& rt = Element(card, "SubmitButton", {0.5f, 0}, {-90, 150}, {520, 160});
    Entity& e = rt.entity();
    Image& face = e.AddComponent<Image>();
    face.SetSprite(GameArt::Get("ui_button"));
    face.type = ImageType::Sliced;
    Text& caption = Label(e, "Caption", "SUBMIT", {0.5f, 0.5f}, {0, 6}, {480, 120}, 66,
                          Color::White(), TextAnchor::MiddleCenter);
    caption.shadowOffset = {0, -5};
    caption.shadowColor = Color(0, 0, 0, 0.35f);
    CanvasGroup& group = e.AddComponent<CanvasGroup>();
    group.SetAlpha(0.0f);
    group.interactable = false;
    Button& button = e.AddComponent<Button>();
    Ref<ResultsManager> owner(results);
    button.AddListener([owner] {
        if (ResultsManager* r = owner.get()) r->SubmitButton();
    });

    // The countdown ring beside the button fills as the automatic return comes closer.
    Image& ringBack =
        Picture(e, "RingBack", "ui_button_round_white", {1, 0.5f}, {105, 0}, {150, 150}, kRingBack);
    Image& ring = Picture(ringBack.entity(), "Ring", "ui_progress_ring", {0.5f, 0.5f}, {0, 0},
                          {150, 150}, kGold);
    ring.type = ImageType::Filled;
    ring.fillMethod = FillMethod::Radial360;
    ring.fillOrigin = 2;  // from the top
    ring.SetFillAmount(0.0f);
    Picture(ringBack.entity(), "Clock", "icon_timer", {0.5f, 0.5f}, {0, 0}, {78, 78})
        .preserveAspect = true;

    results.submitButtonTransform = Ref<Transform>(e.transform());
    results.submitButtonCanvasGroup = Ref<CanvasGroup>(group);
    results.submitFillImage = Ref<Image>(ring);
}

// A blurred still of the board, darkened, with the screen's edges a little darker still.
Entity& BuildBackdrop(Entity& panel) {
    RectTransform& rt = RectTransform::Create(panel, "Backdrop");
    rt.Stretch();
    Entity& e = rt.entity();
    RectTransform& stillRt = RectTransform::Create(e, "Still");
    stillRt.Stretch();
    RawImage& still = stillRt.entity().AddComponent<RawImage>();
    still.raycastTarget = false;
    ResultsBackdrop& backdrop = e.AddComponent<ResultsBackdrop>();
    backdrop.image = Ref<RawImage>(still);
    RectTransform& shadeRt = RectTransform::Create(e, "Shade");
    shadeRt.Stretch();
    Image& shade = shadeRt.entity().AddComponent<Image>();
    shade.SetColor(kShade);  // catches the touches meant for the board under it
    RectTransform& vignetteRt = RectTransform::Create(e, "Vignette");
    vignetteRt.Stretch();
    Image& vignette = vignetteRt.entity().AddComponent<Image>();
    vignette.SetSprite(GameArt::Get("ui_vignette"));
    vignette.raycastTarget = false;
    e.SetActive(false);  // the results switch it on behind the breakdown
    return e;
}

}  // namespace

void BuildResults(Scene& scene, GameManager& game, const SceneValues& values) {
    Canvas& canvas = Canvas::Create(scene, "ResultsCanvas");
    canvas.sortingOrder = kResultsCanvasOrder;

    RectTransform& root = RectTransform::Create(canvas.entity(), "Results");
    root.Stretch();
    Entity& results = root.entity();
    results.SetActive(false);  // activating it opens the results
    ResultsManager& manager = results.AddComponent<ResultsManager>();
    manager.autoSubmitTime = values.Int("ResultsManager", "autoSubmitTime");
    manager.scoreManager = game.scoreManager;

    // The hex count shows over the board, before the breakdown, on a HUD-dark card of its own.
    Image& tally =
        Picture(results, "HexTally", "ui_panel_dark", {0.5f, 0.5f}, {0, 180}, {860, 700});
    tally.type = ImageType::Sliced;
    CanvasGroup& tallyGroup = tally.entity().AddComponent<CanvasGroup>();
    tallyGroup.SetAlpha(0.0f);
    tallyGroup.blocksRaycasts = false;
    manager.evaluationGroup = Ref<CanvasGroup>(tallyGroup);
    Text& tallyTitle = Label(tally.entity(), "Title", "HEX COUNT", {0.5f, 1}, {0, -85}, {780, 110},
                             72, kGold, TextAnchor::MiddleCenter);
    tallyTitle.outlineWidth = 6;
    tallyTitle.outlineColor = kInk;
    tallyTitle.shadowOffset = {0, -6};
    Picture(tally.entity(), "Tile", "hex_5", {0.5f, 1}, {-330, -85}, {80, 80}, kHexTint)
        .preserveAspect = true;
    Picture(tally.entity(), "Tile", "hex_5", {0.5f, 1}, {330, -85}, {80, 80}, kHexTint)
        .preserveAspect = true;
    Text& evaluation =
        Label(tally.entity(), "EvaluationText", "", {0.5f, 0.5f}, {0, -50}, {800, 520}, 60,
              Color::White().WithAlpha(0.0f), TextAnchor::MiddleCenter);
    evaluation.outlineWidth = 6;
    evaluation.outlineColor = kInk;
    evaluation.shadowOffset = {0, -6};
    evaluation.lineSpacing = 1.1f;
    manager.evaluationText = Ref<Text>(evaluation);

    RectTransform& panelRt = RectTransform::Create(results, "Panel");
    panelRt.Stretch();
    Entity& panel = panelRt.entity();
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    group.SetAlpha(0.0f);
    group.blocksRaycasts = false;  // until the breakdown shows
    manager.resultsCanvasGroup = Ref<CanvasGroup>(group);
    manager.postProcessingObject = Ref<Entity>(BuildBackdrop(panel));

    Image& card =
        Picture(panel, "Card", "ui_panel", {0.5f, 0.5f}, {0, 40}, {kCardWidth, kCardHeight});
    card.type = ImageType::Sliced;
    card.raycastTarget = true;
    Text& title = Label(card.entity(), "Title", "RESULTS", {0.5f, 1}, {0, -100}, {820, 120}, 88,
                        kGold, TextAnchor::MiddleCenter);
    title.outlineWidth = 6;
    title.outlineColor = kInk;
    title.shadowOffset = {0, -8};
    BuildRows(card.entity(), manager);
    BuildSubmit(card.entity(), manager);

    game.resultsManager = Ref<ResultsManager>(manager);
}

}  // namespace hexpeg
