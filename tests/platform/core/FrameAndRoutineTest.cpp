// The frame order and the routine waits the game's timing relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/time/Scheduler.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

// Checks the order in which the frame loop calls component callbacks and the frame in which a
// waiting routine resumes. The fixture owns an application that Frames(n) advances in frames of
// 1/60 s. Test components append to a log or count their resumptions, and a log is compared as a
// whole, so an extra, lost or reordered call fails the test. StartRoutine runs a body at once up
// to its first co_await, so the first entry or tick is there before a frame has run.
std::vector<std::string> gTrace;

struct Tracer : Component {
    std::string name = "t";
    void Awake() override { gTrace.push_back(name + ".Awake"); }
    void OnEnable() override { gTrace.push_back(name + ".OnEnable"); }
    void Start() override { gTrace.push_back(name + ".Start"); }
    void Update() override { gTrace.push_back(name + ".Update"); }
    void FixedUpdate() override { gTrace.push_back(name + ".FixedUpdate"); }
    void OnDisable() override { gTrace.push_back(name + ".OnDisable"); }
    void OnDestroy() override { gTrace.push_back(name + ".OnDestroy"); }
};

class RoutineTest : public ::testing::Test {
protected:
    // The trace is global and outlives a fixture, so what an earlier test wrote must go first.
    void SetUp() override { gTrace.clear(); }
    // Members are built in declaration order, so the application exists when CreateScene runs
    // below, and it is destroyed after the scene reference.
    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("T");
};

TEST_F(RoutineTest, StartRunsBeforeTheFirstUpdateAndFixedStepsBeforeUpdate) {
    Entity& e = scene.CreateEntity("e");
    e.AddComponent<Tracer>();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    t.Frames(1);  // 1/60 s: no fixed step is due yet
    EXPECT_EQ(gTrace, (std::vector<std::string>{"t.Awake", "t.OnEnable", "t.Start", "t.Update"}));
    gTrace.clear();
    t.Frames(1);  // 2/60 s > 0.02 s: one fixed step, before Update
    EXPECT_EQ(gTrace, (std::vector<std::string>{"t.FixedUpdate", "t.Update"}));
}

TEST_F(RoutineTest, InactiveEntityDefersAwakeAndDestroyTellsComponents) {
    Entity& e = scene.CreateEntity("e");
    e.SetActive(false);
    e.AddComponent<Tracer>();
    t.Frames(2);
    EXPECT_TRUE(gTrace.empty());
    e.SetActive(true);
    t.Frames(1);
    // Destruction is deferred: the entity still gets the Update of the next frame, then OnDisable
    // and OnDestroy. Hence the two Updates in the expected list.
    e.Destroy();
    t.Frames(1);
    // Fixed steps fall due by accumulated time, not once a frame, so they are taken out to leave
    // only the order under test.
    std::erase(gTrace, "t.FixedUpdate");
    EXPECT_EQ(gTrace, (std::vector<std::string>{"t.Awake", "t.OnEnable", "t.Start", "t.Update",
                                                "t.Update", "t.OnDisable", "t.OnDestroy"}));
}

