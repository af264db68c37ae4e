// Hex tiles lighting by ball, splash and tutorial ball; the lit lists; the grid's generation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/Hex.h"
#include "board/HexManager.h"
#include "hud/ScoreManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "scenes/BoardContent.h"
#include "scenes/SceneValues.h"
#include "shooting/Ball.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;
using Calls = std::vector<std::string>;

// Writes each call into the list shared with the score listener, so a test can check the order
// across both. The float is logged with six decimals, which is why the tests expect "HexLit
// 2.000000". The calls pointer must be set before the first sound.
struct ListeningAudio : AudioManager {
    Calls* calls = nullptr;
    void PlayHexLit(float s) override { calls->push_back("HexLit " + std::to_string(s)); }
};
struct ListeningScore : ScoreManager {
    Calls* calls = nullptr;
    void AddScore(int points, ScoreType type) override {
        // The score type is logged as its number, so "AddScore 0 0" means no points of type 0.
        calls->push_back("AddScore " + std::to_string(points) + " " +
                         std::to_string(static_cast<int>(type)));
    }
};

class HexTest : public ::testing::Test {
protected:
    HexTest() {
        library = &scene.CreateEntity("Library").AddComponent<Library>();
        // Sprites are stored from index 0 but named from 1, so the sprite for level 3 is hex_3 at
        // index 2.
        for (int i = 1; i <= 5; ++i)
            library->hexSprites.push_back(
                Sprite::FromImage("hex_" + std::to_string(i), PixelImage(2, 2)));
        // Rises from 0 to 1 at half time and falls back to 0, with slopes of about pi at the ends
        // as in a half sine. Ending at 0 is what lets a pulse driven by it return to the starting
        // size.
        library->halfSineCurve = AnimationCurve({{0.0f, 0.0f, 3.14159f, 3.14159f},
                                                 {0.5f, 1.0f, 0.0f, 0.0f},
                                                 {1.0f, 0.0f, -3.14159f, -3.14159f}});
        audio = &scene.CreateEntity("Audio").AddComponent<ListeningAudio>();
        audio->calls = &calls;
        score = &scene.CreateEntity("Score").AddComponent<ListeningScore>();
        score->calls = &calls;
        manager = &scene.CreateEntity("HexManager").AddComponent<HexManager>();
        manager->hexTemplate = MakeHexTemplate();
        manager->hexColor = {0.2f, 0.4f, 0.6f, 1.0f};
        manager->SetupHexes();  // no columns: just the empty lists
        // Drops anything logged while the fixture was being built, so each test starts from an
        // empty list.
        calls.clear();
    }

    Hex& Tile() {
        // Tiles hang under the manager like those of the grid, so they also count among its
        // children.
        Entity& e = Instantiate(MakeHexTemplate(), &manager->transform());
        return *e.GetComponent<Hex>();
    }
    // A collider of that tag entering a tile; the first one is the match ball.
    Collider2D& Toucher(const char* tag) {
        // One entity and collider serve all calls and only the tag changes. A reference from an
        // earlier call therefore takes on the newest tag, so the tests fetch it anew for each
        // contact.
        if (!ball) {
            ball = &scene.CreateEntity("Ball");
            ball->AddComponent<Ball>();
            touch = &ball->AddComponent<CircleCollider2D>();
        }
        ball->SetTag(tag);
        return *touch;
    }
    void Pulse() { t.Frames(12); }  // past the 0.15 s pulse
    std::string SpriteName(const Hex& h) const {
        return h.spriteRenderer && h.spriteRenderer->sprite() ? h.spriteRenderer->sprite()->name()
                                                              : "";
    }
    // The levels whose list holds the tile, once per appearance.
    std::vector<int> ListedUnder(const Hex& h) const {
        // List k holds level k + 1. The result is empty for an unlisted tile and would read {2, 2}
        // for one entered twice, so comparing with a single level also proves there is no
        // duplicate.
        std::vector<int> levels;
        for (int k = 0; k < 5; ++k)
            for (const Ref<Hex>& listed : manager->litHexes[static_cast<size_t>(k)])
                if (listed.get() == &h) levels.push_back(k + 1);
        return levels;
    }

    // Declared first, so the app exists before the scene below is created and outlives the other
    // members when they are destroyed in reverse order.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    Calls calls;
    Library* library = nullptr;
    ListeningAudio* audio = nullptr;
    ListeningScore* score = nullptr;
    HexManager* manager = nullptr;
    // Stays null until the first call of Toucher, so a test that needs no contact has no ball in
    // its scene.
    Entity* ball = nullptr;
    Collider2D* touch = nullptr;
};

