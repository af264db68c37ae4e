/*
 * Draws the lobby and results screens over the game and keeps their words, rows and music in step
 * with TournamentPlatform. SetStyle stores the style in a shared setting, and the view's Awake
 * copies it, builds both screens on one canvas and leaves that canvas off, so the style must be
 * set before Ensure makes the view. Update compares the platform's screen with the one shown, and
 * its revision with the last one drawn, then calls Show or Refresh as needed. The buttons and the
 * back key only call the platform; the screen changes when Update next sees the platform's new
 * state.
 */
#include "platform/tournament/LobbyView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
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
constexpr float kMusicVolume = 0.6f;

// Without the game's art the platform draws one anti-aliased rounded card, 9-sliced to any size.
SpritePtr RoundedCard() {
    // Built once, at the first call, and shared by all that lack art. It is white, so the colour
    // an Image is given is the colour seen.
    static SpritePtr card = [] {
        constexpr int size = 96, radius = 40;
        PixelImage image(size, size, 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Each pixel centre is clamped to the inner square from 40 to 56, and its distance
                // to that point decides the alpha. Pixel (0, 48) is 39.5 away and stays opaque, so
                // straight edges are crisp; pixel (0, 0) is about 55.9 away and is clear. Only
                // distances between 39.5 and 40.5 give a partial alpha, which smooths the corners.
                const float cx = std::clamp(x + 0.5f, float(radius), float(size - radius));
                const float cy = std::clamp(y + 0.5f, float(radius), float(size - radius));
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                const float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                image.Set(x, y, PixelImage::Pack(255, 255, 255, static_cast<uint8_t>(a * 255)));
            }
        // The border equals the radius, so the corners keep their shape and only the 16 pixels
        // between them stretch.
        return Sprite::FromImage("platform_card", std::move(image), {0.5f, 0.5f}, 100.0f,
                                 SpriteBorder{radius, radius, radius, radius});
    }();
    return card;
}

// The style waiting for the next view. SetStyle writes it and Awake copies it, so a view already
// made keeps its own copy.
LobbyStyle& StyleSetting() {
    static LobbyStyle style;
    return style;
}

// Both anchors are the same point of the parent, so `size` is the box's real size and `position`
// is an offset from that point. With anchor {0.5, 1}, a negative y goes down from the parent's top
// edge.
RectTransform& Box(Entity& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.SetAnchors(anchor, anchor);
    rt.SetAnchoredPosition(position);
    rt.sizeDelta = size;
    return rt;
}

// A sliced panel that falls back to RoundedCard when the style has no sprite. It does not catch
// touches; MakeButton turns that on again for its face.
Image& Picture(Entity& parent, const std::string& name, const SpritePtr& sprite, Vec2 anchor,
               Vec2 position, Vec2 size, Color color) {
    Image& image = Box(parent, name, anchor, position, size).entity().AddComponent<Image>();
    image.SetSprite(sprite ? sprite : RoundedCard());
    image.type = ImageType::Sliced;
    image.SetColor(color);
    image.raycastTarget = false;
    return image;
}

// There is no fallback art here: without a sprite the entity is still made but switched off, so
// callers may pass a null sprite.
Image& Icon(Entity& parent, const std::string& name, const SpritePtr& sprite, Vec2 position,
            Vec2 size) {
    Image& image = Box(parent, name, {0.5f, 0.5f}, position, size).entity().AddComponent<Image>();
    image.SetSprite(sprite);
    image.preserveAspect = true;
    image.raycastTarget = false;
    if (!sprite) image.entity().SetActive(false);
    return image;
}

Text& Label(Entity& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
            float fontSize, Color color, TextAnchor alignment, const std::string& text = "") {
    Text& label = Box(parent, name, anchor, position, size).entity().AddComponent<Text>();
    label.fontSize = fontSize;
    label.bold = true;
    label.SetColor(color);
    label.alignment = alignment;
    label.SetText(text);
    return label;
}

Text& Title(Entity& parent, const LobbyStyle& style, Vec2 position, float fontSize,
            const std::string& text) {
    Text& title = Label(parent, "Title", {0.5f, 0.5f}, position, {1040, fontSize * 1.4f}, fontSize,
                        style.title, TextAnchor::MiddleCenter, text);
    title.wrap = false;
    title.outlineWidth = 6;
    title.outlineColor = style.titleOutline;
    title.shadowOffset = {0, -8};
    return title;
}

