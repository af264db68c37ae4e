#include "platform/tournament/LobbyView.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Sprite.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hexpeg::platform {

namespace {

constexpr int kSortingOrder = 1000;  // over every screen of the game

// The platform brings its own art: one anti-aliased rounded card, 9-sliced to any size.
SpritePtr RoundedCard() {
    static SpritePtr card = [] {
        constexpr int size = 96, radius = 40;
        PixelImage image(size, size, 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float cx = std::clamp(x + 0.5f, float(radius), float(size - radius));
                const float cy = std::clamp(y + 0.5f, float(radius), float(size - radius));
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                const float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                image.Set(x, y, PixelImage::Pack(255, 255, 255, static_cast<uint8_t>(a * 255)));
            }
        return Sprite::FromImage("platform_card", std::move(image), {0.5f, 0.5f}, 100.0f,
                                 SpriteBorder{radius, radius, radius, radius});
    }();
    return card;
}

RectTransform& Box(Entity& parent, const std::string& name, Vec2 position, Vec2 size) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.SetAnchoredPosition(position);
    rt.sizeDelta = size;
    return rt;
}

Image& Card(Entity& parent, const std::string& name, Vec2 position, Vec2 size, Color color) {
    RectTransform& rt = Box(parent, name, position, size);
    Image& image = rt.entity().AddComponent<Image>();
    image.SetSprite(RoundedCard());
    image.type = ImageType::Sliced;
    image.SetColor(color);
    return image;
}

Text& Label(Entity& parent, const std::string& name, Vec2 position, Vec2 size, float fontSize,
            bool bold, Color color, const std::string& text) {
    RectTransform& rt = Box(parent, name, position, size);
    Text& label = rt.entity().AddComponent<Text>();
    label.fontSize = fontSize;
    label.bold = bold;
    label.SetColor(color);
    label.SetText(text);
    label.shadowOffset = {0, -4};
    return label;
}

Button& MakeButton(Entity& parent, const std::string& name, Vec2 position, Vec2 size, Color color,
                   const std::string& caption, float fontSize) {
    Image& face = Card(parent, name, position, size, color);
    Button& button = face.entity().AddComponent<Button>();
    Label(face.entity(), "Caption", {0, 0}, size, fontSize, true, Color::White(), caption);
    return button;
}

CanvasGroup& Group(Entity& parent, const std::string& name) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.Stretch();
    return rt.entity().AddComponent<CanvasGroup>();
}

const Color kInk = Color::FromHex(0xF4F7FF);
const Color kMuted = Color::FromHex(0x9FB3D9);
const Color kGold = Color::FromHex(0xFFC94A);

}  // namespace

LobbyView& LobbyView::Ensure() {
    static Ref<LobbyView> view;  // one per engine: the Ref empties with the old engine's scenes
    if (LobbyView* v = view.get()) return *v;
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) scene = &SceneManager::CreateScene("Platform");
    Entity& root = scene->CreateEntity("TournamentPlatform");
    SceneManager::DontDestroyOnLoad(root);
    LobbyView& created = root.AddComponent<LobbyView>();
    view = Ref<LobbyView>(created);
    return created;
}

