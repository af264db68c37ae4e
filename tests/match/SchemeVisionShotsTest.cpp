// Every colour scheme, with and without high contrast, over a board with lit and unlit pegs of
// every shape and the octo and star figures; high contrast darkens the board behind the pegs.
// HEXPEG_SHOTS=dir writes each as a PNG there, for hexpeg-colorvision to show in simulated colour
// vision.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/HexManager.h"
#include "board/Peg.h"
#include "board/PegManager.h"
#include "match/GameManager.h"
#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/Library.h"
#include "presentation/PlayerOptions.h"
#include "scenes/Scenes.h"
#include "support/PreMatch.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

float Luma(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

TEST(SchemeVisionShotsTest, EachSchemeDrawnAndTheBoardDarkerInHighContrast) {
    for (bool high : {false, true}) {
        test::TestApp t(test::HeadlessOptions(/*render=*/true));
        Settings::SetInt("TutorialComplete", 1);
        PlayerOptions::SetOn(PlayerOption::HighContrast, high);
        RegisterScenes();
        ASSERT_TRUE(SceneManager::LoadScene("Main"));
        t.Frames(100);
        ASSERT_TRUE(test::PressStart());
        t.Frames(420);  // the set-up, and the start banner gone
        GameManager& game = *GameManager::Instance();
        PegManager& pegs = *PegManager::Instance();
        // Every other bubble peg lit, as a shot leaves them.
        int n = 0;
        for (const Ref<Peg>& peg : pegs.pegs)
            if (Peg* p = peg.get(); p && p->litSprite && n++ % 2 == 0) {
                p->hit = true;
                p->spriteRenderer->SetSprite(p->litSprite);
            }
        ASSERT_GT(n, 4);
        Library& library = *Library::Instance();
        const std::vector<ColorSchemeScriptable> schemes = library.colorSchemes;
        ASSERT_EQ(schemes.size(), 4u);
        for (std::size_t i = 0; i < schemes.size(); ++i) {
            SCOPED_TRACE(i);
            library.colorSchemes = {schemes[i]};  // the draw has one scheme to take
            game.ApplyColorScheme();
            HexManager::Instance()->RepaintHexes();
            const Color shown = game.cameraBG->backgroundColor;
            if (high) {
                EXPECT_LT(Luma(shown), Luma(schemes[i].baseColor) * 0.5f);
            } else {
                EXPECT_EQ(shown, schemes[i].baseColor);
            }
            t.app().RequestRender();
            t.Frames(1);
            if (const char* dir = std::getenv("HEXPEG_SHOTS"))
                t.app().SaveScreenshot(std::string(dir) + "/scheme-" + std::to_string(i + 1) +
                                       (high ? "-high-contrast" : "") + ".png");
        }
        library.colorSchemes = schemes;
    }
}

}  // namespace
}  // namespace hexpeg
