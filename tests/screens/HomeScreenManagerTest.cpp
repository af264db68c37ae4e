// The home scene as built: the splash and its timing, the stored switches, the back key's
// rules, the play button's way into the lobby, the terms and privacy panel and the sky.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/app/System.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/render/TextLayout.h"
#include "platform/tournament/TournamentPlatform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/HomeScene.h"
#include "screens/HomeScreenManager.h"
#include "screens/LegalPanel.h"
#include "support/TestApp.h"
#include "tutorial/TutorialManager.h"

namespace hexpeg {
namespace {

using namespace platform;

// At 60 frames a second 2.75 s is 165 frames, which leaves 10 to spare.
constexpr int kSplashFrames = 175;  // 2.75 s to the splash's end, and a little more

// Loads the home scene through its registration, steps it in frames of 1/60 s and feeds it
// scripted input. Elements are looked up by entity name, so renaming one in the scene breaks the
// tests that ask for it.
class HomeScreenTest : public ::testing::Test {
protected:
    // A call of its own and not part of the set-up, so that a test can change global state first,
    // as the one about the paused match does with the time scale.
    void Load() {
        RegisterHomeScene();
        // The scene is loaded by name, so it has to be registered before this.
        ASSERT_TRUE(SceneManager::LoadScene("Home"));
        t.app().SetInputDriver(&input);
        // This frame counts: tests that add up frames start from 1 after Load().
        t.Frames(1);
        home = Find("HomeScreen")->GetComponent<HomeScreenManager>();
        ASSERT_NE(home, nullptr);
    }
    // Searches the active scene anew on each call, so it goes on working after a reload. The home
    // pointer does not and has to be fetched again.
    Entity* Find(const std::string& name) {
        return SceneManager::GetActiveScene()->FindEntity(name);
    }
    // The name must belong to an entity of the active scene that carries a Button.
    Button& ButtonOf(const std::string& name) { return *Find(name)->GetComponent<Button>(); }
    void Back() {
        // The key is scripted for the frame about to run, which the next line then steps. A call
        // to Back() therefore takes one frame.
        input.PressKey(t.app().engine().clock().frameCount + 1, Key::Escape);
        t.Frames(1);
    }
    bool Quit() { return t.app().quitRequested(); }
    uint64_t Frame() { return t.app().engine().clock().frameCount; }
    // The centre of an element on the screen, in pixels.
    Vec2 ScreenCentre(const std::string& name) {
        const RectTransform& rt = *Find(name)->GetComponent<RectTransform>();
        // The rectangle's centre is in the element's own coordinates, and the transform carries it
        // through to screen pixels.
        return rt.LocalToScreen().Apply(rt.rect().center());
    }
    float Alpha(const Ref<Image>& image) { return image->color().a; }

