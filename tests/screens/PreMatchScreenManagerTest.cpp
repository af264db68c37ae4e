// The pre-match panel: its texts, the pop-in's timing and rising sounds, scales restored as
// laid out, and one start press starting one match set-up.
#include <gtest/gtest.h>

#include <vector>

#include "board/HexManager.h"
#include "match/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "screens/PreMatchScreenManager.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Opens a pre-match panel put together by hand from five bare elements, and follows it from the
// pop-in to the start of the match's set-up. The audio subclass still plays the real sound but
// notes when and at what pitch, and the hex subclass counts set-up requests without building a
// field. A test calls Open first, which marks the zero point for those times, then runs frames and
// compares the records with the schedule.
struct Bubble {
    double at;    // real seconds since the panel opened
    float pitch;  // the pegs source's pitch it played at
};

struct ListeningAudio : AudioManager {
    double opened = 0.0;
    std::vector<Bubble> bubbles;
    void PlayBubbleHit() override {
        // The base call comes first, since the pitch noted below has to be the one it left on the
        // source for this very sound.
        AudioManager::PlayBubbleHit();
        bubbles.push_back({Time::unscaledTime() - opened, pegsSource->pitch()});
    }
};

// The set-up's first piece is the hex field: seeing it asked for means the set-up began.
struct CountingHexes : HexManager {
    int setups = 0;
    // Does not call the base, so no field is built and the count is the only effect.
    void SetupHexes() override { ++setups; }
};

class PreMatchScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Entity& sounds = scene.CreateEntity("Audio");
        audio = &sounds.AddComponent<ListeningAudio>();
        // Linked by hand because the overridden PlayBubbleHit reads the pitch from this source.
        audio->pegsSource = Ref<AudioSource>(sounds.AddComponent<AudioSource>());
        hexes = &scene.CreateEntity("Hexes").AddComponent<CountingHexes>();
        game = &scene.CreateEntity("Match").AddComponent<GameManager>();

        Entity& panel = scene.CreateEntity("PreMatch");
        screen = &panel.AddComponent<PreMatchScreenManager>();
        screen->canvasGroup = Ref<CanvasGroup>(panel.AddComponent<CanvasGroup>());
        screen->timeText = Ref<Text>(scene.CreateEntity("Time", &panel).AddComponent<Text>());
        screen->ballsText = Ref<Text>(scene.CreateEntity("Balls", &panel).AddComponent<Text>());
        // Each pass adds one entry to both lists, so an index means the same element in either of
        // them.
        for (int i = 0; i < 5; ++i) {
            Entity& element = scene.CreateEntity("Element" + std::to_string(i), &panel);
            screen->elementsCanvasGroups.emplace_back(element.AddComponent<CanvasGroup>());
            screen->elementsTransforms.emplace_back(element.transform());
        }
        // This scale and the 8 degree turn below differ from the defaults, so an animation that
        // ends at a fixed 1 and 0 instead of the laid-out values is caught. They are set before
        // the panel is opened.
        screen->elementsTransforms[1]->SetLocalScale({0.8f, 0.8f, 1.0f});
        screen->elementsTransforms[3]->SetLocalEulerAngles({0, 0, 8.0f});
        panel.SetActive(false);
        t.Frames(1);
    }

    // The time is taken before the set-up call, so any delay inside the call counts towards the
    // recorded times. 90 is in seconds and shows as 1:30; 7 is the number of balls.
    void Open() {
        audio->opened = Time::unscaledTime();
        screen->SetupPreMatchScreen(90, 7);
    }

    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    ListeningAudio* audio = nullptr;
    CountingHexes* hexes = nullptr;
    GameManager* game = nullptr;
    PreMatchScreenManager* screen = nullptr;
};

TEST_F(PreMatchScreenTest, PopsInAfterASecondWithRisingBubblesAndRestoresTheLayout) {
    Open();
    EXPECT_EQ(screen->timeText->text(), "1:30");
    EXPECT_EQ(screen->ballsText->text(), "7");
    EXPECT_TRUE(screen->canvasGroup->entity().activeSelf());
    // Checked before any frame has run: the elements are already shrunk when the panel appears and
    // cannot flash at full size.
    EXPECT_EQ(screen->elementsTransforms[1]->localScale().x, 0.0f);

    // 1.5 s: the pops begin at 1.0 s and the fifth comes at 1.0 + 4 * 0.05 = 1.2 s, which leaves
    // 0.3 s for it to settle.
    t.Frames(90);
    // An ASSERT, because front() and back() below are undefined on an empty vector.
    ASSERT_EQ(audio->bubbles.size(), 5u);
    // Sounds can start only on a frame, so one and a half frames of slack are allowed.
    EXPECT_NEAR(audio->bubbles.front().at, 1.0, 1.5 / 60);
    EXPECT_NEAR(audio->bubbles.back().at, 1.0 + 4 * 0.05, 1.5 / 60) << "the last element";
    for (size_t i = 1; i < audio->bubbles.size(); ++i)
        EXPECT_GT(audio->bubbles[i].pitch, audio->bubbles[i - 1].pitch) << i;
    EXPECT_EQ(audio->pegCombo, 0) << "the rising pitch is reset after the last";
    EXPECT_EQ(audio->pegsSource->pitch(), 1.0f);

    EXPECT_FLOAT_EQ(screen->elementsTransforms[1]->localScale().x, 0.8f) << "not 1";
    EXPECT_FLOAT_EQ(screen->elementsTransforms[0]->localScale().x, 1.0f);
    EXPECT_NEAR(screen->elementsTransforms[3]->localEulerAngles().z, 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(screen->elementsCanvasGroups[4]->alpha(), 1.0f);
    EXPECT_EQ(hexes->setups, 0) << "the match waits for the start button";
}

TEST_F(PreMatchScreenTest, OneStartPressStartsOneSetUpOnceThePanelHasGone) {
    Open();
    t.Frames(90);
    screen->StartMatchButton();
    EXPECT_FALSE(screen->elementsCanvasGroups[2]->interactable) << "the button went inert";
    // Calls the method directly, past the inert button, so the method itself has to ignore a
    // repeat.
    screen->StartMatchButton();  // a second press before the panel has gone
    // The way out takes 5 * 0.05 + 0.2 = 0.45 s, or 27 frames. At 24 the panel is still up; 10
    // more make 34, and it must be gone.
    t.Frames(24);                // five pops 0.05 s apart, then the 0.2 s fade
    EXPECT_TRUE(screen->canvasGroup->entity().activeSelf());
    t.Frames(10);
    EXPECT_FALSE(screen->canvasGroup->entity().activeSelf());
    EXPECT_FLOAT_EQ(screen->elementsTransforms[1]->localScale().x, 0.0f);
    t.Frames(30);  // the set-up's first 0.3 s
    // Two accepted presses would have asked for the field twice.
    EXPECT_EQ(hexes->setups, 1);
}

}  // namespace
}  // namespace hexpeg
