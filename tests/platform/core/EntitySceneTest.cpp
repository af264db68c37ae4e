// Entities, references, singletons, templates and scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Singleton.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

// Builds small entity trees, changes them and checks what is left after TestApp has run a frame.
// Destruction and asynchronous scene loads take effect through that frame, so tests hold Ref
// handles and call t.Frames before expecting a change. For values the engine caches, two helper
// functions recompute the answer from the parent chain as a reference. The component types
// declared here serve to be attached, found or counted; those that count in static members are
// reset by the test that reads them.
struct Counter : Component {
    int value = 0;
};
struct Manager : Singleton<Manager> {};

// The uncached answers, walked up the parent chain.
bool WalkedActive(const Entity& e) {
    // Starts at the entity itself; a single inactive link on the way to the root makes the answer
    // false.
    for (const Entity* a = &e; a; a = a->parent())
        if (!a->activeSelf()) return false;
    return true;
}
// The effective version is the largest local version from the entity up to its root: a local 3
// under a parent at 8 gives 8. A change to an ancestor is thus seen from below without touching
// the child.
uint64_t WalkedVersion(const Entity& e) {
    uint64_t v = 0;
    for (const Entity* a = &e; a; a = a->parent())
        v = std::max(v, a->transform().localVersion());
    return v;
}
// Callbacks run mid-change: what they read must already be right.
struct ActiveProbe : Component {
    // Shared by all probes, so it adds up over the whole tree and must be zeroed before a run.
    static inline int wrong = 0;
    void OnEnable() override { wrong += entity().activeInHierarchy() != WalkedActive(entity()); }
    void OnDisable() override { wrong += entity().activeInHierarchy() != WalkedActive(entity()); }
};
struct OtherManager : Singleton<OtherManager> {};

class EntitySceneTest : public ::testing::Test {
protected:
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("T");
};

TEST_F(EntitySceneTest, RefReadsEmptyOnceItsTargetIsDestroyed) {
    Entity& e = scene.CreateEntity("e");
    Entity& child = scene.CreateEntity("child", &e);
    Ref<Counter> c(child.AddComponent<Counter>());
    Ref<Entity> er(e);
    // A handle converted to the base type must empty together with the one it came from.
    Ref<Component> asBase = c;
    e.Destroy();
    EXPECT_TRUE(c) << "destruction waits for the end of the frame";
    t.Frames(1);
    EXPECT_FALSE(er);
    EXPECT_FALSE(c) << "a child's component goes with its destroyed parent";
    EXPECT_FALSE(asBase);
    EXPECT_EQ(c.get(), nullptr);
}

TEST_F(EntitySceneTest, DestroyingAComponentLeavesTheEntity) {
    Entity& e = scene.CreateEntity("e");
    Ref<Counter> c(e.AddComponent<Counter>());
    Entity::DestroyComponent(*c);
    t.Frames(1);
    EXPECT_FALSE(c);
    EXPECT_EQ(e.GetComponent<Counter>(), nullptr);
    EXPECT_EQ(e.components().size(), 1u);  // the transform
}

TEST_F(EntitySceneTest, TransformComposesWithParentsAndReadsAnglesInRange) {
    Entity& parent = scene.CreateEntity("p");
    Entity& child = scene.CreateEntity("c", &parent);
    parent.transform().SetLocalPosition({1, 2, 0});
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    parent.transform().SetLocalScale({2, 2, 1});
    child.transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns 90 degrees to
    // (0, 2, 0) and moves by (1, 2, 0) to (1, 4, 0).
    const Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    child.transform().SetLocalEulerAngles({0, 0, -30});
    // Angles read back between 0 and 360: -30 becomes 330, and the world angle 90 + 330 = 420
    // becomes 60.
    EXPECT_FLOAT_EQ(child.transform().localEulerAngles().z, 330.0f);
    EXPECT_FLOAT_EQ(child.transform().eulerAngles().z, 60.0f);
    child.transform().SetParent(nullptr);  // keeps the world placement
    EXPECT_NEAR(child.transform().localPosition().y, 4.0f, 1e-5f);
    // The child's own scale was 1; on leaving a parent scaled by 2 it has to take over that factor
    // to look the same.
    EXPECT_FLOAT_EQ(child.transform().localScale().x, 2.0f);
}