// The button is the picture itself with its caption as a child. `tint` multiplies the sprite, so
// callers pass white for art that has its own colours.
Button& MakeButton(Entity& parent, const std::string& name, const SpritePtr& sprite, Color tint,
                   Vec2 position, Vec2 size, const std::string& caption, float fontSize) {
    Image& face = Picture(parent, name, sprite, {0.5f, 0.5f}, position, size, tint);
    face.raycastTarget = true;
    Button& button = face.entity().AddComponent<Button>();
    Text& label = Label(face.entity(), "Caption", {0.5f, 0.5f}, {0, 6}, size, fontSize,
                        Color::White(), TextAnchor::MiddleCenter, caption);
    label.wrap = false;
    label.shadowOffset = {0, -5};
    label.shadowColor = Color(0, 0, 0, 0.35f);
    return button;
}

// A full-size layer for one whole screen. Show switches it by alpha and by whether it takes input,
// so both layers exist all the time.
CanvasGroup& Group(Entity& parent, const std::string& name) {
    RectTransform& rt = RectTransform::Create(parent, name);
    rt.Stretch();
    return rt.entity().AddComponent<CanvasGroup>();
}

// 4078 reads "4,078", as the match's results write it.
// Built by appending: GCC 12 -O3 warns falsely on inserting into the digits.
std::string Points(int32_t value) {
    // Widened to 64 bits before the sign is turned, since the lowest int32_t has no positive twin
    // in 32 bits. The sign is kept out of `digits`, so it does not count in the grouping.
    const std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits left are a multiple of three. For 4078, at i = 1 three
        // digits are left, which gives "4,078"; i > 0 stops "123" from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// With no default case, a compiler can warn here when a state is added. The empty string at the
// end is for a value outside the named states.
std::string StateName(ScoreState state) {
    switch (state) {
        case ScoreState::Playing:
            return "PLAYING";
        case ScoreState::Accepted:
            return "ACCEPTED";
        case ScoreState::Pending:
            return "PENDING";
        case ScoreState::Refused:
            return "REFUSED";
        case ScoreState::Aborted:
            return "ABORTED";
        case ScoreState::Abandoned:
            return "ABANDONED";
    }
    return "";
}

// A match still being played shares the pending colour. The default takes the aborted and
// abandoned states.
Color StateColor(const LobbyStyle& style, ScoreState state) {
    switch (state) {
        case ScoreState::Accepted:
            return style.accepted;
        case ScoreState::Pending:
        case ScoreState::Playing:
            return style.pending;
        case ScoreState::Refused:
            return style.refused;
        default:
            return style.faded;
    }
}

// The player reads why, not the platform's prefix: "score refused: the replay differs" reads
// "The replay differs".
std::string Reason(const MatchEntry& entry) {
    std::string why = entry.reason;
    for (const char* prefix : {"score refused: ", "score not checked yet: "})
        if (why.rfind(prefix, 0) == 0) why = why.substr(std::string(prefix).size());
    // The prefix is cut first, so a pending "score not checked yet: no answer" becomes "Still
    // trying: no answer". The cast to unsigned char in the next step is needed because toupper is
    // undefined for negative values, which bytes of UTF-8 text can be.
    if (entry.state == ScoreState::Pending) why = "Still trying: " + why;
    if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    return why;
}

// The seconds are padded to two digits and the minutes are not wrapped into hours: 65 gives
// "1:05", 180 gives "3:00" and 3600 gives "60:00".
std::string Clock(int64_t totalSeconds) {
    const int64_t minutes = totalSeconds / 60, seconds = totalSeconds % 60;
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

// "Ends in 3h 12m", "Ends in 45s".
std::string TimeLeft(int64_t seconds) {
    // The tests run from the largest unit down, and each result is rounded down. 104400 seconds is
    // "1d 5h", 11520 is "3h 12m", and 119 is "1m".
    if (seconds <= 0) return "Ended";
    if (seconds >= 86400)
        return "Ends in " + std::to_string(seconds / 86400) + "d " +
               std::to_string(seconds % 86400 / 3600) + "h";
    if (seconds >= 3600)
        return "Ends in " + std::to_string(seconds / 3600) + "h " +
               std::to_string(seconds % 3600 / 60) + "m";
    if (seconds >= 60) return "Ends in " + std::to_string(seconds / 60) + "m";
    return "Ends in " + std::to_string(seconds) + "s";
}

// `name` cut to `most` characters, the last of them an ellipsis, when it is longer: a row or
// line has room for so many and no more.
std::string Fitted(const std::string& name, std::size_t most) {
    // `chars` counts characters while `cut` is a byte offset, so the cut never falls inside a
    // UTF-8 character. With `most` 16, `cut` is where the 16th character begins; a 17-character
    // name keeps 15 and gains the ellipsis, which makes 16.
    std::size_t chars = 0, cut = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (chars + 1 == most) cut = i;
        ++chars;
    }
    return chars <= most ? name : name.substr(0, cut) + "\u2026";
}

// The top of the board, and the player's own place with its neighbours when it is lower:
// the rows to show, `rows` at most.
std::vector<LeaderboardRow> BoardRows(int rows) {
    // `top` is the head of the board, and `around` is the player's row with up to one neighbour on
    // each side, as asked for by the 1.
    std::vector<LeaderboardRow> top = TournamentPlatform::Leaderboard(rows);
    const std::vector<LeaderboardRow> around = TournamentPlatform::LeaderboardAround(1);
    const bool youOnTop =
        std::any_of(top.begin(), top.end(), [](const LeaderboardRow& r) { return r.you; });
    // The head of the board is enough when the player is already in it or has no place at all.
    if (around.empty() || youOnTop) return top;
    // Makes room for the player's rows at the end. With five rows and places 8, 9 and 10 around
    // the player, the top is cut to two and the board reads 1, 2, 8, 9, 10. The loop compares with
    // the last row kept, which moves on with each push; a tie with it is let in only for the
    // player's own row.
    top.resize(std::min<std::size_t>(top.size(), rows - around.size()));
    // Rows already at the top are not shown twice.
    for (const LeaderboardRow& r : around)
        if (top.empty() || r.rank > top.back().rank || (r.rank == top.back().rank && r.you))
            top.push_back(r);
    return top;
}

// Lobby layout, canvas units from the screen's centre.
constexpr float kCardWidth = 960.0f;
constexpr float kRowWidth = 860.0f;
// The scores card is placed 20 lower than kScoresTop, so it spans 450 down to -250, just where the
// leaderboard begins. That one ends at -770. A change to one height or top has to be carried
// through to the other card.
constexpr float kScoresTop = 470.0f, kScoresHeight = 700.0f;
constexpr float kBoardTop = -250.0f, kBoardHeight = 520.0f;
// With the gaps BuildLobby adds, four recent rows of 106 + 10 start at -230 and end at -684 inside
// the 700-high card. Five board rows of 66 + 14 start at -100 and end at -486 inside 520.
constexpr float kRecentRowHeight = 106.0f, kBoardRowHeight = 66.0f;
// What a leaderboard row's name has room for beside its score, in characters.
constexpr std::size_t kNameCharacters = 16;
// Refresh shows this when no server tournament is on, and lobbyText compares against it to leave
// the line out, so both must use this same constant.
const std::string kSubtitle = "One board for every entrant. Best score wins.";

}  // namespace

