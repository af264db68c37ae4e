// The match scene's presentation as built: what it wires into the match, and that it covers
// every screen shape.
#include <gtest/gtest.h>

#include <string>

#include "match/GameManager.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "presentation/ApplicationSetup.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "scenes/MatchLibrary.h"
#include "scenes/PresentationContent.h"
#include "scenes/SceneValues.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Drift of the bouncing layers, at most (the widest of the scene's offsets).
constexpr float kMaxDrift = 0.6f;

// Builds the camera, library, GameManager and presentation of a match for one screen size. It
// steps no frame itself, so the tests look at the wiring just as the build leaves it.
struct MatchScene {
    // The member t is declared ahead of scene, so the app already runs at the wanted size when the
    // scene is created and this body fills it.
    explicit MatchScene(int width, int height) : t(Options(width, height)) {
        camera = &Camera::CreateMain(scene);
        FillMatchLibrary(scene.CreateEntity("Library").AddComponent<Library>());
        game = &scene.CreateEntity("GameManager").AddComponent<GameManager>();
        // This comes last: the camera and library are not passed in, yet game.cameraBG is expected
        // to be this very camera, so the build has to find it already in the scene.
        BuildMatchPresentation(scene, *game, SceneValues("main"));
    }
    // Static because it is called from the initialiser list, before any member exists.
    static ApplicationOptions Options(int width, int height) {
        ApplicationOptions o = test::HeadlessOptions();
        o.width = width;
        o.height = height;
        return o;
    }
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    Camera* camera = nullptr;
    GameManager* game = nullptr;
};

// Shifts the local bounds by the position and leaves rotation and scale out, so it holds for
// upright layers at scale 1. A sprite 10 wide whose local x is -5, placed at x 2, spans -3 to 7.
Rect WorldBounds(const SpriteRenderer& r) {
    const Rect local = r.localBounds();
    const Vec3 at = r.transform().position();
    return {at.x + local.x, at.y + local.y, local.width, local.height};
}

TEST(MatchPresentationTest, WiresTheBackgroundSoundsAndFadeIntoTheMatch) {
    MatchScene m(540, 960);
    GameManager& game = *m.game;
    EXPECT_EQ(game.cameraBG.get(), m.camera);
    EXPECT_TRUE(game.lightPatternBG);
    EXPECT_TRUE(game.darkPatternBG);
    // These sizes are asserted, not just expected, because the loop below indexes all three
    // vectors up to 2.
    ASSERT_EQ(game.bottomWaters.size(), 3u);
    ASSERT_EQ(game.bottomWaterLines.size(), 3u);
    ASSERT_EQ(game.bottomWaterGradients.size(), 3u);
    ASSERT_TRUE(game.waterBG);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(game.bottomWaters[i] && game.bottomWaterLines[i] &&
                    game.bottomWaterGradients[i]);
        EXPECT_GT(game.bottomWaterGradients[i]->color().a, 0.0f) << "its own alpha shows it";
    }
    ASSERT_TRUE(game.fadeImage);
    EXPECT_FALSE(game.fadeImage->entity().activeSelf()) << "waits for the match to lift it";
    EXPECT_TRUE(ApplicationSetup::Instance());

    AudioManager* audio = AudioManager::Instance();
    ASSERT_TRUE(audio);
    // Manager and game must share the same four sources. With two sets, a volume set through one
    // would leave the sounds started through the other unchanged.
    EXPECT_EQ(audio->fixedPitchSource, game.fixedPitchSource);
    EXPECT_EQ(audio->variablePitchSource, game.variablePitchSource);
    EXPECT_EQ(audio->pegsSource, game.pegsPitchSource);
    EXPECT_EQ(audio->hexesSource, game.hexesPitchSource);
    // A clip without samples would just be silent in play, so each one is checked for content here
    // and named if it fails.
    for (const AudioClip* clip :
         {&audio->cannonShootClip, &audio->bubbleHitClip, &audio->specialPegHitClip,
          &audio->litPegHitClip, &audio->hexLitClip, &audio->splashClip, &audio->barrelHitClip,
          &audio->squishClip, &audio->longShotClip})
        EXPECT_GT(clip->sampleCount(), 0u) << clip->name();
    EXPECT_GE(audio->woodHitClips.size(), 1u);
    ASSERT_TRUE(game.bgmSource);
    EXPECT_TRUE(game.bgmSource->isPlaying());
    EXPECT_TRUE(game.bgmSource->loop());
    EXPECT_EQ(game.bgmSource->volume(), 1.0f);

    // The scheme paints what was wired: the waters take the camera's colour.
    game.ApplyColorScheme();
    // The scheme is applied by a direct call, with no frame in between, so the colours have to be
    // right as soon as ApplyColorScheme returns.
    for (const auto& water : game.bottomWaters)
        EXPECT_EQ(water->color(), m.camera->backgroundColor);
}