TEST_F(EntitySceneTest, CachedActivityAndVersionMatchAWalkThroughRandomChanges) {
    // A fixed seed repeats the same 600 steps, so the step number in a failure message leads back
    // to the same change.
    std::mt19937 rng(19);
    std::vector<Ref<Entity>> all;
    ActiveProbe::wrong = 0;
    // Drops emptied handles before choosing, so the result is a live entity or null when none is
    // left. Two picks may return the same entity.
    auto pick = [&]() -> Entity* {
        std::erase_if(all, [](const Ref<Entity>& r) { return !r; });
        return all.empty() ? nullptr : all[rng() % all.size()].get();
    };
    for (int step = 0; step < 600; ++step) {
        Entity* a = pick();
        Entity* b = pick();
        // Creation holds two of the seven cases, while destruction needs case 6 and a further
        // one-in-three draw, so the tree tends to grow.
        switch (rng() % 7) {
            case 0:
            case 1: {
                // Three times in four the new entity goes under a; otherwise, or when a is null,
                // it becomes a root.
                Entity& e = scene.CreateEntity("e", rng() % 4 ? a : nullptr);
                e.AddComponent<ActiveProbe>();
                all.emplace_back(e);
                break;
            }
            case 2:
                if (a) a->SetActive(!a->activeSelf());
                break;
            case 3: {
                if (!a) break;
                bool cycle = false;
                // Walks up from the intended parent. Meeting a on the way, or b being a itself,
                // would put a beneath its own descendant, and the parent walks above would then
                // never end.
                for (const Entity* up = b; up; up = up->parent())
                    cycle = cycle || up == a;
                if (!cycle)
                    a->transform().SetParent(b && rng() % 5 ? &b->transform() : nullptr, rng() % 2);
                break;
            }
            case 4:
                if (a) a->transform().SetLocalPosition({static_cast<float>(rng() % 9), 1, 0});
                break;
            case 5:
                if (a) a->transform().SetAsLastSibling();
                break;
            case 6:
                if (a && rng() % 3 == 0) a->Destroy();
                // Runs whether or not something was destroyed, so a pending destruction is carried
                // out before the checks below.
                t.Frames(1);
                break;
        }
        // Checked after each step, so a stale cache is caught at the change that caused it and not
        // hidden by a later one.
        for (const Ref<Entity>& r : all) {
            // Entities destroyed in this step are still in the list, since emptied handles are
            // removed only by the next pick.
            if (!r) continue;
            ASSERT_EQ(r->activeInHierarchy(), WalkedActive(*r)) << "step " << step;
            ASSERT_EQ(r->transform().version(), WalkedVersion(*r)) << "step " << step;
        }
    }
    EXPECT_EQ(ActiveProbe::wrong, 0) << "a callback saw a stale activeInHierarchy";
}

TEST_F(EntitySceneTest, SingletonCachesSearchesAndReportsDuplicates) {
    LogCapture log;
    EXPECT_EQ(Manager::Instance(), nullptr);
    Entity& inactive = scene.CreateEntity("inactive");
    inactive.SetActive(false);
    inactive.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), nullptr) << "inactive entities are not searched";

    Manager& first = scene.CreateEntity("a").AddComponent<Manager>();
    Manager& second = scene.CreateEntity("b").AddComponent<Manager>();
    // The null answers above must not stick: this call searches again, finds two, returns the one
    // created first and logs the duplicate.
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"There is more than one Manager in the scene."}));
    EXPECT_EQ(Manager::Instance(), &first) << "a cache hit searches nothing";
    // Still one error, because a second search would have reported the duplicate again.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(OtherManager::Instance(), nullptr) << "one cache per type";

    first.entity().Destroy();
    t.Frames(1);
    EXPECT_EQ(Manager::Instance(), &second) << "a destroyed instance clears the cache";
}

