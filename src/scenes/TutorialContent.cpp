/*
 * Builds the how-to-play overlay as a prefab: a screen-space canvas with four pages of words and
 * buttons, and world-space pieces that act out each page in a window left open in the shade.
 * BuildTutorial runs for the prefab's root and adds the TutorialManager first; the page builders
 * then create entities and hand the manager references to them, along with the lists of sprites
 * that belong to each page. A Built record carries the shared parents between the builders, so
 * their order matters: the canvas comes before the shade that reads it, and the launch point
 * before the pages that use its cannons. BuildMatchTutorial only stores the template on the game.
 */
#include "scenes/TutorialContent.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "assets/GameArt.h"
#include "assets/art/PropArt.h"
#include "board/BarrelGeometry.h"
#include "board/Hex.h"
#include "board/PegPoints.h"
#include "board/PegShapes.h"
#include "match/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/Library.h"
#include "scenes/BoardContent.h"
#include "scenes/BuilderKit.h"
#include "scenes/MatchLibrary.h"
#include "tutorial/BallTutorial.h"
#include "tutorial/BarrelTutorial.h"
#include "tutorial/CanonTutorial.h"
#include "tutorial/PegTutorial.h"
#include "tutorial/TutorialBackdrop.h"
#include "tutorial/TutorialManager.h"

namespace hexpeg {

using namespace platform;

namespace {

using kit::Element;

// The tutorial's pieces meet only each other: the match board under the overlay is left alone.
constexpr int kTutorialLayer = 20;

// Drawing orders: the shade over the match, the pieces over the shade.
constexpr int kShadeOrder = 90;
constexpr int kHexOrder = 96;
constexpr int kPegOrder = 100;
constexpr int kBarrelOrder = 100;
constexpr int kLineOrder = 98;
constexpr int kBallOrder = 102;
constexpr int kCannonOrder = 101;
constexpr int kLabelOrder = 110;
constexpr int kCanvasOrder = 100;  // over the match's HUD and panels

// The window onto the demonstrations, canvas units (160 a world unit at the base camera).
constexpr float kWindowY = -40.0f;
// In world units this is 980 / 160 = 6.125 wide and 1100 / 160 = 6.875 high, centred at y = -40 /
// 160 = -0.25. Pieces placed outside that box are behind the canvas shade.
constexpr Vec2 kWindowSize{980.0f, 1100.0f};
constexpr float kUnits = 160.0f;

// Shots: every demonstration ball leaves at the same speed.
constexpr float kShootForce = 300.0f;
constexpr float kCannonPivotY = 2.9f;      // page 1's cannon, near the window's top
// 0.85 below kCannonPivotY (2.9 - 2.05). The balls of pages 2 to 4 are created exactly here, and
// BuildLaunchPoint hangs its cannons so that their muzzles meet this point.
constexpr Vec2 kLaunchPoint{0.0f, 2.05f};  // pages 2 to 4, a cannon's length lower
constexpr float kHexScale = 1.4f;          // the tile art at 1.4 times the match's
constexpr int kHexColumns = 9;
constexpr int kHexRows = 6;
constexpr float kHexTopY = 1.0f;
constexpr float kBarrelY = -2.95f;
constexpr float kBarrelSwing = 1.6f;
// Twice the barrel demonstration's cycle (0.2 s + 1.5 s), so the barrel passes under the
// launch point whenever a ball comes down.
constexpr float kBarrelPeriod = 3.4f;

// Shared, with kShadeAlpha, by the canvas bands around the window and the sprite behind the
// pieces. Change it here and both stay the same shade.
const Color kShade = Color::FromHex(0x0B1538);
constexpr float kShadeAlpha = 0.98f;             // the match shows through, just
const Color kHexTint{0.0f, 0.95f, 1.0f, 0.22f};  // the lit tiles' tint, faint: not lit yet

// Scratch record for one run of BuildTutorial. It owns nothing: the scene's entities outlive it,
// and the pointers are only good in the order they are filled, window by BuildCanvas and world
// just after it, before the page builders read it.
struct Built {
    TutorialManager* manager = nullptr;
    Entity* root = nullptr;
    Entity* world = nullptr;  // parent of the pieces
    RectTransform* window = nullptr;
};

// With a sprite the aspect is preserved, so size is the box the art has to fit in rather than its
// exact shape. An empty art name skips the sprite and lets the plain colour fill the whole box.
Image& UIImage(Entity& parent, const std::string& name, const std::string& art, Vec2 at, Vec2 size,
               Color colour = Color::White()) {
    RectTransform& rt = Element(parent, name, at, size);
    Image& image = rt.entity().AddComponent<Image>();
    if (!art.empty()) image.SetSprite(GameArt::Get(art));
    image.SetColor(colour);
    image.preserveAspect = !art.empty();
    return image;
}

Text& UIText(Entity& parent, const std::string& name, const std::string& words, Vec2 at, Vec2 size,
             float fontSize, bool bold, Color colour = Color::White()) {
    RectTransform& rt = Element(parent, name, at, size);
    Text& text = rt.entity().AddComponent<Text>();
    text.SetText(words);
    text.fontSize = fontSize;
    text.bold = bold;
    text.SetColor(colour);
    text.shadowOffset = {0.0f, -4.0f};
    return text;
}

// Makes one page's demonstration ball, drawn at z = -1 in front of the other pieces. The body
// starts static, so gravity leaves the ball hanging where it was put until something changes the
// body type, and the trail starts switched off. Continuous detection keeps a fast ball from
// passing through thin pieces between two physics steps.
BallTutorial& MakeBall(Entity& parent, const std::string& name, Vec2 at) {
    Entity& e = parent.scene().CreateEntity(name, &parent);
    e.SetTag("BallTutorial");
    e.SetLayer(kTutorialLayer);
    e.transform().SetLocalPosition({at.x, at.y, -1.0f});
    SpriteRenderer& r = e.AddComponent<SpriteRenderer>();
    r.SetSprite(GameArt::Get("ball"));
    r.sortingOrder = kBallOrder;
    CircleCollider2D& shape = e.AddComponent<CircleCollider2D>();
    shape.SetRadius(kBallRadius);
    // Each ball gets a material of its own, so altering one ball's material does not touch the
    // others.
    shape.SetSharedMaterial(std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.05f, 0.62f}));
    Rigidbody2D& body = e.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Static);
    body.SetDrag(0.05f);
    body.SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    TrailRenderer& trail = e.AddComponent<TrailRenderer>();
    trail.startWidth = 0.26f;
    trail.startColor = Color::FromHex(0xDDF3FF, 0.75f);
    trail.endColor = Color::FromHex(0x7FC8FF, 0.0f);
    // One below the ball, so the trail runs behind it.
    trail.sortingOrder = kBallOrder - 1;
    trail.SetEnabled(false);
    BallTutorial& ball = e.AddComponent<BallTutorial>();
    ball.trans = &e.transform();
    ball.body2D = &body;
    ball.trail = &trail;
    return ball;
}