TEST_F(HexTest, TheBallLightsOneLevelPerCrossingUpToFive) {
    Hex& hex = Tile();
    EXPECT_LE(hex.spriteRenderer->color().a, kUnlitHexAlpha) << "the unlit tile starts faint";
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        hex.OnTriggerEnter2D(Toucher("Ball"));
        // The pulse has to run out before the next contact, as a tile ignores contacts while it is
        // animating.
        Pulse();
        EXPECT_EQ(hex.litLevel(), level);
        EXPECT_TRUE(hex.spriteRenderer->enabled());
        EXPECT_EQ(SpriteName(hex), "hex_" + std::to_string(level));
        // The first level is the most opaque; from the second on the tile is shown at 0.5.
        EXPECT_FLOAT_EQ(hex.spriteRenderer->color().a, level == 1 ? 0.8f : 0.5f);
        // The tile moves from list to list as it rises, so only the newest level may hold it.
        EXPECT_EQ(ListedUnder(hex), std::vector<int>{level});
        EXPECT_NEAR(hex.spriteTrans->localScale().x, 1.0f, 1e-3f) << "the pulse comes back";
    }
    EXPECT_EQ(calls.size(), 5u) << "one hex-lit sound per lighting";

    calls.clear();
    // The last pulse is over by now, so it is the level and not the animation that makes the tile
    // ignore these two contacts.
    hex.OnTriggerEnter2D(Toucher("Ball"));
    hex.OnTriggerEnter2D(Toucher("Splash"));
    EXPECT_EQ(hex.litLevel(), 5);
    EXPECT_FALSE(hex.isAnimating()) << "level 5 is final";
    EXPECT_TRUE(calls.empty());
}

TEST_F(HexTest, ContactsDuringThePulseAndOtherTagsAreIgnored) {
    Hex& hex = Tile();
    hex.OnTriggerEnter2D(Toucher("Peg"));
    hex.OnTriggerEnter2D(Toucher("GhostBall"));
    EXPECT_EQ(hex.litLevel(), 0);
    EXPECT_TRUE(ListedUnder(hex).empty());

    hex.OnTriggerEnter2D(Toucher("Ball"));
    // Still inside the pulse, so both contacts below must be dropped; if the splash counted, the
    // level would be 3.
    t.Frames(4);  // within 0.15 s
    hex.OnTriggerEnter2D(Toucher("Ball"));
    hex.OnTriggerEnter2D(Toucher("Splash"));
    EXPECT_EQ(hex.litLevel(), 1);
    Pulse();
    hex.OnTriggerEnter2D(Toucher("Ball"));
    EXPECT_EQ(hex.litLevel(), 2) << "open again once the pulse ended";
}

TEST_F(HexTest, ASplashRaisesTwoLevelsAndTheTileLeavesItsOldList) {
    // A splash adds two levels but stops at 5: an unlit tile goes to 2, one at level 1 to 3, and
    // one at level 4 to 5 instead of 6.
    struct Case {
        int ballsFirst;
        int level;
    } const cases[] = {{0, 2}, {1, 3}, {4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ballsFirst);
        // A new tile for each case. Those of earlier cases stay in the manager's lists, which does
        // no harm because ListedUnder looks for this one alone.
        Hex& hex = Tile();
        for (int i = 0; i < c.ballsFirst; ++i) {
            hex.OnTriggerEnter2D(Toucher("Ball"));
            Pulse();
        }
        hex.OnTriggerEnter2D(Toucher("Splash"));
        Pulse();
        EXPECT_EQ(hex.litLevel(), c.level);
        EXPECT_EQ(SpriteName(hex), "hex_" + std::to_string(c.level));
        EXPECT_FLOAT_EQ(hex.spriteRenderer->color().a, 0.5f);
        EXPECT_EQ(ListedUnder(hex), std::vector<int>{c.level}) << "listed once, at its level";
    }
}