TEST(MatchPresentationTest, MusicTurnedOffStartsSilent) {
    test::TestApp t;
    // Stored before the build, because the volume is checked straight after BuildSceneAudio, with
    // no frame in which a later read could correct it.
    Settings::SetInt("MusicOn", 0);
    Scene& scene = SceneManager::CreateScene("Home");
    const SceneAudio audio = BuildSceneAudio(scene, "matchMusicClip");
    EXPECT_EQ(audio.bgmSource->volume(), 0.0f);
    // The switch acts on the volume, not on playback: the music runs on at 0, so raising the
    // volume is enough to hear it again.
    EXPECT_TRUE(audio.bgmSource->isPlaying());
}

TEST(MatchPresentationTest, ASceneThatHasASoundManagerKeepsItsOne) {
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Home");
    // The manager is already in the scene when the audio is built. It must then be the one handed
    // back, with the new sources put into it.
    AudioManager& own = scene.CreateEntity("AudioManager").AddComponent<AudioManager>();
    const SceneAudio audio = BuildSceneAudio(scene, "");
    EXPECT_EQ(audio.audioManager.get(), &own);
    EXPECT_EQ(own.hexesSource, audio.hexesPitchSource);
    EXPECT_FALSE(audio.bgmSource->isPlaying());
}

// Patterns fill the raised view of a tall phone and the water its bottom edge, however the
// layers drift.
TEST(MatchPresentationTest, TheBackgroundCoversTheViewOnEveryScreenShape) {
    // Width over height runs from about 0.43 (1080x2520) to 0.75 (1536x2048). The narrow shapes
    // put the height of the layers to the test, the wide one their width.
    const int screens[][2] = {{540, 960}, {1080, 2340}, {1080, 2520}, {1536, 2048}};
    for (const auto& s : screens) {
        // Each pass builds its own app and scene and drops them at its end, so just one screen
        // size is alive at a time.
        MatchScene m(s[0], s[1]);
        const float halfHeight = m.camera->orthographicSize;
        // The orthographic size is half the view's height in world units, and the width follows
        // from the screen's shape: at size 5, 540x960 gives a half width of 2.8125.
        const float halfWidth = halfHeight * static_cast<float>(s[0]) / static_cast<float>(s[1]);
        const Vec3 at = m.camera->transform().position();
        const Rect view{at.x - halfWidth, at.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
        for (const SpriteRenderer* pattern :
             {m.game->lightPatternBG.get(), m.game->darkPatternBG.get()}) {
            const Rect r = WorldBounds(*pattern);
            // A layer drifting right by kMaxDrift takes its left edge along, and that edge must
            // still not enter the view. If the view starts at x -3, the layer has to start at -3.6
            // or further left. The other sides mirror this.
            EXPECT_LE(r.x + kMaxDrift, view.x) << s[0] << "x" << s[1];
            EXPECT_GE(r.xMax() - kMaxDrift, view.xMax()) << s[0] << "x" << s[1];
            EXPECT_LE(r.y + kMaxDrift, view.y) << s[0] << "x" << s[1];
            EXPECT_GE(r.yMax() - kMaxDrift, view.yMax()) << s[0] << "x" << s[1];
        }
        for (const auto& water : m.game->bottomWaters) {
            const Rect r = WorldBounds(*water);
            // Water is held to the bottom and the two sides. Its top edge is left free, as it does
            // not have to fill the view's height.
            EXPECT_LE(r.y + kMaxDrift, view.y) << s[0] << "x" << s[1];
            EXPECT_LE(r.x + kMaxDrift, view.x) << s[0] << "x" << s[1];
            EXPECT_GE(r.xMax() - kMaxDrift, view.xMax()) << s[0] << "x" << s[1];
        }
    }
}

}  // namespace
}  // namespace hexpeg