void LobbyView::SetStyle(LobbyStyle style) {
    StyleSetting() = std::move(style);
}

LobbyView& LobbyView::Ensure() {
    static Ref<LobbyView> view;  // one per engine: the Ref empties with the old engine's scenes
    if (LobbyView* v = view.get()) return *v;
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) scene = &SceneManager::CreateScene("Platform");
    Entity& root = scene->CreateEntity("TournamentPlatform");
    // Without this, a scene change would take the view away with the scene it was made in. Awake
    // does the same for the canvas, which is an entity of its own.
    SceneManager::DontDestroyOnLoad(root);
    LobbyView& created = root.AddComponent<LobbyView>();
    view = Ref<LobbyView>(created);
    return created;
}

void LobbyView::Awake() {
    style_ = StyleSetting();
    Scene& scene = entity().scene();
    Canvas& canvas = Canvas::Create(scene, "PlatformCanvas");
    canvas.sortingOrder = kSortingOrder;
    Entity& root = canvas.entity();
    SceneManager::DontDestroyOnLoad(root);
    // The canvas is kept apart from the view's own entity: Show can switch the whole canvas off
    // while Update goes on running here to switch it on again.
    canvas_ = Ref<Entity>(root);

    // Opaque, and catching every touch: nothing of the game shows or reacts through it.
    RectTransform& backdrop = RectTransform::Create(root, "Backdrop");
    backdrop.Stretch();
    // The alpha is forced to one, whatever alpha the style's colour has.
    backdrop.entity().AddComponent<Image>().SetColor(style_.backdrop.WithAlpha(1.0f));
    if (style_.vignette) {
        RectTransform& vignette = RectTransform::Create(root, "Vignette");
        vignette.Stretch();
        Image& image = vignette.entity().AddComponent<Image>();
        image.SetSprite(style_.vignette);
        image.raycastTarget = false;
    }
    BuildLobby(root);
    BuildResults(root);

    // The source sits on the view's entity and not on the canvas, so hiding the canvas does not
    // silence it; Show has to stop it.
    music_ = Ref<AudioSource>(entity().AddComponent<AudioSource>());
    music_->SetLoop(true);
    // Starts hidden, to agree with the initial Shown::None. Update calls Show only when the wanted
    // screen differs from that.
    root.SetActive(false);
}

