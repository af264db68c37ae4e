// The colour scheme and the key C that draws a new one over the scene and the hex tiles laid.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/Hex.h"
#include "board/HexManager.h"
#include "match/GameManager.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/Library.h"
#include "scenes/BoardContent.h"
#include "scenes/MatchLibrary.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// The alpha of 0.4 differs from those in the scheme, so the tests can tell a kept alpha from a
// painted one.
const Color kSceneColor = Color::FromHex(0x808080, 0.4f);
// Six different greys, so a colour painted on the wrong part shows up. The values are given by
// position and must follow the field order of ColorSchemeScriptable.
const ColorSchemeScriptable kScheme{Color::FromHex(0x111111),       Color::FromHex(0x222222),
                                    Color::FromHex(0x333333),       Color::FromHex(0x444444),
                                    Color::FromHex(0x555555, 0.9f), Color::FromHex(0x666666, 0.7f)};

// Holds a small scene in which everything starts in kSceneColor, so whatever still has that colour
// was not repainted.
class ColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input comes from the script instead of a real keyboard, so C goes down only in the
        // frames PressC chooses.
        t.app().SetInputDriver(&script);
        gm = &scene.CreateEntity("Match").AddComponent<GameManager>();
        library = &scene.CreateEntity("Library").AddComponent<Library>();
        hexes = &scene.CreateEntity("Hexes").AddComponent<HexManager>();
        hexes->hexColor = kSceneColor;
        hexes->hexTemplate = MakeHexTemplate();
        // Four columns of five make 20 tiles, few enough to be laid in a handful of frames.
        hexes->hexesWidth = 4;
        hexes->hexesHeight = 5;
        hexes->gradientLength = 2;
        camera = &scene.CreateEntity("BG Camera").AddComponent<Camera>();
        camera->backgroundColor = kSceneColor;
        gm->cameraBG = camera;
        gm->lightPatternBG = Sprite("light");
        gm->darkPatternBG = Sprite("dark");
        // One more than the scheme paints in each row.
        for (int i = 0; i < 4; ++i) {
            // The fourth entry of each row shows that painting stops after three.
            gm->bottomWaters.emplace_back(Sprite("water"));
            gm->bottomWaterLines.emplace_back(Sprite("line"));
            gm->bottomWaterGradients.emplace_back(Sprite("gradient"));
        }
    }
    SpriteRenderer* Sprite(const char* name) {
        SpriteRenderer& r = scene.CreateEntity(name).AddComponent<SpriteRenderer>();
        r.SetColor(kSceneColor);
        return &r;
    }
    void PressC() {
        // The press is booked for the coming frame, the one that Frames(1) then runs. Booked for
        // the current frame it would be too late to be seen.
        script.PressKey(Time::frameCount() + 1, Key::C);
        t.Frames(1);
    }
    // Reads the tiles as children of the manager's transform, in child order, so an index means
    // the same tile before and after a repaint.
    std::vector<Hex*> Tiles() const {
        std::vector<Hex*> tiles;
        for (int i = 0; i < hexes->transform().childCount(); ++i)
            tiles.push_back(hexes->transform().GetChild(i).entity().GetComponent<Hex>());
        return tiles;
    }
    std::vector<Color> TileColours() const {
        std::vector<Color> colours;
        for (const Hex* hex : Tiles())
            colours.push_back(hex->spriteRenderer->color());
        return colours;
    }
    // The grid laid in full, with two tiles lit at levels 2 and 5.
    void LayLitGrid() {
        hexes->SetupHexes();
        // Columns are laid one a frame, so width + 1 frames finish the grid. The tiles picked
        // below have to exist by then.
        t.Frames(hexes->hexesWidth + 1);
        hexes->AddHexToLitList(2, *Tiles()[3]);
        hexes->AddHexToLitList(5, *Tiles()[7]);
    }

    test::TestApp t;
    ScriptedInput script;
    Scene& scene = SceneManager::CreateScene("Main");
    GameManager* gm = nullptr;
    Library* library = nullptr;
    HexManager* hexes = nullptr;
    Camera* camera = nullptr;
};

TEST_F(ColorSchemeTest, KeyCRepaintsTheSceneAndTheLaidTilesAndKeepsTheirPoints) {
    // With a single scheme in the list the draw has only one possible outcome.
    library->colorSchemes = {kScheme};
    LayLitGrid();
    const int tiles = hexes->transform().childCount();
    // A copy, not a reference; otherwise the later comparison would check the list against itself.
    const auto lit = hexes->litHexes;
    const std::vector<Color> before = TileColours();
    t.Frames(3);
    EXPECT_EQ(TileColours(), before) << "nothing happens without the key";

    // Repeated presses must give the same result as one. A repaint that scaled the alpha or laid
    // more tiles would drift further with each press.
    for (int press = 0; press < 3; ++press)
        PressC();

    EXPECT_EQ(camera->backgroundColor, kScheme.baseColor);
    EXPECT_EQ(gm->lightPatternBG->color(), kScheme.lightColor);
    EXPECT_EQ(gm->darkPatternBG->color(), kScheme.darkColor);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gm->bottomWaters[i]->color(), kScheme.baseColor);
        EXPECT_EQ(gm->bottomWaterLines[i]->color(), kScheme.waterLineColor);
        // The tint comes from the scheme but its alpha of 0.7 does not: the gradient stays at 0.4.
        EXPECT_EQ(gm->bottomWaterGradients[i]->color(),
                  kScheme.waterGradientColor.WithAlpha(kSceneColor.a))
            << "a gradient keeps its own alpha";
    }
    EXPECT_EQ(gm->bottomWaters[3]->color(), kSceneColor);
    EXPECT_EQ(gm->bottomWaterLines[3]->color(), kSceneColor);
    EXPECT_EQ(gm->bottomWaterGradients[3]->color(), kSceneColor);

    EXPECT_EQ(hexes->transform().childCount(), tiles) << "no second grid";
    EXPECT_EQ(hexes->litHexes, lit) << "the lit tiles keep their points";
    const std::vector<Color> after = TileColours();
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        // Each tile is compared with its own earlier alpha, since tiles can differ in fade and one
        // shared value would flatten the gradient.
        EXPECT_EQ(after[i], kScheme.hexColor.WithAlpha(before[i].a)) << "each keeps its fade";
    }
}

