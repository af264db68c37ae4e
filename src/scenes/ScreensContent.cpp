#include "scenes/ScreensContent.h"

#include <string>

#include "assets/GameArt.h"
#include "hud/ResultsManager.h"
#include "match/GameManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/BuilderKit.h"
#include "screens/PauseScreenManager.h"
#include "screens/PreMatchScreenManager.h"

namespace hexpeg {

using namespace platform;

using namespace kit;

namespace {

// Above the HUD; the results, opened from here, draw above the pause panel.
constexpr int kPauseCanvasOrder = 30;
// Above the HUD too; the match's fade cover draws over it.
constexpr int kPreMatchCanvasOrder = 35;

// A dark strip across the card: one line of the breakdown, popping in on its own.
RectTransform& Strip(Entity& card, PauseScreenManager& pause, const std::string& name, float y) {
    RectTransform& row = Element(card, name, {0, y}, {760, 96});
    Image& strip = row.entity().AddComponent<Image>();
    strip.SetSprite(GameArt::Get("ui_panel_dark"));
    strip.type = ImageType::Sliced;
    strip.pixelsPerUnitMultiplier = 2.0f;
    strip.raycastTarget = false;
    pause.elementsCanvasGroups.emplace_back(PopGroup(row.entity()));
    pause.elementsTransform.emplace_back(row.entity().transform());
    return row;
}

// The category on the left of its strip, its value on the right.
Text& BreakdownRow(Entity& card, PauseScreenManager& pause, const std::string& name,
                   const std::string& title, float y) {
    Entity& row = Strip(card, pause, name, y).entity();
    Label(row, "Caption", title, {-160, 0}, {400, 90}, 54, true, TextAnchor::MiddleLeft);
    return Label(row, "Value", "0", {160, 0}, {400, 90}, 56, true, TextAnchor::MiddleRight);
}

// The question asked before a match ends, over the whole panel: END or BACK.
void BuildEndMatchDialog(Entity& screen, PauseScreenManager& pause) {
    RectTransform& root = RectTransform::Create(screen, "EndMatchDialog");
    root.Stretch();
    CanvasGroup& group = root.entity().AddComponent<CanvasGroup>();
    group.SetAlpha(0.0f);
    group.interactable = false;
    group.blocksRaycasts = false;
    pause.dialogCanvasGroup = Ref<CanvasGroup>(group);
    RectTransform& dim = RectTransform::Create(root.entity(), "Dim");
    dim.Stretch(-200);
    dim.entity().AddComponent<Image>().SetColor(Color::FromHex(0x0A1030, 0.55f));

    RectTransform& card = Element(root.entity(), "DialogCard", {0, -40}, {800, 560});
    Image& cardImage = card.entity().AddComponent<Image>();
    cardImage.SetSprite(GameArt::Get("ui_panel"));
    cardImage.type = ImageType::Sliced;
    pause.dialogTransform = Ref<Transform>(card.entity().transform());
    Text& title = Label(card.entity(), "Title", "End the match?", {0, 160}, {720, 110}, 76);
    title.SetColor(Color::FromHex(kInk));
    title.shadowOffset = {0, 0};
    pause.dialogTitleText = Ref<Text>(title);
    Text& body = Label(card.entity(), "Body", "Your score so far will be submitted.", {0, 50},
                       {720, 70}, 40, false);
    body.SetColor(Color::FromHex(kInk, 0.75f));
    body.shadowOffset = {0, 0};

    Ref<PauseScreenManager> self(pause);
    Button& confirm =
        WideButton(card.entity(), "ConfirmEndButton", "END", {-180, -130}, {320, 140}, true);
    confirm.AddListener([self] {
        if (self) self->ConfirmEndMatch();
    });
    if (Text* caption = confirm.entity().GetComponentInChildren<Text>())
        pause.dialogConfirmText = Ref<Text>(*caption);
    WideButton(card.entity(), "CancelEndButton", "BACK", {180, -130}, {320, 140})
        .AddListener([self] {
            if (self) self->CancelEndMatch();
        });
    root.entity().SetActive(false);
}

}  // namespace

void BuildPauseScreen(Scene& scene, GameManager& game) {
    Canvas& canvas = Canvas::Create(scene, "PauseCanvas");
    canvas.sortingOrder = kPauseCanvasOrder;

    RectTransform& root = RectTransform::Create(canvas.entity(), "PauseScreen");
    root.Stretch();
    PauseScreenManager& pause = root.entity().AddComponent<PauseScreenManager>();

    // The panel: hidden, see-through and untouchable until the pause opens it.
    RectTransform& panel = RectTransform::Create(root.entity(), "PausePanel");
    panel.Stretch();
    CanvasGroup& panelGroup = panel.entity().AddComponent<CanvasGroup>();
    panelGroup.SetAlpha(0.0f);
    panelGroup.interactable = false;
    panelGroup.blocksRaycasts = false;
    pause.canvasGroup = Ref<CanvasGroup>(panelGroup);

    // The dimmed match behind, which also keeps touches off the field and the HUD.
    RectTransform& dim = RectTransform::Create(panel.entity(), "Dim");
    dim.Stretch(-200);
    dim.entity().AddComponent<Image>().SetColor(Color::FromHex(0x0A1030, 0.62f));

    RectTransform& card = Element(panel.entity(), "Card", {0, -10}, {900, 1460});
    Image& cardImage = card.entity().AddComponent<Image>();
    cardImage.SetSprite(GameArt::Get("ui_panel"));
    cardImage.type = ImageType::Sliced;
    cardImage.raycastTarget = false;

    const auto pop = [&pause](Entity& element) {
        pause.elementsCanvasGroups.emplace_back(PopGroup(element));
        pause.elementsTransform.emplace_back(element.transform());
    };

    // The title sits on a ribbon over the card's top edge.
    RectTransform& title = Element(card.entity(), "PauseTitle", {0, 715}, {620, 170});
    Image& ribbon = title.entity().AddComponent<Image>();
    ribbon.SetSprite(GameArt::Get("ui_button_white"));
    ribbon.type = ImageType::Sliced;
    ribbon.SetColor(Color::FromHex(kAccent));
    ribbon.raycastTarget = false;
    Label(title.entity(), "Text", "PAUSED", {0, 8}, {620, 150}, 92);
    pop(title.entity());

    // The HUD shows the score so far; this one adds what the lit hexes will bring at the end,
    // and says so, or the two would seem to disagree.
    RectTransform& total = Element(card.entity(), "PauseTotal", {0, 470}, {760, 240});
    Text& totalTitle = Label(total.entity(), "Title", "SCORE AT THE END", {0, 88}, {760, 60}, 44);
    totalTitle.SetColor(Color::FromHex(kInk, 0.7f));
    totalTitle.shadowOffset = {0, 0};
    Text& totalValue = Label(total.entity(), "Value", "0", {0, -2}, {760, 130}, 124);
    totalValue.SetColor(Color::FromHex(kInk));
    totalValue.shadowOffset = {0, 0};
    pause.totalScoreText = Ref<Text>(totalValue);
    Text& hexesNote = Label(total.entity(), "HexesNote", "", {0, -92}, {760, 50}, 34, false);
    hexesNote.SetColor(Color::FromHex(kInk, 0.7f));
    hexesNote.shadowOffset = {0, 0};
    pause.hexesNoteText = Ref<Text>(hexesNote);
    pop(total.entity());

    pause.pegsScoreText = Ref<Text>(BreakdownRow(card.entity(), pause, "PegsRow", "Pegs", 280));
    pause.hexesScoreText =
        Ref<Text>(BreakdownRow(card.entity(), pause, "HexesRow", "Hexes to come", 168));

    // The hexes by level: each level's tile with what its lit tiles will bring, under a line
    // that says what the numbers are.
    RectTransform& levelsRow = Strip(card.entity(), pause, "HexLevels", 36);
    levelsRow.sizeDelta = {760, 136};
    Entity& levels = levelsRow.entity();
    Text& legend = Label(levels, "Legend", "by level: each lit hex is worth its level", {0, 38},
                         {720, 44}, 32, false);
    legend.SetColor(Color::White().WithAlpha(0.8f));
    for (int i = 0; i < 5; ++i) {
        const float x = -300.0f + 150.0f * static_cast<float>(i);
        Picture(levels, "Hex" + std::to_string(i + 1), "hex_" + std::to_string(i + 1),
                {x - 30, -20}, {62, 62});
        Text& value = Label(levels, "Value" + std::to_string(i + 1), "0", {x + 34, -20}, {80, 76},
                            42, true, TextAnchor::MiddleLeft);
        pause.hexesScoreTexts[static_cast<size_t>(i)] = Ref<Text>(value);
    }

    pause.clearScoreText = Ref<Text>(BreakdownRow(card.entity(), pause, "ClearRow", "Clear", -96));
    pause.bonusScoreText = Ref<Text>(BreakdownRow(card.entity(), pause, "BonusRow", "Bonus", -208));

    // The switches: each has its own group, faded in apart from the panel.
    RectTransform& switches = Element(card.entity(), "PauseSwitches", {0, -345}, {440, 150});
    Ref<PauseScreenManager> self(pause);
    const auto makeSwitch = [&](const std::string& name, const std::string& icon,
                                const std::string& off, float x, Ref<CanvasGroup>& group,
                                Ref<Image>& iconField, Ref<Image>& blockField) {
        Image* glyph = nullptr;
        Button& button = RoundButton(switches.entity(), name, icon, {x, 0}, 150, &glyph);
        CanvasGroup& g = button.entity().AddComponent<CanvasGroup>();
        g.SetAlpha(0.0f);
        g.interactable = false;
        g.blocksRaycasts = false;
        group = Ref<CanvasGroup>(g);
        iconField = Ref<Image>(*glyph);
        Image& block = Picture(button.entity(), "Off", off, {0, 5}, {104, 104});
        block.SetColor(Color::FromHex(0xE8343A, 0.0f));  // off shows once opened
        blockField = Ref<Image>(block);
        return &button;
    };
    makeSwitch("SoundSwitch", "icon_sound", "icon_sound_off", -110, pause.soundCanvasGroup,
               pause.soundImage, pause.blockSoundImage)
        ->AddListener([self] {
            if (self) self->ToggleSound();
        });
    makeSwitch("MusicSwitch", "icon_music", "icon_music_off", 110, pause.musicCanvasGroup,
               pause.musicImage, pause.blockMusicImage)
        ->AddListener([self] {
            if (self) self->ToggleMusic();
        });
    pop(switches.entity());

    Button& resume = WideButton(card.entity(), "ResumeButton", "RESUME", {0, -510}, {600, 150});
    resume.AddListener([self] {
        if (self) self->ResumeButtonAction();
    });
    pop(resume.entity());

    Button& end = WideButton(card.entity(), "EndMatchButton", "END MATCH", {0, -650}, {460, 104},
                             /*white=*/true);
    end.AddListener([self] {
        if (self) self->EndMatchButtonAction();
    });
    pop(end.entity());

    BuildEndMatchDialog(root.entity(), pause);  // beside the panel, which it leaves untouchable

    panel.entity().SetActive(false);
    pause.resultsManager = game.resultsManager;
    game.pauseScreenManager = Ref<PauseScreenManager>(pause);
}

void BuildPreMatchScreen(Scene& scene, GameManager& game) {
    Canvas& canvas = Canvas::Create(scene, "PreMatchCanvas");
    canvas.sortingOrder = kPreMatchCanvasOrder;
    RectTransform& root = RectTransform::Create(canvas.entity(), "PreMatchScreen");
    root.Stretch();
    PreMatchScreenManager& screen = root.entity().AddComponent<PreMatchScreenManager>();
    CanvasGroup& group = root.entity().AddComponent<CanvasGroup>();
    group.SetAlpha(0.0f);
    screen.canvasGroup = Ref<CanvasGroup>(group);

    // The match waits behind, dimmed, and nothing on it can be touched before the start.
    RectTransform& dim = RectTransform::Create(root.entity(), "Dim");
    dim.Stretch(-200);
    dim.entity().AddComponent<Image>().SetColor(Color::FromHex(0x0A1030, 0.55f));

    const auto pop = [&screen](Entity& element) {
        screen.elementsCanvasGroups.emplace_back(PopGroup(element));
        screen.elementsTransforms.emplace_back(element.transform());
    };

    RectTransform& title = Element(root.entity(), "PreMatchTitle", {0, 560}, {680, 180});
    Image& ribbon = title.entity().AddComponent<Image>();
    ribbon.SetSprite(GameArt::Get("ui_button_white"));
    ribbon.type = ImageType::Sliced;
    ribbon.SetColor(Color::FromHex(kAccent));
    ribbon.raycastTarget = false;
    Label(title.entity(), "Text", "READY?", {0, 8}, {680, 160}, 96);
    pop(title.entity());

    // The match length and the balls, side by side.
    RectTransform& card = Element(root.entity(), "PreMatchCard", {0, 210}, {860, 420});
    Image& cardImage = card.entity().AddComponent<Image>();
    cardImage.SetSprite(GameArt::Get("ui_panel"));
    cardImage.type = ImageType::Sliced;
    cardImage.raycastTarget = false;
    const auto column = [&](const std::string& name, const std::string& icon,
                            const std::string& caption, float x, bool tinted) -> Text& {
        Image& glyph = Picture(card.entity(), name + "Icon", icon, {x, 100}, {110, 110});
        if (tinted) glyph.SetColor(Color::FromHex(kAccent));  // a white glyph on the white card
        Text& value = Label(card.entity(), name + "Value", "", {x, -30}, {360, 130}, 112);
        value.SetColor(Color::FromHex(kInk));
        value.shadowOffset = {0, 0};
        Text& label = Label(card.entity(), name + "Caption", caption, {x, -135}, {360, 60}, 44);
        label.SetColor(Color::FromHex(kInk, 0.7f));
        label.shadowOffset = {0, 0};
        return value;
    };
    screen.timeText = Ref<Text>(column("Time", "icon_timer", "TIME", -200, true));
    screen.ballsText = Ref<Text>(column("Balls", "ball", "BALLS", 200, false));
    pop(card.entity());

    // Element 2 is the start button's (the screen silences it once pressed). It sits well
    // away from where the lobby's PLAY and the results' SUBMIT were, so a tap meant for
    // those cannot start the match.
    Button& start = WideButton(root.entity(), "StartMatchButton", "START", {0, -150}, {600, 180});
    Ref<PreMatchScreenManager> self(screen);
    start.AddListener([self] {
        if (self) self->StartMatchButton();
    });
    pop(start.entity());

    Text& hint = Label(root.entity(), "PreMatchHint", "Drag to aim, tap to shoot", {0, -330},
                       {900, 80}, 46, false);
    pop(hint.entity());

    root.entity().SetActive(false);
    game.preMatchScreenManager = Ref<PreMatchScreenManager>(screen);
}

}  // namespace hexpeg