// Builds one empty row. `top` is the row's upper edge, measured from the card's top edge and so
// negative; Refresh fills the texts later.
LobbyView::Line LobbyView::MakeLine(Entity& card, float top, float height, bool withDetail) {
    Line line;
    RectTransform& rt = Box(card, "Row", {0.5f, 1}, {0, top - height * 0.5f}, {kRowWidth, height});
    Entity& row = rt.entity();
    line.group = Ref<CanvasGroup>(row.AddComponent<CanvasGroup>());
    Image& strip = row.AddComponent<Image>();
    strip.SetSprite(style_.row ? style_.row : RoundedCard());
    strip.type = ImageType::Sliced;
    strip.SetColor(style_.ink.WithAlpha(0.06f));
    strip.raycastTarget = false;
    line.strip = Ref<Image>(strip);
    // The labels hang from the row's top edge, so their offset is textY - height / 2. A 106-high
    // row with detail gives 17 - 53 = -36, which leaves the lower part for the detail; a 66-high
    // row without it gives -33, its middle.
    const float textY = withDetail ? height * 0.5f - 36.0f : 0.0f;
    const float textHeight = withDetail ? 60.0f : height;
    line.left =
        Ref<Text>(Label(row, "Left", {0, 1}, {130, textY - height * 0.5f}, {220, textHeight}, 34,
                        style_.ink.WithAlpha(0.6f), TextAnchor::MiddleLeft));
    line.middle = Ref<Text>(Label(row, "Middle", {0.5f, 1}, {-20, textY - height * 0.5f},
                                  {360, textHeight}, 42, style_.ink, TextAnchor::MiddleLeft));
    line.right = Ref<Text>(Label(row, "Right", {1, 1}, {-160, textY - height * 0.5f},
                                 {300, textHeight}, 36, style_.ink, TextAnchor::MiddleRight));
    for (Text* t : {line.left.get(), line.middle.get(), line.right.get()})
        t->wrap = false;
    // Only rows with detail get this label. In the others `line.detail` stays empty and must be
    // tested before use, as SetShown does.
    if (withDetail) {
        line.detail = Ref<Text>(Label(row, "Detail", {0.5f, 0}, {0, 24}, {kRowWidth - 48, 40}, 26,
                                      style_.ink.WithAlpha(0.7f), TextAnchor::MiddleLeft));
        line.detail->bold = false;
        line.detail->wrap = false;
    }
    return line;
}

// Hiding also empties the texts, so no words of an earlier refresh stay in an unused row. A row
// shown again must be filled by the caller.
void LobbyView::SetShown(Line& line, bool shown) {
    line.group->SetAlpha(shown ? 1.0f : 0.0f);
    if (!shown)
        for (Text* t : {line.left.get(), line.middle.get(), line.right.get(), line.detail.get()})
            if (t) t->SetText("");
}

bool LobbyView::IsShown(const Line& line) {
    return line.group->alpha() > 0.0f;
}