TEST_F(HexTest, TheTutorialBallLightsWithoutSoundOrList) {
    Hex& hex = Tile();
    // A colour unlike the tutorial's in every channel, so the check below can only pass if the
    // contact sets all four.
    hex.spriteRenderer->SetColor({1.0f, 0.0f, 0.0f, 0.1f});
    hex.OnTriggerEnter2D(Toucher("BallTutorial"));
    EXPECT_EQ(hex.spriteRenderer->color(), (Color{0.0f, 0.95f, 1.0f, 0.8f})) << "at once";
    EXPECT_TRUE(hex.isAnimating());
    Pulse();
    // Called directly with a step of 2, which takes the tile from level 1 to 3 and shows the
    // sprite and alpha of a normal level 3.
    hex.ActivateHexTutorial(2);
    EXPECT_EQ(hex.litLevel(), 3);
    EXPECT_EQ(SpriteName(hex), "hex_3");
    EXPECT_FLOAT_EQ(hex.spriteRenderer->color().a, 0.5f);
    EXPECT_TRUE(ListedUnder(hex).empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(HexTest, ResetHexUnlightsButKeepsTheLook) {
    Hex& hex = Tile();
    hex.OnTriggerEnter2D(Toucher("Splash"));
    // Stops while the scale is still changing, so ResetHex has to end the pulse and put the scale
    // back itself.
    t.Frames(3);  // mid-pulse
    const Color tint = hex.spriteRenderer->color();
    hex.ResetHex();
    EXPECT_EQ(hex.litLevel(), 0);
    EXPECT_FALSE(hex.isAnimating());
    EXPECT_EQ(SpriteName(hex), "hex_1");
    EXPECT_EQ(hex.spriteTrans->localScale(), (Vec3{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(hex.spriteRenderer->color(), tint);
    EXPECT_TRUE(hex.spriteRenderer->enabled());
    // No frame passes after the reset. If the tile still counted as animating, this contact would
    // be ignored.
    hex.OnTriggerEnter2D(Toucher("Ball"));
    EXPECT_EQ(hex.litLevel(), 1) << "lights again at once";
}

TEST_F(HexTest, CountHexShrinksTheTileWithASound) {
    Hex& hex = Tile();
    hex.CountHex();
    // The sound is made by the call itself, before any frame has run; the shrinking takes the
    // frames below.
    EXPECT_EQ(calls, (Calls{"HexLit 2.000000"}));
    t.Frames(10);
    EXPECT_NEAR(hex.trans->localScale().x, 0.0f, 1e-5f);
    EXPECT_NEAR(hex.trans->localScale().y, 0.0f, 1e-5f);
}

TEST_F(HexTest, CountingEachListedTileScoresItsLevelAndResetEmptiesTheLists) {
    std::vector<Hex*> tiles;
    // Levels 1, 3, 3 and 5 add up to the 12 points expected below. Two tiles share a level, so one
    // list has to hold more than one entry.
    for (int level : {1, 3, 3, 5}) {
        Hex& hex = Tile();
        for (int i = 0; i < level; ++i) {
            hex.OnTriggerEnter2D(Toucher("Ball"));
            Pulse();
        }
        tiles.push_back(&hex);
    }
    int points = 0;
    // Weights each list by its level. A tile left behind in an old list would be counted again:
    // the level-5 tile alone could add 1 + 2 + 3 + 4.
    for (int k = 0; k < 5; ++k)
        points += (k + 1) * static_cast<int>(manager->litHexes[static_cast<size_t>(k)].size());
    EXPECT_EQ(points, 12);
    manager->ResetLitHexes();
    for (const auto& list : manager->litHexes)
        EXPECT_TRUE(list.empty());
}

TEST_F(HexTest, TheGridGrowsOneColumnPerFrameThenFinishes) {
    int finished = 0;
    manager->FinishSetup = [&] { ++finished; };
    manager->hexSize = 1.0f;
    manager->hexesWidth = 3;
    manager->hexesHeight = 10;
    manager->gradientLength = 3;
    // Children present before the grid is built are left out of the counts below.
    const int before = manager->transform().childCount();
    manager->SetupHexes();
    EXPECT_EQ(manager->transform().childCount() - before, 10) << "the first column at once";
    t.Frames(1);
    EXPECT_EQ(manager->transform().childCount() - before, 20);
    EXPECT_EQ(finished, 0);
    t.Frames(1);
    EXPECT_EQ(manager->transform().childCount() - before, 30);
    // The third column appeared in the frame before, and finishing takes one more frame, so the
    // callback has not run until now.
    t.Frames(1);
    EXPECT_EQ(finished, 1);
    // One sound per column, then a single score call of zero points when the grid is done.
    EXPECT_EQ(calls,
              (Calls{"HexLit 2.000000", "HexLit 2.000000", "HexLit 2.000000", "AddScore 0 0"}));

    // Children follow the order in which they were made, column by column from the top, so with 10
    // rows grid[10] is the first tile of column 2.
    std::vector<Hex*> grid;
    for (int i = before; i < manager->transform().childCount(); ++i)
        grid.push_back(manager->transform().GetChild(i).entity().GetComponent<Hex>());
    // Column 1 top to bottom: faded in over 3 rows, out to 0 at the bottom row.
    const float a = kUnlitHexAlpha;  // the template's alpha
    // Row j fades in as j / 3 and out as (10 - j) / 3, so the ends differ: the top row still has a
    // third of the alpha, the bottom row none. Row 8 gives 2 / 3 and row 9 gives 1 / 3.
    const float alphas[] = {a / 3, 2 * a / 3, a, a, a, a, a, 2 * a / 3, a / 3, 0.0f};
    for (int j = 0; j < 10; ++j) {
        SCOPED_TRACE(j + 1);
        const Color c = grid[static_cast<size_t>(j)]->spriteRenderer->color();
        EXPECT_NEAR(c.a, alphas[j], 1e-5f);
        // The alpha was checked just above, so it is set to 1 here to compare only the manager's
        // tint.
        EXPECT_EQ((Color{c.r, c.g, c.b, 1.0f}), (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    }
    const Vec3 p11 = grid[0]->trans->localPosition();
    const Vec3 p21 = grid[10]->trans->localPosition();
    // The column step is hexSize / 2.3 / 1.15 and the row step hexSize / 2.3; with a size of 1
    // that is 1 / 2.645 and 1 / 2.3. Even columns drop by a further 0.2125, close to half a row
    // step of 0.435, which makes the hexagons interlock.
    EXPECT_NEAR(p11.x, 1.0f / 2.645f, 1e-4f);
    EXPECT_NEAR(p11.y, -1.0f / 2.3f, 1e-4f);
    EXPECT_NEAR(p21.x, 2.0f / 2.645f, 1e-4f);
    EXPECT_NEAR(p21.y, -1.0f / 2.3f - 0.085f / 0.4f, 1e-4f) << "even columns sit lower";
    EXPECT_EQ(grid[0]->trans->localScale(), (Vec3{1.0f, 1.0f, 0.0f}));
}

TEST_F(HexTest, TheMatchFieldIsStaticTriggersOnOneSharedBodyBehindThePegs) {
    ApplyHexFieldSceneValues(*manager, SceneValues("main"));
    const int tiles = manager->hexesWidth * manager->hexesHeight;
    EXPECT_GE(tiles, 250);
    EXPECT_LE(tiles, 350);
    // The same column step as in the grid test. Columns count from 1, so the leftmost centre lies
    // one step in from xOffset.
    const float colStep = manager->hexSize / 2.3f / 1.15f;
    const float left = manager->xOffset + colStep;
    const float right = manager->xOffset + static_cast<float>(manager->hexesWidth) * colStep;
    // The outermost tile centres may stop at most one column short of 3.375 on either side, so the
    // tiles reach across the field.
    EXPECT_LE(left, -3.375f + colStep);
    EXPECT_GE(right, 3.375f - colStep);
    EXPECT_NEAR(manager->yOffset - manager->hexSize / 2.3f, 3.75f, 0.05f);

    Hex& hex = Tile();
    Entity& e = hex.entity();
    auto* collider = e.GetComponent<PolygonCollider2D>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_EQ(collider->GetPath(0).size(), 6u);
    // The search includes children and inactive entities, so no part of a tile may carry a body of
    // its own.
    EXPECT_EQ(e.GetComponentInChildren<Rigidbody2D>(true), nullptr);
    EXPECT_LT(hex.spriteRenderer->sortingOrder, 10);
}

TEST_F(HexTest, ASplashBodyCrossingTheFieldLightsTheTilesItMeets) {
    manager->hexesWidth = 2;
    manager->hexesHeight = 4;
    manager->gradientLength = 1;
    manager->SetupHexes();
    // Two columns need one frame after the call and finishing needs another, so the whole grid
    // stands before the splash is placed.
    t.Frames(3);
    Entity& splash = scene.CreateEntity("Splash");
    splash.SetTag("Splash");
    splash.transform().SetPosition(manager->transform().GetChild(0).position());
    // The splash brings the body that the tiles lack, and without gravity it stays on the first
    // tile during the step.
    splash.AddComponent<Rigidbody2D>().SetGravityScale(0.0f);
    splash.AddComponent<CircleCollider2D>().SetIsTrigger(true);
    // The contact has to come from the physics step itself here, where the other tests call
    // OnTriggerEnter2D by hand. One step is enough to raise the tile by the splash's two levels.
    scene.physics().Step(0.02f);
    const Hex* first = manager->transform().GetChild(0).entity().GetComponent<Hex>();
    EXPECT_EQ(first->litLevel(), 2);
    EXPECT_EQ(ListedUnder(*first), std::vector<int>{2});
}

}  // namespace
}  // namespace hexpeg