struct Waiter : Component {
    std::vector<std::string>* log = nullptr;
    // The tag is taken by value because the coroutine keeps its own copy; a reference would dangle
    // once the temporary string made by the caller is gone.
    Routine Run(std::string tag) {
        log->push_back(tag + ":start@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log->push_back(tag + ":next@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds{0.5f};
        log->push_back(tag + ":scaled@" + std::to_string(Time::frameCount()));
        co_await WaitForSecondsRealtime{0.25f};
        log->push_back(tag + ":real@" + std::to_string(Time::frameCount()));
    }
};

TEST_F(RoutineTest, WaitKindsWithTimeScaleOneAndZero) {
    struct Case {
        float timeScale;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // 0.5 s = 30 frames after frame 2; 0.25 s real = 15 frames after that.
        {1.0f, {"a:start@0", "a:next@1", "a:scaled@31", "a:real@46"}},
        // Scaled time frozen: the scaled wait never ends, real waits would still run.
        {0.0f, {"a:start@0", "a:next@1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        Entity& e = scene.CreateEntity("w");
        Waiter& w = e.AddComponent<Waiter>();
        w.log = &log;
        Time::SetTimeScale(c.timeScale);
        // The frame count runs on from case to case: the first uses 60 + 1 frames, so the second
        // starts at 61 and its "start@61" becomes "start@0".
        const uint64_t base = Time::frameCount();
        w.StartRoutine(w.Run("a"));
        // With scale 1 the last entry comes at 1 + 30 + 15 = 46, so 60 frames cover the whole
        // routine.
        t.Frames(60);
        for (std::string& line : log) {  // frame numbers relative to the start
            const auto at = line.find('@');
            line = line.substr(0, at + 1) + std::to_string(std::stoull(line.substr(at + 1)) - base);
        }
        EXPECT_EQ(log, c.expected) << "time scale " << c.timeScale;
        // With scale 0 the routine is still waiting here and holds a pointer to this pass's log.
        // The owner must be gone, which takes one more frame, before the log leaves scope.
        e.Destroy();
        Time::SetTimeScale(1.0f);
        t.Frames(1);
    }
}

TEST_F(RoutineTest, RealtimeWaitRunsWhilePaused) {
    std::vector<std::string> log;
    struct Paused : Component {
        std::vector<std::string>* log;
        Routine Run() {
            co_await WaitForSecondsRealtime{0.1f};
            log->push_back("real");
            co_await WaitForSeconds{0.1f};
            log->push_back("scaled");
        }
    };
    Paused& p = scene.CreateEntity("p").AddComponent<Paused>();
    p.log = &log;
    Time::SetTimeScale(0.0f);
    p.StartRoutine(p.Run());
    // 0.1 s is about 6 frames, so the real wait ends within these 10 and the scaled one begins
    // while time stands still.
    t.Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1.0f);
    t.Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

struct EndOfFrameProbe : Component {
    // Update and Run use this pointer unchecked, so it must be set before the routine starts or a
    // frame runs.
    std::vector<std::string>* log;
    void Update() override { log->push_back("update"); }
    Routine Run() {
        for (int i = 0; i < 2; ++i) {
            // The second pass waits again right after resuming at the end of a frame; that wait
            // must last until the end of the next frame, not end in the same one.
            co_await WaitForEndOfFrame{};
            log->push_back("end-of-frame");
        }
    }
};

TEST_F(RoutineTest, EndOfFrameWaitsResumeAfterRenderingInTheSameFrame) {
    std::vector<std::string> log;
    test::TestApp* app = &t;
    EndOfFrameProbe& p = scene.CreateEntity("p").AddComponent<EndOfFrameProbe>();
    p.log = &log;
    // The frame hook runs at the start of each frame; rendering is step 7.
    app->app().SetFrameHook([&](uint64_t) { log.push_back("frame"); });
    p.StartRoutine(p.Run());
    t.Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "update", "end-of-frame", "frame", "update",
                                             "end-of-frame"}));
}

struct Looper : Component {
    int ticks = 0;
    Routine Run() {
        // The loop has no exit, so this routine ends only when it is stopped or its owner is
        // deactivated or destroyed.
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

TEST_F(RoutineTest, StoppedByHandleOrByDeactivatingNeverResumes) {
    Looper& a = scene.CreateEntity("a").AddComponent<Looper>();
    Looper& b = scene.CreateEntity("b").AddComponent<Looper>();
    RoutineHandle ha = a.StartRoutine(a.Run());
    b.StartRoutine(b.Run());
    t.Frames(3);
    // One tick from StartRoutine itself plus one for each of the 3 frames.
    EXPECT_EQ(a.ticks, 4);
    EXPECT_EQ(b.ticks, 4);
    a.StopRoutine(ha);
    EXPECT_FALSE(ha);
    b.entity().SetActive(false);
    t.Frames(3);
    b.entity().SetActive(true);  // reactivating does not bring a routine back
    t.Frames(3);
    EXPECT_EQ(a.ticks, 4);
    EXPECT_EQ(b.ticks, 4);
    EXPECT_EQ(Scheduler::Current().activeCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnEntityEndsCleanly) {
    struct SelfStop : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame{};
            // The routine is running while its owner goes inactive: the body carries on to the
            // next co_await and is not resumed from there.
            entity().SetActive(false);
            co_await NextFrame{};
            ++after;  // never reached
        }
    };
    SelfStop& s = scene.CreateEntity("s").AddComponent<SelfStop>();
    s.StartRoutine(s.Run());
    t.Frames(5);
    EXPECT_EQ(s.after, 0);
    EXPECT_EQ(Scheduler::Current().activeCount(), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerWhileItsRoutineWaitsFreesIt) {
    Looper& a = scene.CreateEntity("a").AddComponent<Looper>();
    a.StartRoutine(a.Run());
    a.entity().Destroy();
    t.Frames(3);
    // Looper never finishes by itself, so a count of zero means that destroying the owner removed
    // the routine.
    EXPECT_EQ(Scheduler::Current().activeCount(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineWaitsForItsEnd) {
    struct Nested : Component {
        std::vector<std::string> log;
        Routine Child() {
            log.push_back("child");
            co_await WaitForSeconds{0.1f};
            log.push_back("child done");
        }
        Routine Parent() {
            co_await Child();
            log.push_back("parent");
        }
    };
    Nested& n = scene.CreateEntity("n").AddComponent<Nested>();
    n.StartRoutine(n.Parent());
    t.Frames(20);
    EXPECT_EQ(n.log, (std::vector<std::string>{"child", "child done", "parent"}));
}

TEST_F(RoutineTest, DelayedDestroyUsesScaledTime) {
    Entity& e = scene.CreateEntity("later");
    Ref<Entity> ref(e);
    e.Destroy(0.5f);
    // 29 frames are 0.483 s, just short of the delay; the 30th reaches 0.5 s and the reference
    // turns false.
    t.Frames(29);
    EXPECT_TRUE(ref);
    t.Frames(1);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace hexpeg::platform