// The static local is created on the first call and the same reference is returned from then on,
// so the template is shared by every tutorial built. The three template functions below work the
// same way.
PrefabRef MuzzleFlash() {
    static const PrefabRef prefab =
        std::make_shared<Prefab>("TutorialMuzzleFlash", [](Entity& root) {
            ParticleBurst& burst = root.AddComponent<ParticleBurst>();
            burst.settings = ParticleBurst::MuzzleFlash();
        });
    return prefab;
}

// A ball with no sprite, so nothing is drawn for it. Its radius and drag repeat those in MakeBall;
// the drag, 0.05, is written out in both places, so a change to one has to be made in the other
// for the two to move alike.
PrefabRef DummyBall() {
    static const PrefabRef prefab = std::make_shared<Prefab>("TutorialDummyBall", [](Entity& root) {
        root.AddComponent<CircleCollider2D>().SetRadius(kBallRadius);
        Rigidbody2D& body = root.AddComponent<Rigidbody2D>();
        body.SetDrag(0.05f);
    });
    return prefab;
}

// The label's PegPoints needs its own transform and text filled in here, because each instance
// must drive its own parts and not those of another label.
PrefabRef PointsLabel() {
    static const PrefabRef prefab = std::make_shared<Prefab>("TutorialPegPoints", [](Entity& root) {
        WorldText& text = root.AddComponent<WorldText>();
        text.fontSize = 2.5f;  // the label grows with the count
        text.outlineWidth = 0.03f;
        text.outlineColor = Color::FromHex(0x0B1538, 0.8f);
        text.sortingOrder = kLabelOrder;
        PegPoints& points = root.AddComponent<PegPoints>();
        points.trans = &root.transform();
        points.pointsText = &text;
    });
    return prefab;
}

PrefabRef BarrelSplash() {
    static const PrefabRef prefab =
        std::make_shared<Prefab>("TutorialBarrelSplash", [](Entity& root) {
            ParticleBurst& burst = root.AddComponent<ParticleBurst>();
            burst.settings = ParticleBurst::Splash();
        });
    return prefab;
}

