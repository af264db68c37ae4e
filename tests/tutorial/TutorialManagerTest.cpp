// The tutorial overlay over "Home" and over "Main": arrows, page changes, closing on both paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Hex.h"
#include "board/HexManager.h"
#include "hud/ScoreManager.h"
#include "hud/StatusManager.h"
#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "scenes/BoardContent.h"
#include "scenes/TutorialContent.h"
#include "screens/PreMatchScreenManager.h"
#include "support/TestApp.h"
#include "tutorial/BallTutorial.h"
#include "tutorial/TutorialManager.h"

namespace hexpeg {
namespace {

using namespace platform;

struct ListeningStatus : StatusManager {
    int starts = 0;
    void SetupStart() override { ++starts; }
};

// A scene of the given name, active, with a camera; the tutorial opened over it.
class TutorialTest : public ::testing::Test {
protected:
    void Open(const std::string& sceneName, bool viaHome) {
        Scene& scene = SceneManager::CreateScene(sceneName);
        SceneManager::SetActiveScene(scene);
        Camera::CreateMain(scene);
        if (sceneName == "Main") {
            status = &scene.CreateEntity("Status").AddComponent<ListeningStatus>();
            score = &scene.CreateEntity("Score").AddComponent<ScoreManager>();
            hexes = &scene.CreateEntity("Hexes").AddComponent<HexManager>();
            game = &scene.CreateEntity("Game").AddComponent<GameManager>();
        }
        Entity& overlay = Instantiate(TutorialTemplate());
        root = Ref<Entity>(overlay);
        tutorial = overlay.GetComponent<TutorialManager>();
        ASSERT_NE(tutorial, nullptr);
        tutorial->viaHome = viaHome;
        if (game)
            game->OpenTutorial(*tutorial);  // as a first match opens it
        else
            tutorial->SetupTutorial();
    }

    // Whether a touch can press the arrow now.
    static bool Usable(const Ref<Image>& arrow) { return arrow && arrow->raycastTarget; }
    static float Alpha(const Ref<Image>& image) { return image->color().a; }

    std::vector<float> Page3Alphas() const {
        std::vector<float> out;
        for (const auto& s : tutorial->page3SpriteRenderers)
            out.push_back(s->color().a);
        return out;
    }

