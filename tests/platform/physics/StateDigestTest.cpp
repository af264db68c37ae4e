// The engine's state digest: kept per transform between frames, yet always the value a fresh
// pass over every transform gives, and moved by every change a replay must notice.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/StateDigest.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

TEST(StateDigestTest, EveryChangeMovesItAndTheKeptSharesNeverGoStale) {
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("T");
    Entity& a = scene.CreateEntity("a");
    Entity& b = scene.CreateEntity("b", &a);
    scene.CreateEntity("c");
    StateDigest& digest = StateDigest::Get();
    uint32_t last = digest.Take();
    // Each change, then the same digest from the cache and from every transform afresh.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a position",
         [&] {
             b.transform().SetLocalPosition({1, 2, 0});
         }},
        {"a rotation",
         [&] {
             a.transform().SetLocalEulerAngles({0, 0, 30});
         }},
        {"a scale",
         [&] {
             b.transform().SetLocalScale({2, 2, 1});
         }},
        {"activity", [&] { b.SetActive(false); }},
        {"the order", [&] { a.transform().SetAsLastSibling(); }},
        {"an entity made", [&] { scene.CreateEntity("d", &b); }},
        {"an entity gone", [&] { b.Destroy(), t.Frames(1); }},
        {"the clock", [&] { t.Frames(1); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        const uint32_t now = digest.Take();
        EXPECT_NE(now, last);
        EXPECT_EQ(now, digest.TakeUncached());
        last = now;
    }
    // Destroyed and made again in the same place, at the default values: still agreed.
    for (int i = 0; i < 20; ++i) {
        scene.CreateEntity("e").Destroy();
        t.Frames(1);
        scene.CreateEntity("f");
        EXPECT_EQ(digest.Take(), digest.TakeUncached()) << i;
    }
}

TEST(StateDigestTest, TaggedEntitiesAreLeftOut) {
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("T");
    scene.CreateEntity("a").transform().SetLocalPosition({1, 0, 0});
    const uint32_t before = StateDigest::Get().Take("Overlay");
    Entity& overlay = scene.CreateEntity("overlay");
    overlay.SetTag("Overlay");
    overlay.transform().SetLocalPosition({5, 5, 0});
    EXPECT_EQ(StateDigest::Get().Take("Overlay"), before);
    EXPECT_NE(StateDigest::Get().Take(), before);
}

}  // namespace
}  // namespace hexpeg::platform