void LobbyView::BuildLobby(Entity& root) {
    CanvasGroup& lobby = Group(root, "Lobby");
    lobbyGroup_ = Ref<CanvasGroup>(lobby);
    Entity& l = lobby.entity();
    // Without a logo the title moves up from 680 to 760 to take some of its space.
    if (style_.logo) Icon(l, "Logo", style_.logo, {0, 820}, {560, 190});
    title_ = Ref<Text>(Title(l, style_, {0, style_.logo ? 680.0f : 760.0f}, 100, kTournamentName));

    // The rules, as chips: the match length and the balls.
    Entity& rules = Box(l, "Rules", {0.5f, 0.5f}, {0, 560}, {900, 90}).entity();
    Picture(rules, "Chip", style_.row, {0.5f, 0.5f}, {0, 0}, {640, 86},
            style_.onBackdrop.WithAlpha(0.14f));
    Icon(rules, "Clock", style_.clockIcon, {-220, 0}, {60, 60});
    // The style's rules stand here only until Refresh, which puts a server tournament's own rules
    // in their place.
    time_ =
        Ref<Text>(Label(rules, "Time", {0.5f, 0.5f}, {-120, 0}, {160, 80}, 46, style_.onBackdrop,
                        TextAnchor::MiddleCenter, Clock(style_.matchSeconds)));
    time_->wrap = false;
    Icon(rules, "Ball", style_.ballIcon, {-10, 0}, {54, 54});
    balls_ =
        Ref<Text>(Label(rules, "Balls", {0.5f, 0.5f}, {150, 0}, {220, 80}, 46, style_.onBackdrop,
                        TextAnchor::MiddleCenter, std::to_string(style_.balls) + " BALLS"));
    balls_->wrap = false;
    subtitle_ =
        Ref<Text>(Label(l, "Subtitle", {0.5f, 0.5f}, {0, 492}, {1000, 50}, 32,
                        style_.onBackdrop.WithAlpha(0.8f), TextAnchor::MiddleCenter, kSubtitle));
    subtitle_->bold = false;

    // The player's scores: the best, then the latest matches with where each stands.
    Image& scores = Picture(l, "ScoresCard", style_.card, {0.5f, 0.5f},
                            {0, kScoresTop - kScoresHeight * 0.5f - 20},
                            {kCardWidth, kScoresHeight}, Color::White());
    Entity& sc = scores.entity();
    Label(sc, "Caption", {0.5f, 1}, {-170, -70}, {480, 60}, 40, style_.ink.WithAlpha(0.6f),
          TextAnchor::MiddleLeft, "YOUR BEST")
        .wrap = false;
    best_ = Ref<Text>(Label(sc, "Best", {0.5f, 1}, {170, -78}, {480, 100}, 76, style_.ink,
                            TextAnchor::MiddleRight, "-"));
    best_->wrap = false;
    bestRank_ = Ref<Text>(Label(sc, "BestRank", {0.5f, 1}, {-170, -126}, {480, 46}, 30,
                                style_.ink.WithAlpha(0.55f), TextAnchor::MiddleLeft));
    bestRank_->bold = false;
    Label(sc, "RecentCaption", {0.5f, 1}, {0, -196}, {kRowWidth, 50}, 32,
          style_.ink.WithAlpha(0.6f), TextAnchor::MiddleLeft, "RECENT MATCHES");
    // All the rows are made now and kept, and Refresh only fills or hides them. Each starts 116
    // below the one before: -230, -346, -462, -578.
    for (int i = 0; i < kRecentRows; ++i)
        recent_.push_back(MakeLine(sc, -230 - i * (kRecentRowHeight + 10), kRecentRowHeight, true));
    // Lies over the area of the recent rows and is shown only when there are none, by its colour's
    // alpha.
    noRecent_ = Ref<Text>(Label(sc, "NoRecent", {0.5f, 1}, {0, -400}, {kRowWidth, 120}, 40,
                                style_.ink.WithAlpha(0.6f), TextAnchor::MiddleCenter,
                                "No matches yet: press PLAY!"));

    // The leaderboard: ranks shared by ties, the player's own entries marked.
    Image& board =
        Picture(l, "LeaderboardCard", style_.card, {0.5f, 0.5f},
                {0, kBoardTop - kBoardHeight * 0.5f}, {kCardWidth, kBoardHeight}, Color::White());
    Entity& bc = board.entity();
    Label(bc, "Caption", {0.5f, 1}, {0, -58}, {kRowWidth, 60}, 40, style_.ink.WithAlpha(0.6f),
          TextAnchor::MiddleCenter, "LEADERBOARD");
    for (int i = 0; i < kLeaderboardRows; ++i)
        board_.push_back(MakeLine(bc, -100 - i * (kBoardRowHeight + 14), kBoardRowHeight, false));
    noBoard_ = Ref<Text>(Label(bc, "NoBoard", {0.5f, 1}, {0, -260}, {kRowWidth, 100}, 36,
                               style_.ink.WithAlpha(0.6f), TextAnchor::MiddleCenter,
                               "No scores yet: be the first!"));

    back_ = Ref<Button>(MakeButton(l, "Back", style_.plainButton, style_.backButton, {-330, -850},
                                   {300, 150}, "BACK", 54));
    back_->AddListener([] { TournamentPlatform::Exit(); });
    // The game's own button art is drawn untinted; the plain card is white, so it takes the
    // accepted colour to stand out.
    play_ = Ref<Button>(MakeButton(l, "Play", style_.button,
                                   style_.button ? Color::White() : style_.accepted, {150, -850},
                                   {580, 180}, "PLAY", 84));
    play_->AddListener([] { TournamentPlatform::Play(); });
}

