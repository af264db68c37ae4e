// The replay check's own process: it starts from the executable the game opened, whatever
// happens to that file later, and leaves nothing behind when it or the game is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/CheckPool.h"
#include "app/Replay.h"
#include "app/ReplayVerifier.h"
#include "platform/app/Files.h"
#include "scenes/SceneValues.h"

namespace hexpeg {
namespace {

namespace fs = std::filesystem;

fs::path GameExecutable() {
    return fs::path(ReplayVerifier::SelfExecutable()).parent_path().parent_path() / "hexpeg";
}

/// A fresh folder per test, gone afterwards.
class Folder {
public:
    Folder() {
        path = fs::temp_directory_path() /
               ("hexpeg-verifier-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    bool Empty() const { return fs::is_empty(path); }
    fs::path path;
};

/// One recorded match and the score it submitted, made by the game itself.
struct Recorded {
    std::string replay;
    int32_t score = 0;
};

const Recorded& Match() {
    static const Recorded recorded = [] {
        Folder dir;
        const fs::path file = dir.path / "match.json";
        const std::string command = GameExecutable().string() +
                                    " --headless --autoplay --seed 3 --db :memory: --settings " +
                                    (dir.path / "settings.json").string() + " --record " +
                                    file.string() + " >/dev/null 2>&1";
        Recorded out;
        if (std::system(command.c_str()) != 0) return out;
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        out.replay = text.str();
        std::string error;
        const auto replay = ReadReplay(out.replay, error);
        if (replay && replay->submittedScore) out.score = *replay->submittedScore;
        return out;
    }();
    return recorded;
}

class ReplayVerifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy of the game outside the build tree still reads the game's content.
        ::setenv("HEXPEG_CONTENT_DIR", fs::absolute(SceneValues::ContentDir()).c_str(), 0);
        ASSERT_TRUE(fs::exists(GameExecutable())) << GameExecutable();
        ASSERT_GT(Match().score, 0) << "the game did not record a match";
    }
};

TEST_F(ReplayVerifierTest, TheCheckRunsTheFileItWasGivenEvenOnceThePathIsReplacedOrGone) {
    const struct {
        const char* what;
        void (*change)(const fs::path&);
    } cases[] = {
        {"deleted", [](const fs::path& exe) { fs::remove(exe); }},
        {"replaced",
         [](const fs::path& exe) {
             // An update swaps a new file in under the same name.
             const fs::path next = exe.string() + ".next";
             std::ofstream(next) << "#!/bin/sh\nexit 1\n";
             fs::permissions(next, fs::perms::owner_all);
             fs::rename(next, exe);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder dir;
        const fs::path exe = dir.path / "hexpeg";
        fs::copy_file(GameExecutable(), exe);
        const ReplayVerifier verifier(exe.string());
        c.change(exe);
        EXPECT_EQ(verifier.Verify(Match().replay, Match().score), "");
        EXPECT_EQ(verifier.Verify(Match().replay, Match().score), "") << "and again";
    }
    EXPECT_EQ(ReplayVerifier(GameExecutable().string() + ".missing")
                  .Verify(Match().replay, Match().score),
              "the replay check could not be started: No such file or directory");
}

/// The pid of `parent`'s first child once it has one, or 0 after a long wait.
pid_t FirstChild(pid_t parent) {
    const std::string list =
        "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    for (int i = 0; i < 2000; ++i) {
        std::ifstream in(list);
        pid_t child = 0;
        if (in >> child && child > 0) return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

TEST_F(ReplayVerifierTest, AKillMidCheckLeavesNoFileBehind) {
    for (const bool killTheGame : {false, true}) {
        SCOPED_TRACE(killTheGame ? "the game is killed" : "the check is killed");
        Folder temp;  // the temp folder of the game under test
        int verdictPipe[2];
        ASSERT_EQ(::pipe(verdictPipe), 0);
        const pid_t game = ::fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            ::close(verdictPipe[0]);
            ::setenv("TMPDIR", temp.path.c_str(), 1);
            const ReplayVerifier verifier(GameExecutable().string());
            platform::WriteAll(verdictPipe[1], verifier.Verify(Match().replay, Match().score));
            ::_exit(0);
        }
        ::close(verdictPipe[1]);
        const pid_t check = FirstChild(game);
        ASSERT_GT(check, 0) << "the check never started";
        ::kill(killTheGame ? game : check, SIGKILL);
        std::string verdict;
        char buffer[256];
        for (ssize_t n; (n = ::read(verdictPipe[0], buffer, sizeof buffer)) > 0;)
            verdict.append(buffer, static_cast<std::size_t>(n));
        ::close(verdictPipe[0]);
        int status = 0;
        ::waitpid(game, &status, 0);
        if (killTheGame) {
            EXPECT_TRUE(WIFSIGNALED(status));
            ::kill(check, SIGKILL);  // an orphan now; it would finish by itself
        } else {
            EXPECT_EQ(verdict, "the replay check ended on signal 9");
        }
        EXPECT_TRUE(temp.Empty()) << fs::directory_iterator(temp.path)->path();
    }
}

// Workers live on from check to check; one that crashes or hangs costs that check alone,
// reported as not checked, and the next check gets a fresh worker.
TEST_F(ReplayVerifierTest, AWorkerThatCrashesOrHangsCostsOneCheckAndIsReplaced) {
    const struct {
        const char* what;
        const char* script;
        std::string verdict;
    } cases[] = {
        {"crashes", "kill -SEGV $$", "the replay check ended on signal 11"},
        {"hangs", "exec sleep 60", "the replay check did not finish within 1 s"},
        {"talks nonsense", "echo hello", "the replay check failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckPool pool("/bin/sh", 1, 1.0, {"-c", c.script});
        for (int round = 0; round < 2; ++round) {
            const auto verdict = pool.Check(Match().replay, Match().score);
            EXPECT_EQ(verdict.kind, platform::ReplayVerdict::Kind::Unchecked);
            EXPECT_EQ(verdict.why, c.verdict);
        }
    }
    // The game's own workers answer many checks, each on a fresh engine.
    CheckPool pool(GameExecutable().string(), 2);
    for (const int32_t score : {Match().score, Match().score + 1, Match().score}) {
        const auto verdict = pool.Check(Match().replay, score);
        EXPECT_EQ(verdict.kind, score == Match().score ? platform::ReplayVerdict::Kind::Proven
                                                       : platform::ReplayVerdict::Kind::Refused)
            << verdict.why;
    }
}

}  // namespace
}  // namespace hexpeg