    test::TestApp t;
    ScriptedInput input;
    HomeScreenManager* home = nullptr;
};

TEST_F(HomeScreenTest, SplashThenPlayButtonAndTheBackKeyQuitsOnlyFromTheBareHomeScreen) {
    Load();
    Transform& play = *home->playButtonTrans;
    // The button starts at scale 0 and is out of sight until the splash is nearly over.
    EXPECT_EQ(play.localScale().x, 0.0f);
    t.Frames(30);  // the name is up at once, not after a blank second
    EXPECT_FLOAT_EQ(Alpha(home->splashImage), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(home->splashTitleImage), 1.0f);
    EXPECT_EQ(home->splashTitleImage->sprite()->name(), "logo");
    t.Frames(100);  // to 2.2 s: the cover starts to fade
    Back();         // during the splash: nothing
    EXPECT_TRUE(home->splashCanvasGroup->blocksRaycasts);
    EXPECT_FALSE(Find("Fade")->activeSelf());
    EXPECT_EQ(play.localScale().x, 0.0f) << "the button comes in from 2.5 s";

    // Load() took 1 frame, then came 30, 100 and 1 for the back key, 132 in all. This brings the
    // total to kSplashFrames.
    t.Frames(kSplashFrames - 132);
    EXPECT_FALSE(home->splashCanvasGroup->blocksRaycasts);
    EXPECT_FLOAT_EQ(play.localScale().x, 1.0f);
    EXPECT_FALSE(Quit());

    Back();
    EXPECT_TRUE(Find("Fade")->activeSelf());
    // With the key's own frame this makes 11 frames, or 0.18 s, and the app is still running. Four
    // more reach 0.25 s, by when it must have asked to quit.
    t.Frames(10);
    EXPECT_FALSE(Quit()) << "the picture goes dark first";
    t.Frames(4);
    EXPECT_TRUE(Quit());
    EXPECT_FLOAT_EQ(home->fade->color().a, 1.0f);
}

TEST_F(HomeScreenTest, SplashOnceALaunchAndATouchSkipsIt) {
    Load();
    t.Frames(30);
    ASSERT_TRUE(home->splashCanvasGroup->blocksRaycasts);
    // A tap where the play button will be: the splash goes, the button is not pressed.
    const Vec2 at = ScreenCentre("PlayButton");
    // The tap is scripted for the next frame, which is stepped on its own before the 14 of the
    // fade.
    input.Tap(Frame() + 1, 0, at, 20);
    t.Frames(1);
    t.Frames(14);  // the quick fade
    EXPECT_FALSE(home->splashCanvasGroup->blocksRaycasts);
    EXPECT_FLOAT_EQ(home->splashCanvasGroup->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(home->splashImage), 0.0f);
    t.Frames(25);  // 0.3 s, then the button pops in
    EXPECT_FLOAT_EQ(home->playButtonTrans->localScale().x, 1.0f);
    // A press that had got through to the button would have opened the lobby in about 24 frames,
    // so after these 30 a closed platform proves that the tap went to the splash alone.
    t.Frames(30);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Closed);
    // Runs past the moment the full splash would have ended, so a timed step left over from it
    // would show up here.
    t.Frames(kSplashFrames);
    EXPECT_FLOAT_EQ(Alpha(home->splashImage), 0.0f) << "a skipped splash does not come back";