void LobbyView::BuildResults(Entity& root) {
    CanvasGroup& results = Group(root, "Results");
    resultsGroup_ = Ref<CanvasGroup>(results);
    Entity& r = results.entity();
    if (style_.logo) Icon(r, "Logo", style_.logo, {0, 820}, {560, 190});
    Title(r, style_, {0, style_.logo ? 680.0f : 760.0f}, 100, kTournamentName);
    Image& card = Picture(r, "ScoreCard", style_.card, {0.5f, 0.5f}, {0, 160}, {kCardWidth, 700},
                          Color::White());
    Entity& c = card.entity();
    Label(c, "Caption", {0.5f, 1}, {0, -90}, {800, 70}, 44, style_.ink.WithAlpha(0.6f),
          TextAnchor::MiddleCenter, "YOUR SCORE");
    score_ = Ref<Text>(Label(c, "Score", {0.5f, 0.5f}, {0, 40}, {860, 200}, 160, style_.ink,
                             TextAnchor::MiddleCenter, "0"));
    score_->wrap = false;
    // Wrapping is not switched off here as it is for the score, since Refresh may put a whole
    // refusal reason in this box.
    standing_ = Ref<Text>(Label(c, "Standing", {0.5f, 0}, {0, 150}, {840, 200}, 44,
                                style_.ink.WithAlpha(0.75f), TextAnchor::MiddleCenter));
    continue_ = Ref<Button>(MakeButton(r, "Continue", style_.button,
                                       style_.button ? Color::White() : style_.accepted, {0, -850},
                                       {620, 180}, "CONTINUE", 72));
    continue_->AddListener([] { TournamentPlatform::ReturnToPlatform(); });
}

void LobbyView::Update() {
    // Any platform screen other than these two means nothing is drawn, so the game is seen.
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
    // While hidden, nothing is refreshed, however often the revision changes. Show refreshes on
    // the way back, so the texts are current when they are seen.
    if (shown_ == Shown::None) return;
    // A retry stored, a score refused: the view follows at once.
    if (TournamentPlatform::revision() != revision_) Refresh();
    ApplyMusicVolume();
    // `leaving_` allows one pending leave at a time. The screen is handed over as it is at the key
    // press, so the routine leaves that one even if another is up by the frame's end.
    if (!leaving_ && Input::GetKeyDown(Key::Escape)) {
        leaving_ = true;
        StartRoutine(LeaveRoutine(shown_));
    }
}

// At the frame's end: the game's Home, updated after this view, must not take the same key
// press as its own (which would quit).
Routine LobbyView::LeaveRoutine(Shown from) {
    co_await WaitForEndOfFrame{};
    // Cleared before the platform is called, so the key works again on the screen that follows.
    leaving_ = false;
    if (from == Shown::Lobby)
        TournamentPlatform::Exit();
    else
        TournamentPlatform::ReturnToPlatform();
}

