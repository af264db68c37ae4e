// The colour scheme and the key C that draws a new one and rebuilds the hex grid.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/HexManager.h"
#include "content/MatchLibrary.h"
#include "match/GameManager.h"
#include "platform/app/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Clock.h"
#include "presentation/Library.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Remembers the tint each grid was generated with.
struct SpyHexes : HexManager {
    std::vector<Color> generatedWith;
    void SetupHexes() override { generatedWith.push_back(hexColor); }
};

const Color kSceneColor = Color::FromHex(0x808080, 0.4f);

class ColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.app().SetInputDriver(&script);
        gm = &scene.CreateEntity("Match").AddComponent<GameManager>();
        library = &scene.CreateEntity("Library").AddComponent<Library>();
        hexes = &scene.CreateEntity("Hexes").AddComponent<SpyHexes>();
        hexes->hexColor = kSceneColor;
        camera = &scene.CreateEntity("BG Camera").AddComponent<Camera>();
        camera->backgroundColor = kSceneColor;
        gm->cameraBG = camera;
        gm->lightPatternBG = Sprite("light");
        gm->darkPatternBG = Sprite("dark");
        // One more than the scheme paints in each row.
        for (int i = 0; i < 4; ++i) {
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
        script.PressKey(Time::frameCount() + 1, Key::C);
        t.Frames(1);
    }

    test::TestApp t;
    ScriptedInput script;
    Scene& scene = SceneManager::CreateScene("Main");
    GameManager* gm = nullptr;
    Library* library = nullptr;
    SpyHexes* hexes = nullptr;
    Camera* camera = nullptr;
};

TEST_F(ColorSchemeTest, KeyCPaintsTheSceneThenGeneratesTheGridInTheNewHexColour) {
    const ColorSchemeScriptable scheme{
        Color::FromHex(0x111111), Color::FromHex(0x222222),       Color::FromHex(0x333333),
        Color::FromHex(0x444444), Color::FromHex(0x555555, 0.9f), Color::FromHex(0x666666, 0.7f)};
    library->colorSchemes = {scheme};
    t.Frames(3);
    EXPECT_TRUE(hexes->generatedWith.empty()) << "nothing happens without the key";

    PressC();

    EXPECT_EQ(camera->backgroundColor, scheme.baseColor);
    EXPECT_EQ(gm->lightPatternBG->color(), scheme.lightColor);
    EXPECT_EQ(gm->darkPatternBG->color(), scheme.darkColor);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gm->bottomWaters[i]->color(), scheme.baseColor);
        EXPECT_EQ(gm->bottomWaterLines[i]->color(), scheme.waterLineColor);
        EXPECT_EQ(gm->bottomWaterGradients[i]->color(),
                  scheme.waterGradientColor.WithAlpha(kSceneColor.a))
            << "a gradient keeps its own alpha";
    }
    EXPECT_EQ(gm->bottomWaters[3]->color(), kSceneColor);
    EXPECT_EQ(gm->bottomWaterLines[3]->color(), kSceneColor);
    EXPECT_EQ(gm->bottomWaterGradients[3]->color(), kSceneColor);
    EXPECT_EQ(hexes->generatedWith, (std::vector<Color>{scheme.hexColor}));
}

TEST_F(ColorSchemeTest, WithoutSchemesTheSceneKeepsItsColoursAndTheGridItsTint) {
    PressC();

    EXPECT_EQ(camera->backgroundColor, kSceneColor);
    EXPECT_EQ(gm->lightPatternBG->color(), kSceneColor);
    EXPECT_EQ(gm->bottomWaterGradients[0]->color(), kSceneColor);
    EXPECT_EQ(hexes->generatedWith, (std::vector<Color>{kSceneColor}));
}

TEST_F(ColorSchemeTest, EverySchemeOfTheMatchLibraryGetsDrawn) {
    FillMatchLibrary(*library);
    Random::SetSeed(7);
    std::set<uint32_t> drawn;
    for (int press = 0; press < 60; ++press) {
        PressC();
        bool known = false;
        for (std::size_t i = 0; i < library->colorSchemes.size(); ++i)
            if (library->colorSchemes[i].baseColor == camera->backgroundColor) {
                known = true;
                drawn.insert(static_cast<uint32_t>(i));
            }
        ASSERT_TRUE(known);
    }
    EXPECT_EQ(drawn.size(), library->colorSchemes.size());
}

}  // namespace
}  // namespace hexpeg