    test::TestApp t;
    Ref<Entity> root;
    TutorialManager* tutorial = nullptr;
    ListeningStatus* status = nullptr;
    ScoreManager* score = nullptr;
    HexManager* hexes = nullptr;
    GameManager* game = nullptr;
};

TEST_F(TutorialTest, ArrowsOnTheFirstAndLastPage) {
    Open("Home", true);
    // Page 1: the left arrow is gone and inert; the right one wakes with the left's fade.
    EXPECT_FALSE(Usable(tutorial->leftArrow));
    EXPECT_FALSE(Usable(tutorial->rightArrow));
    t.Frames(14);
    EXPECT_FALSE(Usable(tutorial->leftArrow));
    EXPECT_FLOAT_EQ(Alpha(tutorial->leftArrow), 0.0f);
    EXPECT_TRUE(Usable(tutorial->rightArrow));
    EXPECT_FLOAT_EQ(Alpha(tutorial->rightArrow), 1.0f);

    for (int k = 0; k < 3; ++k) {
        tutorial->rightArrow->entity().GetComponent<Button>()->Click();
        t.Frames(30);
    }
    ASSERT_EQ(tutorial->page(), 3);
    // Page 4: the right arrow fades out and stays inert; the left one stays usable.
    EXPECT_FALSE(Usable(tutorial->rightArrow));
    EXPECT_FLOAT_EQ(Alpha(tutorial->rightArrow), 0.0f);
    EXPECT_TRUE(Usable(tutorial->leftArrow));
    EXPECT_FLOAT_EQ(Alpha(tutorial->leftArrow), 1.0f);
    tutorial->NextPage();
    EXPECT_EQ(tutorial->page(), 3);
    EXPECT_FLOAT_EQ(tutorial->pageGroups[3]->alpha(), 1.0f);

    tutorial->PreviousPage();
    EXPECT_FALSE(Usable(tutorial->leftArrow));  // middle pages: both wait for their fades
    EXPECT_FALSE(Usable(tutorial->rightArrow));
    t.Frames(14);
    EXPECT_TRUE(Usable(tutorial->leftArrow));
    EXPECT_TRUE(Usable(tutorial->rightArrow));
}

TEST_F(TutorialTest, PageThreeSpritesThroughPageFourAndBack) {
    Open("Home", true);
    tutorial->NextPage();
    t.Frames(30);
    tutorial->NextPage();
    t.Frames(14);
    ASSERT_EQ(tutorial->page(), 2);
    const std::vector<float> saved = Page3Alphas();
    ASSERT_GT(saved.size(), tutorial->hexesTutorial.size());
    for (float a : saved)
        ASSERT_GT(a, 0.0f);

    tutorial->NextPage();  // to page 4: page 3 vanishes at once
    for (float a : Page3Alphas())
        EXPECT_FLOAT_EQ(a, 0.0f);
    t.Frames(14);  // page 4 is in: the hex field from entry 1 on is back, entry 0 is not
    std::vector<float> now = Page3Alphas();
    EXPECT_FLOAT_EQ(now[0], 0.0f);
    for (size_t i = 1; i < now.size(); ++i)
        EXPECT_FLOAT_EQ(now[i], saved[i]) << i;
    EXPECT_FALSE(tutorial->hexesTutorialColliders[0]->enabled());
    EXPECT_TRUE(tutorial->hexesTutorialColliders[1]->enabled());
    EXPECT_TRUE(tutorial->barrelTutorial->activeSelf());

    tutorial->PreviousPage();  // back to 3: entries from 1 on stay, entry 0 waits for the fade
    now = Page3Alphas();
    EXPECT_FLOAT_EQ(now[0], 0.0f);
    for (size_t i = 1; i < now.size(); ++i)
        EXPECT_FLOAT_EQ(now[i], saved[i]) << i;
    EXPECT_FALSE(tutorial->barrelTutorial->activeSelf());
    t.Frames(14);
    EXPECT_EQ(Page3Alphas(), saved);
    for (const auto& collider : tutorial->hexesTutorialColliders)
        EXPECT_TRUE(collider->enabled());
}

// The first match's tutorial comes before its pre-match screen, whose start begins the match.
TEST_F(TutorialTest, ClosingFromTheMatchOpensThePreMatchScreenAndIsRemembered) {
    Settings::DeleteKey("TutorialComplete");
    Canvas& hud = Canvas::Create(SceneManager::CreateScene("Hud"));
    Entity& panel = hud.entity().scene().CreateEntity("PreMatch");
    PreMatchScreenManager& preMatch = panel.AddComponent<PreMatchScreenManager>();
    preMatch.canvasGroup = Ref<CanvasGroup>(panel.AddComponent<CanvasGroup>());
    preMatch.timeText = Ref<Text>(hud.entity().scene().CreateEntity("Time").AddComponent<Text>());
    panel.SetActive(false);
    Open("Main", false);
    game->preMatchScreenManager = Ref<PreMatchScreenManager>(preMatch);
    EXPECT_TRUE(tutorial->playButtonObject->activeSelf());
    t.Frames(14);
    EXPECT_FALSE(hud.enabled());  // it would show through the window onto the pieces
    score->AddScore(12, ScoreType::Hex);
    score->AddScore(40, ScoreType::Peg);
    Hex& lit = *Instantiate(MakeHexTemplate()).GetComponent<Hex>();
    hexes->AddHexToLitList(1, lit);

    tutorial->playButtonObject->GetComponent<Button>()->Click();
    tutorial->CloseTutorial();  // the back key right after: still one match start
    EXPECT_EQ(Settings::GetInt("TutorialComplete"), 1);  // written at once
    EXPECT_EQ(status->starts, 0);
    EXPECT_EQ(game->currentGameState, GameState::BallInMovement);

    t.Frames(15);
    EXPECT_TRUE(panel.activeSelf()) << "the pre-match screen is next";
    EXPECT_EQ(preMatch.timeText->text(), "3:00");
    EXPECT_EQ(status->starts, 0) << "play waits for its start button";
    EXPECT_EQ(game->currentGameState, GameState::BallInMovement);
    EXPECT_FALSE(game->matchStarted);
    EXPECT_EQ(score->GetCurrentHexScore(), 0);
    EXPECT_EQ(score->GetCurrentPegScore(), 0);
    EXPECT_TRUE(hexes->litHexes[0].empty());
    EXPECT_FALSE(root);
    EXPECT_EQ(SceneManager::GetSceneByName("PredictionTutorial"), nullptr);
    EXPECT_TRUE(hud.enabled());
}

TEST_F(TutorialTest, ClosingFromHomeNotifiesAtOnceAndWritesNothing) {
    Settings::DeleteKey("TutorialComplete");
    Open("Home", true);
    EXPECT_FALSE(tutorial->playButtonObject->activeSelf());
    ASSERT_NE(SceneManager::GetSceneByName("PredictionTutorial"), nullptr);
    t.Frames(14);

    bool notified = false;
    tutorial->CloseTutorialCallback = [&] { notified = true; };
    tutorial->CloseTutorial();
    EXPECT_TRUE(notified);  // before the overlay has faded
    EXPECT_TRUE(root);
    t.Frames(15);
    EXPECT_FALSE(root);
    EXPECT_FALSE(Settings::HasKey("TutorialComplete"));
    EXPECT_EQ(SceneManager::GetSceneByName("PredictionTutorial"), nullptr);
}

// Over "Home" nothing else steps the world once physics runs by script; over "Main" the match
// cannon does and the tutorial must not step it a second time.
TEST_F(TutorialTest, StepsTheWorldOnlyOverHome) {
    for (const char* name : {"Home", "Main"}) {
        SCOPED_TRACE(name);
        Open(name, std::string(name) == "Home");
        t.Frames(30);  // the cannon demonstration is sweeping; its ball waits out of sight
        BallTutorial& ball = *tutorial->ballTutorialPage2;
        ball.entity().SetActive(true);
        ball.Shoot({0.0f, 0.0f}, {0.0f, 0.0f});
        t.Frames(30);
        const float fallen = -ball.transform().position().y;
        if (std::string(name) == "Home")
            EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.5f * 0.5f, 0.15f);  // half a second of gravity
        else
            EXPECT_FLOAT_EQ(fallen, 0.0f);
        root->Destroy();
        t.Frames(1);
        SceneManager::UnloadSceneAsync("PredictionTutorial");
        SceneManager::UnloadSceneAsync(name);
        t.Frames(2);
    }
}

}  // namespace
}  // namespace hexpeg