TEST_F(ColorSchemeTest, KeyCDuringTheGridsBuildLeavesTheBuildAndItsEndAlone) {
    library->colorSchemes = {kScheme};
    int finished = 0;
    // Set before the build starts, so that no call can be missed.
    hexes->FinishSetup = [&] { ++finished; };
    hexes->SetupHexes();
    PressC();  // two columns laid by now
    // Two columns are still to come. The frames beyond those give a second, unwanted call to
    // FinishSetup time to show.
    t.Frames(hexes->hexesWidth + 2);

    EXPECT_EQ(finished, 1) << "the set-up waiting on the grid is told once, when it is whole";
    // 4 x 5 = 20 tiles: none left out and none laid twice because of the key.
    EXPECT_EQ(hexes->transform().childCount(), hexes->hexesWidth * hexes->hexesHeight);
    for (const Color& c : TileColours())
        EXPECT_EQ(c.WithAlpha(1.0f), kScheme.hexColor.WithAlpha(1.0f))
            << "the tiles laid before and after the key share the new tint";
}

// Covers the states after play, and a pause entered from one of them.
TEST_F(ColorSchemeTest, KeyCChangesNothingOnceTheMatchIsOver) {
    library->colorSchemes = {kScheme};
    LayLitGrid();
    const std::vector<Color> tiles = TileColours();
    struct Case {
        GameState state;
        GameState beforePause;
    };
    // For Paused, the state before the pause decides: a pause out of Evaluating is still a
    // finished match.
    for (const Case& c : {Case{GameState::TimeUp, GameState::TimeUp},
                          Case{GameState::Evaluating, GameState::Evaluating},
                          Case{GameState::Ended, GameState::Ended},
                          Case{GameState::Paused, GameState::Evaluating}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The fields are written directly, so none of SetGameState's entry actions run and touch
        // the scene.
        gm->currentGameState = c.state;
        gm->previousGameState = c.beforePause;
        PressC();
        EXPECT_EQ(camera->backgroundColor, kSceneColor);
        EXPECT_EQ(TileColours(), tiles);
    }
    // The same key does repaint here. This shows that the cases above were held back by the state
    // and not by a press that went unnoticed.
    gm->currentGameState = GameState::Paused;  // a pause in play repaints
    gm->previousGameState = GameState::AbleToShoot;
    PressC();
    EXPECT_EQ(camera->backgroundColor, kScheme.baseColor);
}

TEST_F(ColorSchemeTest, WithoutSchemesTheSceneKeepsItsColoursAndTheTilesTheirTint) {
    // The list of schemes is left empty, so the key has nothing to draw from and must leave the
    // colours as they are.
    LayLitGrid();
    const std::vector<Color> tiles = TileColours();
    PressC();

    EXPECT_EQ(camera->backgroundColor, kSceneColor);
    EXPECT_EQ(gm->lightPatternBG->color(), kSceneColor);
    EXPECT_EQ(gm->bottomWaterGradients[0]->color(), kSceneColor);
    EXPECT_EQ(TileColours(), tiles);
}

TEST_F(ColorSchemeTest, EverySchemeOfTheMatchLibraryGetsDrawn) {
    // No grid is laid in this test, so the key also has to work without any tiles.
    FillMatchLibrary(*library);
    // A fixed seed makes the sequence of draws the same in each run.
    Random::SetSeed(7);
    std::set<uint32_t> drawn;
    for (int press = 0; press < 60; ++press) {
        PressC();
        bool known = false;
        // A scheme is recognised by its base colour alone. Two schemes sharing one would both be
        // counted as drawn, so the library's base colours need to differ for this to prove
        // anything.
        for (std::size_t i = 0; i < library->colorSchemes.size(); ++i)
            if (library->colorSchemes[i].baseColor == camera->backgroundColor) {
                known = true;
                drawn.insert(static_cast<uint32_t>(i));
            }
        // The background has to match one of the schemes after each press; going on without a
        // match would make the count meaningless.
        ASSERT_TRUE(known);
    }
    // The set ignores repeats, so the sizes agree only if each index came up at least once within
    // the 60 presses.
    EXPECT_EQ(drawn.size(), library->colorSchemes.size());
}

}  // namespace
}  // namespace hexpeg
