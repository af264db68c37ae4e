// The banners (words, timing on real time, one banner taking over from another) and the shot
// feedback messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hud/ShotFeedback.h"
#include "hud/StatusManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Checks the status banners and the shot messages by stepping frames and reading their text,
// colour, scale and lifetime. The banner tests share one text entity that each set-up call takes
// over, while the message tests create an entity per message, which later removes itself. An audio
// spy records sound calls in order instead of passing them on. Banners run on real time and shot
// messages on scaled time, so setting the time scale to zero must stop just the latter. Frame
// counts stand for sixtieths of a second.
struct SpyAudio : AudioManager {
    std::vector<std::string> calls;
    void PlayCannonShoot() override { calls.push_back("cannon"); }
    void PlaySpecialPegHit() override { calls.push_back("special"); }
};

class StatusManagerTest : public ::testing::Test {
protected:
    // Gives each banner its own words and colour, so a mix-up between two kinds fails. The banner
    // entity is switched off before the first frame, leaving it to the set-up calls to switch it
    // on.
    void SetUp() override {
        audio = &scene.CreateEntity("Audio").AddComponent<SpyAudio>();
        status = &scene.CreateEntity("Status").AddComponent<StatusManager>();
        banner = &scene.CreateEntity("Banner");
        text = &banner->AddComponent<Text>();
        status->statusTextTransform = Ref<Transform>(banner->transform());
        status->statustext = Ref<Text>(*text);
        status->startString = "GO!";
        status->startColor = Color::FromHex(0x00FF00);
        status->extraBallString = "EXTRA BALL";
        status->extraBallColor = Color::FromHex(0xFFFF00);
        status->levelClearString = "LEVEL CLEAR";
        status->levelClearColor = Color::FromHex(0x00FFFF);
        status->timeUpString = "TIME UP";
        status->timeUpColor = Color::FromHex(0xFF0000);
        banner->SetActive(false);
        t.Frames(1);
    }

    // Frames until the banner hides itself, or -1.
    int FramesUntilHidden(int limit = 300) {
        // Steps before looking, so the result counts from the last set-up call or frame. The
        // default limit is 5 s, well beyond the longest banner here.
        for (int n = 1; n <= limit; ++n) {
            t.Frames(1);
            if (!banner->activeSelf()) return n;
        }
        return -1;
    }
    float Scale() const { return banner->transform().localScale().x; }

    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    SpyAudio* audio = nullptr;
    StatusManager* status = nullptr;
    Entity* banner = nullptr;
    Text* text = nullptr;
};

TEST_F(StatusManagerTest, LevelClearWordsSingularAndPlural) {
    // The plural starts at two, so zero takes the singular form as well. The space after the line
    // break and the size tag are part of the expected text.
    const struct {
        int balls;
        const char* text;
    } cases[] = {
        {3, "LEVEL CLEAR\n <size=70>3 BALLS REMAINING"},
        {2, "LEVEL CLEAR\n <size=70>2 BALLS REMAINING"},
        {1, "LEVEL CLEAR\n <size=70>1 BALL REMAINING"},
        {0, "LEVEL CLEAR\n <size=70>0 BALL REMAINING"},
    };
    for (const auto& c : cases) {
        // No frame is stepped between calls: the words must be in place on return, even when the
        // previous banner is still up.
        status->SetupLevelClear(c.balls);
        EXPECT_EQ(text->text(), c.text);
    }
}

