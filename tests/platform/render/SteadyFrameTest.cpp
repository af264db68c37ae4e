// A steady frame of every kind of drawing allocates nothing: the caches and buffers are reused.
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/QuadRenderer.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// Counts heap allocations while a settled scene is drawn again and expects none. The replaced
// operator new adds to a counter while the flag is up, and the test raises the flag just around
// three RenderFrame calls. Before that it builds a scene with sprites, a quad, a line, a trail,
// particles and text, runs it for a while and draws it twice to fill the caches. Both globals are
// atomic because operator new can be called from any thread.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Counts this program's allocations while a test asks; otherwise plain malloc. (GCC takes the
// malloc/free pair inside replaced new/delete for a mismatch.) The address sanitizer owns new
// and delete itself, so its builds keep theirs and skip the test.
#if !defined(__SANITIZE_ADDRESS__)
namespace {
// Out of line so a debugger can stop on a counted allocation.
[[gnu::noinline]] void CountAllocation() {
    // Nothing here may use operator new: with the flag up it would call back into this function
    // without end.
    gAllocations.fetch_add(1);
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// The standard array form forwards here and is counted too; direct malloc calls are not. A request
// for zero bytes asks for one, because malloc(0) may return null and that would be taken for
// running out of memory.
void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) CountAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// Sized deletes arrive here; free needs no size, so it is ignored.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace hexpeg::platform::test {
namespace {

class SteadyFrameTest : public RenderTest {};

TEST_F(SteadyFrameTest, DrawingAStillSceneAgainAllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocations are counted in builds without the address sanitizer";
#endif
    const SpritePtr peg = Square(PixelImage::Pack(80, 160, 255, 200), 24, 0.4f);
    for (int i = 0; i < 40; ++i) {
        auto& s = scene.CreateEntity("peg").AddComponent<SpriteRenderer>();
        s.transform().SetPosition({-3.0f + (i % 8) * 0.8f, -3.0f + (i / 8) * 1.2f, 0});
        // The forty angles run from 0 to 273 degrees without repeating, so the pegs differ in look
        // and the cache has to hold many images at once.
        s.transform().SetLocalEulerAngles({0, 0, 7.0f * i});
        s.SetSprite(peg);
        s.SetColor(Color(1, 1, 1, 0.3f + 0.1f * (i % 5)));
    }
    auto& sky = scene.CreateEntity("sky").AddComponent<QuadRenderer>();
    sky.size = {7, 3};
    sky.material().mainTexture =
        Texture::FromImage(PixelImage(16, 8, 0xFFFFC080u), TextureWrapMode::Repeat);
    sky.material().mainTextureScale = {2.5f, 1};
    sky.sortingOrder = -1;
    auto& line = scene.CreateEntity("aim").AddComponent<LineRenderer>();
    const Vec3 points[] = {{0, 5, 0}, {1, 2, 0}, {1.5f, -1, 0}, {1.7f, -4, 0}};
    line.SetPositions(points, 4);
    PixelImage dash(4, 1);
    dash.Set(0, 0, 0xFFFFFFFFu);
    line.texture = Texture::FromImage(dash, TextureWrapMode::Repeat);
    Entity& ball = scene.CreateEntity("ball");
    auto& trail = ball.AddComponent<TrailRenderer>();
    // This long life, like the particles' below, keeps anything from expiring during the test, so
    // the drawn scene stays the same.
    trail.time = 100.0f;
    auto& burst = scene.CreateEntity("splash").AddComponent<ParticleBurst>();
    burst.settings = ParticleBurst::Splash();
    burst.settings.lifetimeMin = burst.settings.lifetimeMax = 100.0f;
    auto& label = scene.CreateEntity("label").AddComponent<WorldText>();
    label.SetText("+<size=4>30");
    Canvas& canvas = Canvas::Create(scene);
    RectTransform& panel = RectTransform::Create(canvas.entity(), "panel");
    panel.sizeDelta = {600, 300};
    panel.entity().AddComponent<CanvasGroup>().SetAlpha(0.8f);
    panel.entity().AddComponent<Image>().SetColor(Color(0, 0, 0, 0.5f));
    panel.entity().AddComponent<Button>();
    RectTransform& textRt = RectTransform::Create(panel.entity(), "text");
    textRt.Stretch();
    textRt.entity().AddComponent<Text>().SetText("PAUSED\n<size=30>tap to go on</size>");
    for (int i = 0; i < 20; ++i) {
        ball.transform().SetPosition({-2.0f + 0.2f * i, 0.1f * i, 0});
        t.Frames(1);
    }

    Renderer& renderer = *t.app().renderer();
    // Calling RenderFrame directly draws without running app frames, so the count covers drawing
    // alone. These two uncounted draws let caches and buffers grow to the size they need.
    renderer.RenderFrame();
    renderer.RenderFrame();
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 3; ++i)
        renderer.RenderFrame();
    // The flag must drop before the checks, since the test framework may allocate in them.
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(renderer.lastFrameStats().bakes, 0);
    // An empty frame would allocate nothing as well, so these two checks prove that the scene was
    // really drawn.
    EXPECT_GT(renderer.lastFrameStats().sprites, 40);
    EXPECT_GE(renderer.lastFrameStats().meshes, 3) << "line, trail and particles";
}

}  // namespace
}  // namespace hexpeg::platform::test