    // Back from the platform: the home screen is up at once, the button in 0.55 s.
    ButtonOf("PlayButton").Click();
    t.Frames(30);
    ASSERT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    ASSERT_TRUE(SceneManager::LoadScene("Home"));
    t.Frames(1);
    // The reload builds a new scene, so the old pointer no longer stands for the screen being
    // shown.
    home = Find("HomeScreen")->GetComponent<HomeScreenManager>();
    // That the splash has been shown is remembered beyond the scene, so a second load in the same
    // launch starts without it.
    EXPECT_FALSE(home->splashCanvasGroup->blocksRaycasts);
    EXPECT_FLOAT_EQ(home->splashCanvasGroup->alpha(), 0.0f);
    // With the frame after the load this is 35 frames, or 0.58 s, just over the 0.55 s the button
    // needs.
    t.Frames(34);
    EXPECT_FLOAT_EQ(home->playButtonTrans->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(Alpha(home->splashImage), 0.0f);
}

TEST_F(HomeScreenTest, BackKeyClosesTheTutorialAtOnceThenTheSettings) {
    Load();
    t.Frames(kSplashFrames);
    ButtonOf("TutorialButton").Click();
    ASSERT_NE(TutorialManager::Instance(), nullptr);
    EXPECT_TRUE(TutorialManager::Instance()->viaHome);
    // While the tutorial is open its button takes no touches, so a second press cannot open
    // another one on top.
    EXPECT_FALSE(home->tutorialButtonImage->raycastTarget) << "open, and pressed only once";
    t.Frames(30);
    Back();
    EXPECT_TRUE(home->tutorialButtonImage->raycastTarget) << "before the tutorial's own fade";
    // The tutorial goes on fading after the home screen has its button back, and its instance is
    // gone once that ends.
    t.Frames(60);
    EXPECT_EQ(TutorialManager::Instance(), nullptr);

    ButtonOf("SettingsButton").Click();
    EXPECT_TRUE(home->settingsCanvasGroup->blocksRaycasts);
    // 13 frames are 0.22 s, enough for the panel's fade.
    t.Frames(13);
    EXPECT_FLOAT_EQ(home->settingsCanvasGroup->alpha(), 1.0f);
    EXPECT_EQ(home->versionText->text(), System::VersionString());
    Back();
    EXPECT_TRUE(home->settingsCanvasGroup->blocksRaycasts) << "until its fade ends";
    t.Frames(13);
    EXPECT_FALSE(home->settingsCanvasGroup->blocksRaycasts);
    EXPECT_FLOAT_EQ(home->settingsCanvasGroup->alpha(), 0.0f);
    // Both presses of the back key were used up by the layers on top, so neither may have started
    // the way out.
    EXPECT_FALSE(Quit());
    EXPECT_FALSE(Find("Fade")->activeSelf());
}

// Each case stores its switches, loads the scene and compares volumes and icons, then flips the
// switches and checks what was written.
TEST(HomeScreenSettingsTest, StoredSwitchesAreReadAndOnlyTheSwitchesWriteThem) {
    struct Case {
        const char* name;
        int soundStored;  // -1: missing
        int musicStored;
        float effects, hexes, music;  // the volumes once the screen is up
        // Icon alphas: with sound off the icon dims to 0.5 and the blocking mark shows at 1. With
        // sound on they are 1 and 0.
        float soundIcon, soundBlock;
    };
    // A missing key counts as on and so does 1, while other numbers, such as 2 and 7, count as
    // off. The hex source plays at 0.2 when sound is on, not at full volume.
    const Case cases[] = {
        {"empty store", -1, -1, 1.0f, 0.2f, 1.0f, 1.0f, 0.0f},
        {"sound off", 0, 1, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f},
        {"any other value is off", 2, 7, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case. The switches are stored before the scene loads, as that is when
        // the screen takes them up.
        test::TestApp app;
        if (c.soundStored >= 0) Settings::SetInt("SoundOn", c.soundStored);
        if (c.musicStored >= 0) Settings::SetInt("MusicOn", c.musicStored);
        RegisterHomeScene();
        ASSERT_TRUE(SceneManager::LoadScene("Home"));
        app.Frames(15);
        HomeScreenManager& h = *SceneManager::GetActiveScene()
                                    ->FindEntity("HomeScreen")
                                    ->GetComponent<HomeScreenManager>();
        EXPECT_FLOAT_EQ(h.fixedPitchSource->volume(), c.effects);
        EXPECT_FLOAT_EQ(h.variablePitchSource->volume(), c.effects);
        EXPECT_FLOAT_EQ(h.pegsPitchSource->volume(), c.effects);
        EXPECT_FLOAT_EQ(h.hexesPitchSource->volume(), c.hexes);
        EXPECT_FLOAT_EQ(h.bgmSource->volume(), c.music);
        EXPECT_FLOAT_EQ(h.soundImage->color().a, c.soundIcon);
        EXPECT_FLOAT_EQ(h.blockSoundImage->color().a, c.soundBlock);
        // Reading a default must not write it back. The case ends here because the toggles below
        // expect to start from sound that is off.
        if (c.soundStored < 0) {
            EXPECT_FALSE(Settings::HasKey("SoundOn")) << "a missing key is not created";
            EXPECT_FALSE(Settings::HasKey("MusicOn"));
            continue;
        }
        // Switching sound back on: the hex source comes back quieter than the others.
        h.ToggleSound();
        app.Frames(13);
        EXPECT_EQ(Settings::GetInt("SoundOn"), 1);
        EXPECT_FLOAT_EQ(h.fixedPitchSource->volume(), 1.0f);
        EXPECT_FLOAT_EQ(h.hexesPitchSource->volume(), 0.2f);
        EXPECT_FLOAT_EQ(h.soundImage->color().a, 1.0f);
        EXPECT_FLOAT_EQ(h.blockSoundImage->color().a, 0.0f);
        h.ToggleMusic();
        // A stored 1 flips to 0. The stored 7 counts as off, so it flips to 1 and not to some
        // other number.
        EXPECT_EQ(Settings::GetInt("MusicOn"), c.musicStored == 1 ? 0 : 1);
    }
}

TEST_F(HomeScreenTest, PlayGoesInertAtOnceAndOpensTheLobbyAfterShrinkAndFade) {
    Load();
    t.Frames(kSplashFrames);
    ButtonOf("PlayButton").Click();
    // Checked with no frame in between: both buttons must be dead within the click itself, so that
    // a second press cannot start anything else.
    EXPECT_FALSE(ButtonOf("PlayButton").IsInteractable());
    EXPECT_FALSE(ButtonOf("SettingsButton").IsInteractable());
    t.Frames(20);  // 0.33 s: the 0.15 s shrink and most of the 0.2 s fade
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Closed);
    // Shrink and fade add up to 0.35 s, or 21 frames. The lobby is still closed after 20 and must
    // be open after 24.
    t.Frames(4);
    EXPECT_EQ(TournamentPlatform::screen(), TournamentPlatform::Screen::Lobby);
    EXPECT_FLOAT_EQ(home->fade->color().a, 1.0f);

    Back();  // the lobby covers the home screen: the key is not the home screen's
    // From the bare home screen the back key quits within 15 frames, so 20 are enough to show that
    // it was ignored.
    t.Frames(20);
    EXPECT_FALSE(Quit());
}

TEST_F(HomeScreenTest, TermsAndPrivacyReadInTheGamesOwnPanelAndNoBrowserOpens) {
    Load();
    t.Frames(kSplashFrames);
    ButtonOf("SettingsButton").Click();
    t.Frames(13);
    LegalPanel& panel = *home->legalPanel;
    EXPECT_FALSE(panel.IsOpen());

    ButtonOf("TermsButton").Click();
    EXPECT_TRUE(panel.IsOpen());
    t.Frames(13);
    EXPECT_FLOAT_EQ(panel.canvasGroup->alpha(), 1.0f);
    EXPECT_EQ(panel.titleText->text(), "TERMS OF USE");
    // More than one page is needed for the steps below, which read pages[1] and expect a next
    // button to press.
    ASSERT_GT(panel.pageCount(), 1);
    EXPECT_EQ(panel.bodyText->text(), panel.termsOfUse.pages[0]);
    // The label counts pages from 1, while page() counts from 0.
    EXPECT_EQ(panel.pageText->text(), "1 / " + std::to_string(panel.pageCount()));
    EXPECT_FALSE(panel.previousButton->entity().activeSelf());
    ButtonOf("LegalNext").Click();
    EXPECT_EQ(panel.bodyText->text(), panel.termsOfUse.pages[1]);
    EXPECT_TRUE(panel.previousButton->entity().activeSelf());
    // Already on the second page, the loop clicks more often than there are pages left. With 3
    // pages the index would go from 1 to 4, but has to stop at 2.
    for (int i = 0; i < panel.pageCount(); ++i)
        ButtonOf("LegalNext").Click();
    EXPECT_EQ(panel.page(), panel.pageCount() - 1) << "stops at the last page";
    EXPECT_FALSE(panel.nextButton->entity().activeSelf());

    Back();  // the panel goes; the settings it lay over stay
    // IsOpen() falls with the key press itself, while the canvas group is checked after the frames
    // its fade needs.
    EXPECT_FALSE(panel.IsOpen());
    t.Frames(13);
    EXPECT_FALSE(panel.canvasGroup->blocksRaycasts);
    EXPECT_TRUE(home->settingsCanvasGroup->blocksRaycasts);

    ButtonOf("PrivacyButton").Click();
    t.Frames(13);
    EXPECT_EQ(panel.titleText->text(), "PRIVACY");
    // The terms were left on their last page, so opening the other text has to go back to the
    // first.
    EXPECT_EQ(panel.page(), 0);
    EXPECT_EQ(panel.bodyText->text(), panel.privacyPolicy.pages[0]);
    ButtonOf("LegalCloseButton").Click();
    t.Frames(13);
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_FLOAT_EQ(panel.canvasGroup->alpha(), 0.0f);
    Back();
    t.Frames(13);
    EXPECT_FALSE(home->settingsCanvasGroup->blocksRaycasts);
    EXPECT_FALSE(Quit());
    // The list would hold an address if one of the buttons had handed its text to the system's
    // browser.
    EXPECT_TRUE(System::openedUrls().empty());
}

// Each page of both texts fits the panel's box as laid out.
TEST_F(HomeScreenTest, EveryLegalPageFitsThePanel) {
    Load();
    const LegalPanel& panel = *home->legalPanel;
    const Text& body = *panel.bodyText;
    // The size comes from the scene as built, so a change to the panel's layout is tested against
    // the texts as well.
    const Vec2 box = body.entity().GetComponent<RectTransform>()->rect().size();
    for (const LegalPanel::Document* doc : {&panel.termsOfUse, &panel.privacyPolicy}) {
        ASSERT_FALSE(doc->pages.empty());
        for (size_t i = 0; i < doc->pages.size(); ++i) {
            // Font size, wrap width and line spacing are taken from the body text itself, so the
            // measured layout breaks lines where the panel does.
            TextStyle style;
            style.fontSize = body.fontSize;
            style.wrapWidth = box.x;
            style.lineSpacing = body.lineSpacing;
            TextLayout layout;
            layout.Update(doc->pages[i], style);
            // Without this, a page that laid out to nothing would pass both upper limits.
            EXPECT_GT(layout.metrics().height, 0.0f);
            EXPECT_LE(layout.metrics().height, box.y) << doc->title << " page " << i + 1;
            // Wrapping does not settle the width by itself: a single word wider than the box could
            // still stick out.
            EXPECT_LE(layout.metrics().width, box.x) << doc->title << " page " << i + 1;
        }
    }
}

TEST_F(HomeScreenTest, TheSkyScrollsSidewaysOnly) {
    Load();
    Material& sky = home->skyboxRend->material();
    // Both start values are away from 0. That shows x being added to, while y is set to 0 and not
    // just left alone.
    sky.mainTextureOffset = {0.25f, 0.4f};
    t.Frames(60);  // 1 s: 50 fixed steps of 0.02 s
    // The scroll goes by fixed steps and not by frames, so 60 frames move it 50 times.
    EXPECT_NEAR(sky.mainTextureOffset.x, 0.25f + 50 * HomeScreenManager::kSkyScroll, 1e-5f);
    EXPECT_EQ(sky.mainTextureOffset.y, 0.0f);
}

// A match ended from its pause leaves the time scale at 0; home runs its splash and sky anyway.
TEST_F(HomeScreenTest, ComesBackToLifeAfterAMatchEndedFromThePause) {
    // Set before the load and not reset by the test. With scaled time standing still, the button
    // and the sky would stay as they are unless the home screen sees to it itself.
    Time::SetTimeScale(0.0f);
    Load();
    t.Frames(kSplashFrames);
    EXPECT_FLOAT_EQ(home->playButtonTrans->localScale().x, 1.0f);
    // The sky is checked as well as the button, since it moves by fixed steps and the button by
    // its own timing.
    EXPECT_GT(home->skyboxRend->material().mainTextureOffset.x, 0.0f);
}

}  // namespace
}  // namespace hexpeg