void LobbyView::Awake() {
    Scene& scene = entity().scene();
    Canvas& canvas = Canvas::Create(scene, "PlatformCanvas");
    canvas.sortingOrder = kSortingOrder;
    Entity& root = canvas.entity();
    SceneManager::DontDestroyOnLoad(root);
    canvas_ = Ref<Entity>(root);

    RectTransform& backdrop = RectTransform::Create(root, "Backdrop");
    backdrop.Stretch();
    backdrop.entity().AddComponent<Image>().SetColor(Color::FromHex(0x0B1230, 0.97f));

    // The lobby.
    CanvasGroup& lobby = Group(root, "Lobby");
    lobbyGroup_ = Ref<CanvasGroup>(lobby);
    Entity& l = lobby.entity();
    Label(l, "Title", {0, 640}, {1000, 140}, 104, true, kGold, kTournamentName);
    Label(l, "Subtitle", {0, 530}, {1000, 80}, 40, false, kMuted,
          "One board for every entrant. Best score wins.");
    Image& card = Card(l, "ScoresCard", {0, 140}, {880, 620}, Color::FromHex(0x1B2A5C));
    Label(card.entity(), "BestCaption", {0, 230}, {800, 70}, 44, true, kMuted, "YOUR BEST");
    best_ = Ref<Text>(Label(card.entity(), "Best", {0, 130}, {800, 130}, 110, true, kInk, "-"));
    Label(card.entity(), "RecentCaption", {0, 10}, {800, 60}, 40, true, kMuted, "RECENT");
    recent_ = Ref<Text>(Label(card.entity(), "Recent", {0, -170}, {800, 300}, 44, false, kInk, ""));
    play_ = Ref<Button>(
        MakeButton(l, "Play", {0, -430}, {620, 180}, Color::FromHex(0x2DBE6C), "PLAY", 84));
    play_->AddListener([] { TournamentPlatform::Play(); });
    back_ = Ref<Button>(
        MakeButton(l, "Back", {0, -660}, {420, 120}, Color::FromHex(0x33416E), "BACK", 52));
    back_->AddListener([] { TournamentPlatform::Exit(); });

    // The results view.
    CanvasGroup& results = Group(root, "Results");
    resultsGroup_ = Ref<CanvasGroup>(results);
    Entity& r = results.entity();
    Label(r, "Title", {0, 640}, {1000, 140}, 96, true, kGold, kTournamentName);
    Image& scoreCard = Card(r, "ScoreCard", {0, 180}, {880, 560}, Color::FromHex(0x1B2A5C));
    Label(scoreCard.entity(), "Caption", {0, 190}, {800, 70}, 44, true, kMuted, "YOUR SCORE");
    score_ =
        Ref<Text>(Label(scoreCard.entity(), "Score", {0, 40}, {800, 200}, 160, true, kInk, "0"));
    standing_ = Ref<Text>(
        Label(scoreCard.entity(), "Standing", {0, -170}, {800, 90}, 52, false, kMuted, ""));
    continue_ = Ref<Button>(
        MakeButton(r, "Continue", {0, -430}, {620, 180}, Color::FromHex(0x2D8BE6), "CONTINUE", 72));
    continue_->AddListener([] { TournamentPlatform::ReturnToPlatform(); });

    music_ = Ref<AudioSource>(entity().AddComponent<AudioSource>());
    music_->SetLoop(true);
    music_->SetVolume(0.6f);
    root.SetActive(false);
}

void LobbyView::Update() {
    Shown want = Shown::None;
    switch (TournamentPlatform::screen()) {
        case TournamentPlatform::Screen::Lobby:
            want = Shown::Lobby;
            break;
        case TournamentPlatform::Screen::Results:
            want = Shown::Results;
            break;
        default:
            break;
    }
    if (want != shown_) Show(want);
}

void LobbyView::Show(Shown what) {
    shown_ = what;
    if (!canvas_) return;
    canvas_->SetActive(what != Shown::None);
    if (what == Shown::None) {
        if (music_) music_->Stop();
        return;
    }
    const bool lobby = what == Shown::Lobby;
    lobbyGroup_->SetAlpha(lobby ? 1.0f : 0.0f);
    lobbyGroup_->interactable = lobbyGroup_->blocksRaycasts = lobby;
    resultsGroup_->SetAlpha(lobby ? 0.0f : 1.0f);
    resultsGroup_->interactable = resultsGroup_->blocksRaycasts = !lobby;
    Refresh();

    const std::string wanted = TournamentPlatform::lobbyMusic();
    if (music_ && (wanted != musicName_ || !music_->isPlaying())) {
        musicName_ = wanted;
        music_->SetClip(AudioLibrary::Find(wanted));
        music_->Play();
    }
}

void LobbyView::Refresh() {
    const auto best = TournamentPlatform::BestScore();
    best_->SetText(best ? std::to_string(*best) : "-");
    std::string recent;
    for (const ScoreRecord& r : TournamentPlatform::RecentScores(5)) {
        if (!recent.empty()) recent += '\n';
        recent += std::to_string(r.score);
    }
    recent_->SetText(recent.empty() ? "No matches yet: press Play!" : recent);

    const auto shownScore = TournamentPlatform::resultsScore();
    score_->SetText(std::to_string(shownScore.value_or(0)));
    const Standing standing = TournamentPlatform::CurrentStanding();
    std::string line = "Score not recorded yet";
    if (standing.entrants > 0) {
        line = "Rank ";
        line += std::to_string(standing.rank);
        line += " of ";
        line += std::to_string(standing.entrants);
    }
    standing_->SetText(line);
}

std::string LobbyView::lobbyText() const {
    return kTournamentName + "\nBest: " + best_->text() + "\n" + recent_->text();
}

std::string LobbyView::resultsText() const {
    return score_->text() + "\n" + standing_->text();
}

}  // namespace hexpeg::platform