TEST_F(EntitySceneTest, PrefabsInstantiateAndCopyWhole) {
    auto prefab = std::make_shared<Prefab>(
        "Wall",
        [](Entity& root) {
            root.SetTag("Wall");
            root.AddComponent<Counter>().value = 7;
            root.scene().CreateEntity("Cap", &root);
        },
        nlohmann::json{{"patternSize", 2}});
    EXPECT_EQ(prefab->data()["patternSize"], 2);
    // Instantiate is given no scene, so the active one is settled beforehand.
    SceneManager::SetActiveScene(scene);
    Entity& a = Instantiate(prefab, {1, 2, 0}, {0, 0, 45});
    EXPECT_EQ(a.GetComponent<Counter>()->value, 7);
    EXPECT_EQ(a.transform().Find("Cap")->entity().name(), "Cap");
    // Changed on the instance after it was built. The copy can only show a scale of 3 if it is
    // taken from the live entity and not built anew from the prefab.
    a.transform().SetLocalScale({3, 1, 1});

    Scene& other = SceneManager::CreateScene("Copy", true);
    Entity& holder = other.CreateEntity("holder");
    Entity& copy = Instantiate(a, nullptr);
    // The copy is moved while it has no parent, and only then hung under the holder in the other
    // scene.
    SceneManager::MoveEntityToScene(copy, other);
    copy.transform().SetParent(&holder.transform());
    EXPECT_EQ(&copy.scene(), &other);
    EXPECT_EQ(copy.tag(), "Wall");
    // The holder keeps its default placement, so the copy's world values must equal those of the
    // original.
    EXPECT_FLOAT_EQ(copy.transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(copy.transform().eulerAngles().z, 45.0f);
    EXPECT_FLOAT_EQ(copy.transform().lossyScale().x, 3.0f);
}

struct LoadProbe : Component {
    static inline int built = 0;
};

TEST_F(EntitySceneTest, AsyncLoadFinishesOnALaterFrameAndKeepsSurvivors) {
    SceneManager::Register("Level", [](Scene& s) {
        s.CreateEntity("content").AddComponent<LoadProbe>();
        ++LoadProbe::built;
    });
    Entity& keeper = scene.CreateEntity("keeper");
    SceneManager::DontDestroyOnLoad(keeper);
    Ref<Entity> keeperRef(keeper);
    Ref<Entity> doomed(scene.CreateEntity("doomed"));

    LoadProbe::built = 0;
    auto op = SceneManager::LoadSceneAsync("Level");
    EXPECT_FALSE(op->isDone());
    // The call only queues the load: the registered builder has not run yet.
    EXPECT_EQ(LoadProbe::built, 0);
    t.Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(LoadProbe::built, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Level");
    EXPECT_TRUE(keeperRef);
    // The load replaces the scene that held this entity; the keeper, created in the same scene,
    // was marked to outlive it.
    EXPECT_FALSE(doomed);

    // Unloading is deferred in the same way, and afterwards the name no longer finds a scene.
    auto unload = SceneManager::UnloadSceneAsync("Level");
    t.Frames(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(SceneManager::GetSceneByName("Level"), nullptr);
}

TEST_F(EntitySceneTest, UnknownSceneIsAClearErrorNotACrash) {
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    // A failed request returns an operation that is already done, not null, so code that waits for
    // isDone does not wait for ever.
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    // One error for each of the two calls. The assertion also guards the index on the next line.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0],
              "Scene 'Nowhere' cannot be loaded: no scene of that name is registered.");
    // A failed load leaves the current scene active.
    EXPECT_EQ(SceneManager::GetActiveScene(), &scene);
}

TEST_F(EntitySceneTest, SyncLoadDuringAFrameWaitsForItsEnd) {
    struct Loader : Component {
        bool stillHere = false;
        void Update() override {
            SceneManager::LoadScene("Fresh");
            stillHere = IsAlive();  // the running component must survive its own call
        }
    };
    SceneManager::Register("Fresh", [](Scene& s) { s.CreateEntity("new"); });
    Loader& l = scene.CreateEntity("loader").AddComponent<Loader>();
    // The load destroys the component, so after the frame only this handle may be asked about it,
    // not the plain reference.
    Ref<Loader> ref(l);
    t.Frames(1);
    // One frame is enough for both halves: the old scene is gone and the new one is active when
    // Frames returns.
    EXPECT_FALSE(ref);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Fresh");
}

}  // namespace
}  // namespace hexpeg::platform