void LobbyView::ApplyMusicVolume() {
    if (!music_) return;
    // With no switch in the style, music is on. Turning it off only sets the volume to zero, so
    // the track runs on and is heard again as soon as the switch is back.
    const bool on = !style_.musicOn || style_.musicOn();
    music_->SetVolume(on ? kMusicVolume : 0.0f);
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
    // Alpha alone would leave the invisible screen's buttons in the way, and the two layers share
    // the same space, so input is switched along with it.
    lobbyGroup_->interactable = lobbyGroup_->blocksRaycasts = lobby;
    resultsGroup_->SetAlpha(lobby ? 0.0f : 1.0f);
    resultsGroup_->interactable = resultsGroup_->blocksRaycasts = !lobby;
    Refresh();

    // Set before Play, so a player with music off does not hear the first moment of it.
    ApplyMusicVolume();
    const std::string wanted = TournamentPlatform::lobbyMusic();
    // Going between lobby and results leaves a playing track alone. It starts afresh only when the
    // platform names another track or when the music was stopped, as it is each time the screens
    // are hidden.
    if (music_ && (wanted != musicName_ || !music_->isPlaying())) {
        musicName_ = wanted;
        music_->SetClip(AudioLibrary::Find(wanted));
        music_->Play();
    }
}

void LobbyView::Refresh() {
    // Noted before the data is read: if something changes during the refresh, the numbers differ
    // and Update refreshes again.
    revision_ = TournamentPlatform::revision();
    // A server's tournament: its own name, rules and clock; what stops play, said plainly.
    const std::optional<TournamentInfo> tournament = TournamentPlatform::Tournament();
    title_->SetText(tournament && !tournament->name.empty() ? tournament->name : kTournamentName);
    time_->SetText(Clock(tournament ? tournament->matchSeconds : style_.matchSeconds));
    balls_->SetText(std::to_string(tournament ? tournament->balls : style_.balls) + " BALLS");
    std::string subtitle = tournament ? TimeLeft(tournament->secondsLeft) + "  ·  " +
                                            std::to_string(tournament->entrants) + " entrants"
                                      : kSubtitle;
    // The entrant goes in front, as in "Player  ·  Ends in 3h 12m  ·  20 entrants". The name is
    // cut so that the line still has room for the rest.
    if (tournament && !tournament->entrant.empty())
        subtitle = Fitted(tournament->entrant, kNameCharacters) + "  ·  " + subtitle;
    // A status replaces the whole subtitle, entrant and time included. It is known not to be empty
    // here, so its first byte can be read and capitalised.
    if (std::string status = TournamentPlatform::status(); !status.empty()) {
        status[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(status[0])));
        subtitle = status;
    }
    subtitle_->SetText(subtitle);
    const auto best = TournamentPlatform::BestScore();
    best_->SetText(best ? Points(*best) : "-");
    std::string rank;
    if (best) {
        const Standing standing = TournamentPlatform::StandingOf(*best);
        // With no entrants counted there is no rank to tell, and the line stays blank.
        if (standing.entrants > 0)
            rank = "Rank " + std::to_string(standing.rank) + " of " +
                   std::to_string(standing.entrants);
    }
    bestRank_->SetText(rank);

    const auto matches = TournamentPlatform::RecentMatches(kRecentRows);
    // 0.6 is the alpha the label was built with. lobbyText reads this alpha too, to know whether
    // the message is on show.
    noRecent_->SetColor(noRecent_->color().WithAlpha(matches.empty() ? 0.6f : 0.0f));
    for (std::size_t i = 0; i < recent_.size(); ++i) {
        Line& line = recent_[i];
        // Every slot is visited, also those past the data, so rows filled by an earlier refresh
        // are hidden when the list gets shorter. The `continue` below must stay ahead of
        // matches[i].
        SetShown(line, i < matches.size());
        if (i >= matches.size()) continue;
        const MatchEntry& m = matches[i];
        // Accepted, pending and refused matches have a score to show; the others get a dash, not a
        // misleading zero.
        const bool scored = m.state != ScoreState::Aborted && m.state != ScoreState::Abandoned &&
                            m.state != ScoreState::Playing;
        line.left->SetText("Match " + std::to_string(m.matchId));
        line.middle->SetText(scored ? Points(m.score) : "-");
        line.right->SetText(StateName(m.state));
        line.right->SetColor(StateColor(style_, m.state));
        std::string detail = Reason(m);
        // These fixed sentences replace whatever Reason gave, for the states that have no score.
        if (m.state == ScoreState::Abandoned) detail = "The game closed before it ended";
        if (m.state == ScoreState::Aborted) detail = "Ended without a score";
        if (m.state == ScoreState::Playing) detail = "Begun, not scored yet";
        line.detail->SetText(detail);
    }

    const auto rows = BoardRows(kLeaderboardRows);
    noBoard_->SetColor(noBoard_->color().WithAlpha(rows.empty() ? 0.6f : 0.0f));
    for (std::size_t i = 0; i < board_.size(); ++i) {
        Line& line = board_[i];
        SetShown(line, i < rows.size());
        if (i >= rows.size()) continue;
        const LeaderboardRow& row = rows[i];
        line.left->SetText("#" + std::to_string(row.rank));
        // A server's rows carry the entrants' own names, however long they are.
        const std::string you = row.you ? "  (you)" : "";
        // A row with a match number shows the name uncut and no "(you)"; its highlighted strip
        // marks the player instead. Other rows fit name and mark together into 16 characters: "
        // (you)" takes 7, which leaves 9 for the name.
        line.middle->SetText(row.matchId ? row.entrant + "  ·  match " + std::to_string(row.matchId)
                                         : Fitted(row.entrant, kNameCharacters - you.size()) + you);
        // Board rows turn round the sizes MakeLine gave: the name goes down from 42 to 34, and the
        // score below goes up from 36 to 42.
        line.middle->fontSize = 34;
        line.right->SetText(Points(row.score));
        line.right->fontSize = 42;
        // Set in both cases, since a slot that held the player or the first place may hold someone
        // else after the next refresh.
        line.strip->SetColor(row.rank == 1 || row.you ? style_.highlight
                                                      : style_.ink.WithAlpha(0.06f));
    }

    // The results texts are filled in every refresh, whichever screen is up, so they are ready
    // when it changes.
    const auto shownScore = TournamentPlatform::resultsScore();
    score_->SetText(Points(shownScore.value_or(0)));
    // Stays when the platform has no latest score, and also when an accepted one has no counted
    // entrants to be ranked among.
    std::string line = "Score not recorded yet";
    if (const auto latest = TournamentPlatform::LatestScore()) {
        switch (latest->state) {
            case ScoreState::Accepted: {
                const Standing standing = TournamentPlatform::CurrentStanding();
                if (standing.entrants > 0)
                    line = "Rank " + std::to_string(standing.rank) + " of " +
                           std::to_string(standing.entrants);
                break;
            }
            case ScoreState::Pending:
                line = "Pending. " + Reason(*latest);
                break;
            case ScoreState::Refused:
                line = "Refused. " + Reason(*latest);
                break;
            default:
                line = "Ended without a score";
                break;
        }
    }
    standing_->SetText(line);
}