TEST_F(StatusManagerTest, PopBannersShowTheirWordsAndHideOnTime) {
    struct Case {
        // A pointer to member lets one loop run both pop banners through the same checks.
        void (StatusManager::*setup)();
        const char* words;
        Color colour;
        const char* sound;
        int hiddenAfter;  // frames: 1.2 s
    };
    const Case cases[] = {
        {&StatusManager::SetupStart, "GO!", Color::FromHex(0x00FF00), "cannon", 72},
        {&StatusManager::SetupExtraBall, "EXTRA BALL", Color::FromHex(0xFFFF00), "special", 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // Drops the sounds of the previous banner, so the comparison below sees just this one's.
        audio->calls.clear();
        (status->*c.setup)();
        EXPECT_TRUE(banner->activeSelf());
        EXPECT_EQ(text->text(), c.words);
        // The banner starts transparent, so alpha is set to 1 on the copy to compare the colour
        // channels alone.
        EXPECT_EQ(text->color().WithAlpha(1.0f), c.colour);
        EXPECT_EQ(text->color().a, 0.0f);
        EXPECT_EQ(Scale(), 0.0f);
        EXPECT_EQ(audio->calls, std::vector<std::string>{c.sound});
        // 13 frames are about 0.22 s, enough for the pop to settle at full size, full opacity and
        // no tilt.
        t.Frames(13);
        EXPECT_NEAR(text->color().a, 1.0f, 1e-4f);
        EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
        EXPECT_NEAR(banner->transform().localEulerAngles().z, 0.0f, 1e-3f);
        // The 13 frames already stepped count towards the lifetime, which leaves 72 - 13 = 59,
        // give or take one for rounding.
        EXPECT_NEAR(FramesUntilHidden(), c.hiddenAfter - 13, 1);
    }

    status->SetupLevelClear(2);
    EXPECT_EQ(audio->calls.back(), "special");
    // 102 frames are 1.7 s: the hold until 1.5 s and then a 0.2 s fade.
    EXPECT_NEAR(FramesUntilHidden(), 102, 1) << "the level clear holds until 1.5 s";
}

TEST_F(StatusManagerTest, BannersPlayOnWhilePaused) {
    // With scaled time stopped, a banner that used it would stay up and the helper would return
    // -1.
    Time::SetTimeScale(0.0f);
    status->SetupStart();
    EXPECT_NEAR(FramesUntilHidden(), 72, 1);
    status->SetupTimeUp();
    EXPECT_NEAR(FramesUntilHidden(), 72, 1) << "fades from 1 s, gone at 1.2 s";
}

TEST_F(StatusManagerTest, TimeUpShrinksInWithoutTurningAndSoundsWhenSettled) {
    status->SetupTimeUp();
    EXPECT_EQ(text->text(), "TIME UP");
    // This banner starts too large and shrinks to 1, unlike the pop banners, which grow from 0.
    EXPECT_EQ(Scale(), 1.5f);
    EXPECT_EQ(text->color().a, 0.0f);
    EXPECT_TRUE(audio->calls.empty()) << "the sound waits for the scale to settle";
    t.Frames(13);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
    EXPECT_NEAR(text->color().a, 1.0f, 1e-4f);
    EXPECT_EQ(audio->calls, std::vector<std::string>{"cannon"});
    // Now 63 frames in, or 1.05 s, which is inside the fade between 1 s and 1.2 s. The scale must
    // hold while the alpha falls.
    t.Frames(50);
    EXPECT_NEAR(banner->transform().localEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f) << "fades out at full size";
}

TEST_F(StatusManagerTest, ANewBannerIsNotCutShortByTheOneBefore) {
    status->SetupExtraBall();
    t.Frames(40);  // the extra ball would leave at 1 s
    // Takes over the same entity mid-display, so whatever the extra ball had scheduled must no
    // longer act on it.
    status->SetupLevelClear(3);
    EXPECT_EQ(text->text(), "LEVEL CLEAR\n <size=70>3 BALLS REMAINING");
    // 90 frames after the extra ball began. Its own hiding at frame 72 would have come 32 frames
    // into the new banner.
    t.Frames(50);
    EXPECT_TRUE(banner->activeSelf()) << "past the old banner's end";
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
    EXPECT_NEAR(text->color().a, 1.0f, 1e-4f);
    // 50 + 52 = 102 frames, the same lifetime as a level clear shown alone.
    EXPECT_NEAR(FramesUntilHidden(), 52, 1) << "its own 1.7 s";
}

class ShotFeedbackTest : public ::testing::Test {
protected:
    // Builds a message entity and fills in both references, which must be set before SetupFeedback
    // is called. Position and angle are the resting pose that the animation has to return to or
    // rise from.
    ShotFeedback& Make(Vec3 at, float angle = 0.0f) {
        Entity& e = scene.CreateEntity("Feedback");
        e.transform().SetLocalPosition(at);
        e.transform().SetLocalEulerAngles({0, 0, angle});
        ShotFeedback& feedback = e.AddComponent<ShotFeedback>();
        feedback.trans = Ref<Transform>(e.transform());
        feedback.feedbackText = Ref<WorldText>(e.AddComponent<WorldText>());
        return feedback;
    }

    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
};

// The caller's text carries the plus sign and the number is appended to it. Zero and negative
// points leave the text as passed, so -5 gives plain "ODD".
TEST_F(ShotFeedbackTest, TheMessageCarriesThePointsOnlyWhenThereAreSome) {
    const struct {
        const char* text;
        int points;
        const char* shown;
    } cases[] = {
        {"LONG SHOT\n+", 150, "LONG SHOT\n+150"},
        {"2X VONTRA COMBO\n+", 200, "2X VONTRA COMBO\n+200"},
        {"SHOT PREVIEW", 0, "SHOT PREVIEW"},
        {"ODD", -5, "ODD"},
    };
    for (const auto& c : cases) {
        ShotFeedback& feedback = Make({0, 0, 0});
        feedback.SetupFeedback(c.text, Color::FromHex(0x123456, 0.3f), 4.0f, c.points);
        EXPECT_EQ(feedback.feedbackText->text(), c.shown);
        EXPECT_EQ(feedback.feedbackText->fontSize, 4.0f);
    }
}

TEST_F(ShotFeedbackTest, PopsInRisingAndRemovesItselfButFreezesWhilePaused) {
    ShotFeedback& feedback = Make({1.0f, 2.0f, 0.0f}, 15.0f);
    // Tests false once the entity is destroyed, which makes the removal observable. The plain
    // references to the component and label must not be used after that point.
    Ref<Entity> entity(feedback.entity());
    WorldText& label = *feedback.feedbackText;
    // A low alpha tells the two outcomes apart: the label has to fade from 0 to 1 and never settle
    // at 0.25.
    const Color colour = Color::FromHex(0xFFAA00, 0.25f);
    feedback.SetupFeedback("LONG SHOT\n+", colour, 4.0f, 100);
    EXPECT_EQ(label.color(), colour.WithAlpha(0.0f)) << "its own alpha is not used";
    t.Frames(13);
    EXPECT_NEAR(label.color().a, 1.0f, 1e-4f);
    EXPECT_NEAR(entity->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(entity->transform().localEulerAngles().z, 15.0f, 1e-3f) << "back to rest";
    // Risen 0.2 from the starting height of 2 by the time the pop has settled.
    EXPECT_NEAR(entity->transform().localPosition().y, 2.2f, 1e-4f);

    Time::SetTimeScale(0.0f);
    // Five seconds of real time, several times the message's life, so a timer on real time would
    // have removed it.
    t.Frames(300);
    EXPECT_TRUE(entity) << "frozen on screen while paused";
    EXPECT_NEAR(label.color().a, 1.0f, 1e-4f);
    Time::SetTimeScale(1.0f);

    // 13 + 47 = 60 frames of scaled time; the 300 paused frames do not count.
    t.Frames(47);  // 1 s after set-up
    ASSERT_TRUE(entity);
    // Ends at 72 frames, or 1.2 s, just past the expected removal at 1.15 s, which is 69 frames.
    t.Frames(12);
    EXPECT_FALSE(entity) << "gone 1.15 s after set-up";
}

TEST_F(ShotFeedbackTest, AMessageAtTheBoardsEdgeSlidesInsideTheScreen) {
    // The visible half-width is 3.375, so a message centred at 3 has 0.375 units left on its outer
    // side.
    Camera::CreateMain(scene);  // 6.75 units wide at 540 x 960
    const struct {
        float x;
        const char* text;
        bool moves;
    } cases[] = {
        {3.0f, "2X VONTRA COMBO\n+", true},
        {-3.0f, "2X VONTRA COMBO\n+", true},
        {0.4f, "2X VONTRA COMBO\n+", false},
        {2.6f, "+", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        ShotFeedback& feedback = Make({c.x, -2.0f, 0.0f});
        feedback.SetupFeedback(c.text, Color::White(), 4.0f, 200);
        // Read without stepping a frame, since the slide is part of the set-up and not animated.
        const float x = feedback.trans->position().x;
        if (c.moves) {
            // From 3.0 the result must lie below 2.5 in size. The sign check that follows rules
            // out a jump across the centre.
            EXPECT_LT(std::abs(x), std::abs(c.x) - 0.5f);
            EXPECT_EQ(x > 0.0f, c.x > 0.0f) << "only as far as it must";
        } else {
            // Exact equality is meant: a message that fits is left alone, not moved by a rounding
            // error.
            EXPECT_EQ(x, c.x);
        }
        EXPECT_EQ(feedback.trans->position().y, -2.0f);
    }
}

}  // namespace
}  // namespace hexpeg