// Home has no match library: the tiles' sprites and the pulses' curve come with the tutorial.
void EnsureLibrary(Entity& root) {
    // A library that already exists, as in a match, is left as it is, and nothing is added to it.
    // Otherwise one is created under the tutorial's root, so it belongs to the tutorial's own
    // entities.
    if (Library::Instance()) return;
    Library& library = root.scene().CreateEntity("Library", &root).AddComponent<Library>();
    FillMatchLibrary(library);
    // Appended in level order, hex_1 to hex_5; the order is what ties a sprite to its level.
    for (int level = 1; level <= 5; ++level)
        library.hexSprites.push_back(GameArt::Get("hex_" + std::to_string(level)));
}

// Anchors at the overlay's top (1), middle (0.5) or bottom (0) centre: the words keep to the
// top and the controls to the bottom edge on a tall screen.
RectTransform& Pin(RectTransform& rt, float anchorY) {
    // Both anchors fall on one point, so the element keeps its size and its position is measured
    // from that edge. A y of -110 pinned at 1 lies 110 units below the top, and a y of 300 pinned
    // at 0 lies 300 above the bottom.
    rt.SetAnchors({0.5f, anchorY}, {0.5f, anchorY});
    return rt;
}

// Builds the whole screen-space half. It also sets the manager's canvas and canvas group and
// b.window, which BuildTutorial reads afterwards to set up the backdrop, so it has to run first.
void BuildCanvas(Built& b, TutorialManager& t) {
    Entity& root = *b.root;
    Entity& canvasEntity = root.scene().CreateEntity("TutorialCanvas", &root);
    Canvas& canvas = canvasEntity.AddComponent<Canvas>();
    canvas.sortingOrder = kCanvasOrder;
    t.canvas = &canvas;

    RectTransform& overlay = RectTransform::Create(canvasEntity, "Overlay");
    overlay.Stretch();
    CanvasGroup& group = overlay.entity().AddComponent<CanvasGroup>();
    t.tutorialCanvasGroup = &group;
    Entity& o = overlay.entity();

    // The window onto the pieces (placed over its world box at run time) and the shade around
    // it, in four bands that follow its edges.
    RectTransform& window = Element(o, "Window", {0.0f, kWindowY}, kWindowSize);
    b.window = &window;
    // Each band is anchored to one edge of the window and has its pivot on the side that touches
    // it, so it grows outwards and follows the window when that moves or is resized. sizeDelta is
    // added to the anchored span: the top band is 980 + 12000 units wide and 6000 high.
    const auto band = [&](const char* name, Vec2 min, Vec2 max, Vec2 pivot, Vec2 size) {
        RectTransform& rt = RectTransform::Create(window.entity(), name);
        rt.SetAnchors(min, max);
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.entity().AddComponent<Image>().SetColor(kShade.WithAlpha(kShadeAlpha));
    };
    constexpr float kFar = 6000.0f;  // past any screen's edge
    band("ShadeTop", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {2.0f * kFar, kFar});
    band("ShadeBottom", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {2.0f * kFar, kFar});
    // The side bands have a height delta of 0, so they are just as tall as the window. The top and
    // bottom bands already cover the corners, and an overlap of two translucent bands would show
    // as a darker patch.
    band("ShadeLeft", {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.5f}, {kFar, 0.0f});
    band("ShadeRight", {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {kFar, 0.0f});
    RectTransform& frameRect = RectTransform::Create(window.entity(), "Frame");
    frameRect.Stretch(-8.0f);
    Image& frame = frameRect.entity().AddComponent<Image>();
    frame.SetSprite(GameArt::Get("tutorial_frame"));
    frame.type = ImageType::Sliced;
    // The frame lies over the demonstrations and is decoration only, so it must not take the
    // pointer.
    frame.raycastTarget = false;

    Text& heading = UIText(o, "Heading", "HOW TO PLAY", {0.0f, -110.0f}, {700.0f, 70.0f}, 44.0f,
                           true, Color::FromHex(0x7FD4FF));
    Pin(*heading.entity().GetComponent<RectTransform>(), 1.0f);

    // The pages: title, words and the page marks.
    const std::array<std::pair<const char*, const char*>, 4> pages = {{
        {"AIM AND SHOOT",
         "Drag anywhere to swing the cannon, then tap to fire. The dotted "
         "line shows the ball's path."},
        {"LIGHT THE PEGS",
         "Pegs the ball hits light up. Then each lit peg scores, every "
         "one more than the last!"},
        {"LIGHT THE HEXES",
         "Balls light the hexes they cross, splashes two levels at once. "
         "Five levels, each worth more!"},
        {"AIM FOR THE BARREL",
         "Land the ball in the moving barrel to get it back and "
         "double the points of that shot!"},
    }};
    // All four pages are built at full size on top of one another, and their groups' alpha decides
    // which one is seen. Only the first starts opaque. The groups are stored in page order, so
    // index 0 is page 1, which the finger code below relies on.
    for (size_t p = 0; p < pages.size(); ++p) {
        RectTransform& page = RectTransform::Create(o, "Page" + std::to_string(p + 1));
        page.Stretch();
        CanvasGroup& pageGroup = page.entity().AddComponent<CanvasGroup>();
        pageGroup.SetAlpha(p == 0 ? 1.0f : 0.0f);
        t.pageGroups.emplace_back(pageGroup);
        Text& title = UIText(page.entity(), "Title", pages[p].first, {0.0f, -200.0f},
                             {1000.0f, 90.0f}, 72.0f, true);
        Pin(*title.entity().GetComponent<RectTransform>(), 1.0f);
        Text& words = UIText(page.entity(), "Words", pages[p].second, {0.0f, -345.0f},
                             {960.0f, 150.0f}, 40.0f, false, Color::FromHex(0xE4EEFF));
        words.lineSpacing = 1.1f;
        Pin(*words.entity().GetComponent<RectTransform>(), 1.0f);
        // Every page carries its own four marks, at x = -66, -22, 22 and 66, with its own one
        // larger and fully opaque. The marks therefore change along with the page's group and
        // nothing has to update them.
        for (int d = 0; d < 4; ++d) {
            const bool current = d == static_cast<int>(p);
            Image& dot = UIImage(page.entity(), "Mark" + std::to_string(d + 1), "tutorial_dot",
                                 {-66.0f + 44.0f * static_cast<float>(d), 300.0f},
                                 current ? Vec2{40.0f, 40.0f} : Vec2{30.0f, 30.0f},
                                 current ? Color::White() : Color::White().WithAlpha(0.35f));
            dot.raycastTarget = false;
            Pin(*dot.entity().GetComponent<RectTransform>(), 0.0f);
        }
    }

    // Page 1's finger and tap mark, in its own group so they leave with the page.
    Entity& page1 = t.pageGroups[0]->entity();
    // Starts invisible. The finger is centred at y = -330 in a box 190 high, so its top edge is at
    // -235, and the mark's centre at -240 sits right by the fingertip. Move the two together.
    Image& mark = UIImage(page1, "TapMark", "icon_tap", {0.0f, -240.0f}, {110.0f, 110.0f},
                          Color::White().WithAlpha(0.0f));
    mark.raycastTarget = false;
    Image& finger = UIImage(page1, "Finger", "icon_finger", {0.0f, -330.0f}, {190.0f, 190.0f});
    finger.raycastTarget = false;
    t.fingerPointer = &finger;
    t.fingerPointerTrans = finger.entity().GetComponent<RectTransform>();
    t.pointerImpact = &mark;
    t.pointerImpactTrans = mark.entity().GetComponent<RectTransform>();

    // The button listeners below copy this Ref and test it before each call, so a click that finds
    // it empty does nothing.
    Ref<TutorialManager> manager(t);
    // Makes one arrow, pinned at the same height as the page marks (300 above the bottom edge). At
    // x = -400 or 400 and 150 wide, its inner edge stays at 325 from the centre, clear of the
    // outermost marks at 66.
    const auto arrow = [&](const char* name, const char* art, float x, bool next) -> Image& {
        Image& image = UIImage(o, name, art, {x, 300.0f}, {150.0f, 150.0f});
        Pin(*image.entity().GetComponent<RectTransform>(), 0.0f);
        image.entity().AddComponent<Button>().AddListener([manager, next] {
            if (!manager) return;
            if (next)
                manager->NextPage();
            else
                manager->PreviousPage();
        });
        return image;
    };
    Image& left = arrow("LeftArrow", "tutorial_arrow_left", -400.0f, false);
    left.SetColor(Color::White().WithAlpha(0.0f));  // page 1 has nothing before it
    // Alpha alone only hides the arrow; without this an unseen button could still be pressed.
    left.raycastTarget = false;
    t.leftArrow = &left;
    t.rightArrow = &arrow("RightArrow", "tutorial_arrow_right", 400.0f, true);

    Image& close =
        UIImage(o, "CloseButton", "ui_button_round_white", {430.0f, -110.0f}, {120.0f, 120.0f});
    Pin(*close.entity().GetComponent<RectTransform>(), 1.0f);
    close.entity().AddComponent<Button>().AddListener([manager] {
        if (manager) manager->CloseTutorial();
    });
    Image& cross = UIImage(close.entity(), "Cross", "icon_close", {0.0f, 4.0f}, {70.0f, 70.0f},
                           Color::FromHex(0x2B3A6B));
    cross.raycastTarget = false;

    RectTransform& play = Pin(Element(o, "PlayButton", {0.0f, 125.0f}, {480.0f, 150.0f}), 0.0f);
    Image& face = play.entity().AddComponent<Image>();
    face.SetSprite(GameArt::Get("ui_button"));
    face.type = ImageType::Sliced;
    play.entity().AddComponent<Button>().AddListener([manager] {
        if (manager) manager->CloseTutorial();
    });
    Text& caption =
        UIText(play.entity(), "Caption", "PLAY", {0.0f, 4.0f}, {440.0f, 130.0f}, 72.0f, true);
    caption.shadowOffset = {0.0f, -5.0f};
    t.playButtonObject = &play.entity();
}

// Builds page 1's shot: the cannon with its muzzle, the aiming line, the ghost ball and the real
// ball, then wires them into CanonTutorial. The line and the ghost are siblings of the cannon, not
// children, so its turning does not drag them along.
void BuildPage1(Built& b, TutorialManager& t) {
    Entity& w = *b.world;
    Scene& scene = w.scene();
    Entity& cannon = scene.CreateEntity("CanonTutorial", &w);
    cannon.transform().SetLocalPosition({0.0f, kCannonPivotY, -2.0f});
    SpriteRenderer& cannonSprite = cannon.AddComponent<SpriteRenderer>();
    cannonSprite.SetSprite(GameArt::Get("cannon"));
    cannonSprite.sortingOrder = kCannonOrder;
    // A child of the cannon, so it swings with the barrel and gives the shot its current starting
    // place, with no extra sums.
    Entity& muzzle = scene.CreateEntity("Muzzle", &cannon);
    muzzle.transform().SetLocalPosition({0.0f, kCannonMuzzleY, 0.0f});

    // The aiming line lives on its own entity: the cannon turns, the line's points are world.
    Entity& lineEntity = scene.CreateEntity("AimLine", &w);
    LineRenderer& line = lineEntity.AddComponent<LineRenderer>();
    line.startWidth = line.endWidth = 0.07f;
    line.startColor = Color::FromHex(0xFFFFFF, 0.9f);
    line.endColor = Color::FromHex(0xFFFFFF, 0.0f);
    line.texture = GameArt::Get("aim_dash")->texture();
    // The dash texture repeats every 0.25 world units, so dashes keep their length whatever the
    // length of the line.
    line.textureTileLength = 0.25f;
    line.sortingOrder = kLineOrder;

    Entity& ghost = scene.CreateEntity("GhostBall", &w);
    ghost.SetTag("GhostBall");
    ghost.SetLayer(kTutorialLayer);
    ghost.transform().SetLocalPosition({0.0f, 0.5f, -0.5f});
    SpriteRenderer& ghostSprite = ghost.AddComponent<SpriteRenderer>();
    ghostSprite.SetSprite(GameArt::Get("ghost_ball"));
    ghostSprite.sortingOrder = kBallOrder - 2;
    CircleCollider2D& ghostShape = ghost.AddComponent<CircleCollider2D>();
    ghostShape.SetRadius(kGhostBallRadius);
    // A trigger detects overlaps without pushing back. The ghost shares the balls' layer, and as a
    // solid shape it would deflect them.
    ghostShape.SetIsTrigger(true);

    // Out of sight until the first shot puts it at the muzzle.
    BallTutorial& ball = MakeBall(w, "BallTutorialPage1", {0.0f, -9.0f});

    CanonTutorial& canon = cannon.AddComponent<CanonTutorial>();
    canon.trans = &cannon.transform();
    canon.shootTrans = &muzzle.transform();
    canon.ghostBallTrans = &ghost.transform();
    canon.lineRenderer = &line;
    canon.ballTutorial = &ball;
    canon.explosionTemplate = MuzzleFlash();
    canon.shootForce = kShootForce;
    canon.dragSensitivity = 1.25f;  // the sweeps swing the cannon 30 degrees each way
    canon.maxAngle = 120;
    canon.dummyBallTemplate = DummyBall();

    t.canonTutorial = &canon;
    t.ballTutorialPage1 = &ball;
    t.canonTutorialLineRenderer = &line;
    // Page 1's sprites in one list for the manager. The aiming line is no SpriteRenderer, so it is
    // handed over separately, just above.
    t.page1SpriteRenderers = {Ref<SpriteRenderer>(cannonSprite), Ref<SpriteRenderer>(ghostSprite),
                              Ref<SpriteRenderer>(*ball.entity().GetComponent<SpriteRenderer>())};
}

// The launch point of pages 2 to 4, a cannon drawn on it for page 2 and one for pages 3 and 4
// (each page fades its own), turning with the shot.
Entity& BuildLaunchPoint(Built& b, TutorialManager& t, std::array<SpriteRenderer*, 2>& cannons) {
    // The cannons hang from this entity with an offset of minus the muzzle distance, which puts
    // each muzzle on its origin. Turning the entity therefore swings the cannon around the muzzle,
    // and the point the ball leaves from stays put.
    Entity& launch = b.world->scene().CreateEntity("ShootPoint", b.world);
    launch.transform().SetLocalPosition({kLaunchPoint.x, kLaunchPoint.y, 0.0f});
    // Slot 0 becomes "Cannon2" for page 2 and slot 1 "Cannon3" for pages 3 and 4. The two overlap
    // exactly, and the separate sprites let one page fade without touching the other's.
    for (int p = 0; p < 2; ++p) {
        cannons[static_cast<size_t>(p)] =
            &kit::Sprite(launch.scene(), &launch, "Cannon" + std::to_string(p + 2), "cannon",
                         {0.0f, -kCannonMuzzleY, 0.0f}, kCannonOrder);
    }
    t.shootPointTutorialPage2 = &launch.transform();
    return launch;
}

void BuildPage2(Built& b, TutorialManager& t, SpriteRenderer& cannon) {
    Entity& w = *b.world;
    Entity& pegs = w.scene().CreateEntity("Pegs", &w);
    // Staggered rows under the launch point, the first shot's path crossing the left half.
    std::vector<Vec2> spots;
    // Even rows hold 4 pegs from x = -1.5 to 1.5 and odd rows 5 from -2 to 2, half a step apart,
    // which gives 18 pegs. The rows lie at y = 0.4, -0.5, -1.4 and -2.3, all inside the window.
    for (int row = 0; row < 4; ++row) {
        const bool wide = row % 2 == 1;
        for (int k = 0; k < (wide ? 5 : 4); ++k)
            spots.push_back({(wide ? -2.0f : -1.5f) + static_cast<float>(k),
                             0.4f - 0.9f * static_cast<float>(row)});
    }
    std::vector<Ref<SpriteRenderer>> sprites;
    for (size_t i = 0; i < spots.size(); ++i) {
        // Picks indexes 2, 7, 12 and 17 as bricks. These alternate between even and odd, so the
        // tilt below alternates too: -20, 20, -20, 20 degrees.
        const bool brick = i % 5 == 2;
        Entity& e = w.scene().CreateEntity("PegTutorial" + std::to_string(i + 1), &pegs);
        e.SetLayer(kTutorialLayer);
        e.transform().SetLocalPosition({spots[i].x, spots[i].y, 0.0f});
        if (brick) e.transform().SetLocalEulerAngles({0.0f, 0.0f, i % 2 ? 20.0f : -20.0f});
        SpriteRenderer& r = e.AddComponent<SpriteRenderer>();
        r.SetSprite(GameArt::Get(brick ? "peg_brick" : "peg_round"));
        r.sortingOrder = kPegOrder;
        Collider2D* collider = nullptr;
        if (brick) {
            BoxCollider2D& box = e.AddComponent<BoxCollider2D>();
            box.SetSize({kBrickLength, kBrickThickness});
            collider = &box;
        } else {
            CircleCollider2D& circle = e.AddComponent<CircleCollider2D>();
            circle.SetRadius(kRoundPegRadius);
            collider = &circle;
        }
        // The pages' pieces share one area and one layer, so a live peg here would get in the way
        // of the other pages' balls.
        collider->SetEnabled(false);  // touchable while page 2 shows
        PegTutorial& peg = e.AddComponent<PegTutorial>();
        peg.trans = &e.transform();
        peg.spriteRenderer = &r;
        peg.pegCollider = collider;
        peg.litSprite = GameArt::Get(brick ? "peg_brick_lit" : "peg_round_lit");
        peg.Awake();  // keeps the sprite just set
        t.pegTutorials.emplace_back(peg);
        sprites.emplace_back(r);
    }
    BallTutorial& ball = MakeBall(w, "BallTutorialPage2", kLaunchPoint);
    ball.entity().SetActive(false);
    // The cannon and the ball follow the 18 pegs, so entry i of this list is peg i's sprite, in
    // the same order as pegTutorials.
    sprites.emplace_back(cannon);
    sprites.emplace_back(*ball.entity().GetComponent<SpriteRenderer>());
    t.page2SpriteRenderers = std::move(sprites);
    t.ballTutorialPage2 = &ball;
    t.pegPointsUITemplate = PointsLabel();
}

// Lays out the tiles that pages 3 and 4 share, together with page 3's ball. Three lists are filled
// side by side, and their order is a contract: tile n has entry n in hexesTutorial and in
// hexesTutorialColliders, but entry n + 1 in page3SpriteRenderers, because the ball goes in first.
void BuildHexField(Built& b, TutorialManager& t, SpriteRenderer& cannon) {
    Entity& w = *b.world;
    Entity& field = w.scene().CreateEntity("Hexes", &w);
    // The match grid's spacing, flat tops interlocking: columns 1.5 and rows √3 circumradii.
    const float r = kHexCircumradius * kHexScale;
    const float dx = 1.5f * r;
    const float dy = 1.7320508f * r;
    // Entry 0 is the ball, which page 4 leaves hidden wherever page 3 stopped it.
    BallTutorial& ball = MakeBall(w, "BallTutorialPage3", kLaunchPoint);
    ball.entity().SetActive(false);
    t.ballTutorialPage3 = &ball;
    t.page3SpriteRenderers.emplace_back(*ball.entity().GetComponent<SpriteRenderer>());
    // Goes column by column, so the tile in column i and row j has index i * 6 + j: column 2, row
    // 3 is tile 15 and its sprite is entry 16. The 54 tiles take entries 1 to 54, and the cannon
    // added at the end is entry 55.
    for (int i = 0; i < kHexColumns; ++i) {
        // Centres the columns on x = 0: with 9 columns the middle one, i = 4, lies at 0 and the
        // outer ones at -4 * dx and 4 * dx.
        const float x = (static_cast<float>(i) - (kHexColumns - 1) * 0.5f) * dx;
        // Odd columns drop by half a row, which lets the flat-topped tiles interlock.
        const float shift = i % 2 ? -dy * 0.5f : 0.0f;
        for (int j = 0; j < kHexRows; ++j) {
            Entity& e = w.scene().CreateEntity("HexTutorial", &field);
            e.SetLayer(kTutorialLayer);
            e.transform().SetLocalPosition(
                {x, kHexTopY - static_cast<float>(j) * dy + shift, 0.0f});
            e.transform().SetLocalScale({kHexScale, kHexScale, 1.0f});
            SpriteRenderer& sprite =
                kit::Sprite(e.scene(), &e, "Sprite", "hex_1", {0.0f, 0.0f, 0.0f}, kHexOrder);
            sprite.SetColor(kHexTint);
            CircleCollider2D& collider = e.AddComponent<CircleCollider2D>();
            // The radius is in local units, and the entity's scale multiplies it by kHexScale
            // again, so dividing here leaves 0.8 r in the world. Tiles in a column are about 1.73
            // r apart and two radii make 1.6 r, so neighbouring circles do not touch.
            collider.SetRadius(r * 0.8f / kHexScale);
            collider.SetIsTrigger(true);
            collider.SetEnabled(false);  // lit while page 3 or 4 shows
            Hex& hex = e.AddComponent<Hex>();
            hex.trans = &e.transform();
            hex.spriteTrans = &sprite.transform();
            hex.spriteRenderer = &sprite;
            t.hexesTutorial.emplace_back(hex);
            t.hexesTutorialColliders.emplace_back(collider);
            t.page3SpriteRenderers.emplace_back(sprite);
        }
    }
    // After the hexes (entry i + 1 must stay hex i's); page 4 shows this cannon too.
    t.page3SpriteRenderers.emplace_back(cannon);
}

// Builds the moving barrel and page 4's ball. The tiles and the cannon that page 4 also shows come
// from BuildHexField and are not made again here.
void BuildPage4(Built& b, TutorialManager& t) {
    Entity& w = *b.world;
    Scene& scene = w.scene();
    Entity& barrel = scene.CreateEntity("BarrelTutorial", &w);
    barrel.SetLayer(kTutorialLayer);
    barrel.transform().SetLocalPosition({0.0f, kBarrelY, 0.0f});
    // Kinematic, so the barrel follows its animation and is not knocked off course by the ball
    // landing in it.
    barrel.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    SpriteRenderer& art = barrel.AddComponent<SpriteRenderer>();
    art.SetSprite(GameArt::Get("barrel"));
    art.sortingOrder = kBarrelOrder + 1;

    AddBarrelColliders(barrel);

    // Drawn at 100, one below the barrel's art, so the splash rises from behind it.
    SpriteRenderer& splash = kit::Sprite(barrel.scene(), &barrel, "Splash", "barrel_splash",
                                         {0.0f, 0.0f, 0.0f}, kBarrelOrder);
    splash.SetEnabled(false);  // shown while it splashes
    Entity& splashAt = scene.CreateEntity("SplashPosition", &barrel);
    splashAt.transform().SetLocalPosition({0.0f, kBarrelOpeningY, 0.0f});

    Animator& motion = barrel.AddComponent<Animator>();
    // From -1.6 at 0 s to 1.6 at 1.7 s and back at 3.4 s. The first and last keys are equal, so
    // the loop restarts without a jump. The keys carry kBarrelY as well, so the height is given
    // here as well as in the starting position.
    motion.keys = {{0.0f, {-kBarrelSwing, kBarrelY}, 0.0f},
                   {kBarrelPeriod * 0.5f, {kBarrelSwing, kBarrelY}, 0.0f},
                   {kBarrelPeriod, {-kBarrelSwing, kBarrelY}, 0.0f}};
    motion.loop = true;
    BarrelTutorial& catcher = barrel.AddComponent<BarrelTutorial>();
    // The first ball comes down about 0.75 s after the page opens: be under it then.
    catcher.motionStart = kBarrelPeriod * 0.25f - 0.75f;
    // Called with motionStart already set to 3.4 / 4 - 0.75 = 0.1 s. When the ball comes down 0.75
    // s later the motion stands at 0.85 s, halfway in time through the first sweep, with the
    // barrel near x = 0 under the launch point.
    catcher.OnEnable();
    catcher.splashTrans = &splash.transform();
    catcher.splashPositionTrans = &splashAt.transform();
    catcher.splashTemplate = BarrelSplash();
    barrel.SetActive(false);  // page 4 only
    t.barrelTutorial = &barrel;

    BallTutorial& ball = MakeBall(w, "BallTutorialPage4", kLaunchPoint);
    ball.entity().SetActive(false);
    t.ballTutorialPage4 = &ball;
    t.page4SpriteRenderers = {Ref<SpriteRenderer>(art), Ref<SpriteRenderer>(splash),
                              Ref<SpriteRenderer>(*ball.entity().GetComponent<SpriteRenderer>())};
}

void BuildTutorial(Entity& root) {
    // Turns off contact between the tutorial's layer and the 31 others, and leaves the layer's
    // contact with itself on, which the demonstrations need. The setting belongs to the physics
    // world and not to this prefab, so it remains in force after the overlay is gone; running it
    // again changes nothing.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kTutorialLayer) Physics2D::IgnoreLayerCollision(kTutorialLayer, layer);
    EnsureLibrary(root);

    Built b;
    b.root = &root;
    TutorialManager& t = root.AddComponent<TutorialManager>();
    b.manager = &t;
    BuildCanvas(b, t);

    // The pieces, over a shade that fades with the overlay.
    Entity& world = root.scene().CreateEntity("Pieces", &root);
    b.world = &world;
    SpriteRenderer& shade =
        kit::Sprite(world.scene(), &world, "Shade", "ui_white", {0.0f, 0.0f, 0.0f}, kShadeOrder);
    shade.drawMode = SpriteDrawMode::Sliced;
    // 7.125 wide: half a unit more than the window on either side, so its edges stay hidden behind
    // the canvas bands.
    shade.size = {kWindowSize.x / kUnits + 1.0f, 14.0f};
    shade.SetColor(kShade);
    TutorialBackdrop& backdrop = shade.entity().AddComponent<TutorialBackdrop>();
    backdrop.group = t.tutorialCanvasGroup;
    backdrop.ownCanvas = t.canvas;
    backdrop.sprite = &shade;
    backdrop.alpha = kShadeAlpha;
    backdrop.window = b.window;
    backdrop.windowCenter = {0.0f, kWindowY / kUnits};
    backdrop.windowSize = kWindowSize / kUnits;
    // The window as a world box: x from -3.0625 to 3.0625 and y from -3.6875 to 3.1875. It is
    // worked out from the same centre and size as the backdrop, so the two cannot drift apart.
    t.demonstrationFrame = Rect::MinMax(backdrop.windowCenter - backdrop.windowSize * 0.5f,
                                        backdrop.windowCenter + backdrop.windowSize * 0.5f);

    BuildPage1(b, t);
    // Both slots are null until BuildLaunchPoint fills them, and the next two builders dereference
    // them, so that call has to stay ahead of them.
    std::array<SpriteRenderer*, 2> cannons{};
    BuildLaunchPoint(b, t, cannons);
    BuildPage2(b, t, *cannons[0]);
    BuildHexField(b, t, *cannons[1]);
    BuildPage4(b, t);
}

}  // namespace

// One shared template, created on the first call. BuildTutorial is passed in as its builder and is
// given the root to fill.
PrefabRef TutorialTemplate() {
    static const PrefabRef prefab = std::make_shared<Prefab>("Tutorial", BuildTutorial);
    return prefab;
}

void BuildMatchTutorial(GameManager& game) {
    game.tutorialTemplate = TutorialTemplate();
}

}  // namespace hexpeg