std::string LobbyView::lobbyText() const {
    // Takes the number from "7 BALLS", up to the first space, so the line can say "7 balls" in
    // lower case.
    const std::string balls = balls_->text().substr(0, balls_->text().find(' '));
    std::string out = title_->text() + "\n" + time_->text() + " · " + balls + " balls";
    if (subtitle_->text() != kSubtitle) out += "\n" + subtitle_->text();
    out += "\nBest: " + best_->text();
    if (!bestRank_->text().empty()) out += " (" + bestRank_->text() + ")";
    if (noRecent_->color().a > 0.0f) out += "\n" + noRecent_->text();
    // Hidden rows are left out, so the text has just the matches a player would see. Recent rows
    // all have a detail label, which the loop relies on; the board's loop below must not read it.
    for (const Line& line : recent_) {
        if (!IsShown(line)) continue;
        out += "\n" + line.left->text() + " " + line.middle->text() + " " + line.right->text();
        if (!line.detail->text().empty()) out += " (" + line.detail->text() + ")";
    }
    out += "\nLeaderboard:";
    if (noBoard_->color().a > 0.0f) out += " " + noBoard_->text();
    for (const Line& line : board_)
        if (IsShown(line))
            out += "\n" + line.left->text() + " " + line.middle->text() + " " + line.right->text();
    return out;
}

std::string LobbyView::resultsText() const {
    // Both are as the last refresh left them; before the first one this is "0" and an empty line.
    return score_->text() + "\n" + standing_->text();
}

}  // namespace hexpeg::platform
