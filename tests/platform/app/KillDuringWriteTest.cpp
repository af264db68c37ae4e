// A process killed (SIGKILL) at any point of a settings or score write leaves the old value
// or the new one, never a broken file, and the game starts on what is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>

#include "platform/app/Application.h"
#include "platform/app/Settings.h"
#include "platform/tournament/LocalTournamentBackend.h"
#include "platform/tournament/TournamentStore.h"
#include "support/TestApp.h"

namespace hexpeg::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 30;

// What the writer was doing when it died, kept where the parent can read it.
struct Progress {
    std::atomic<int64_t> started{-1};
    std::atomic<int64_t> done{-1};
};

class KillDuringWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        dir = fs::temp_directory_path() /
              ("hexpeg-kill-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        void* shared = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        progress = new (shared) Progress;
    }
    void TearDown() override {
        ::munmap(progress, sizeof(Progress));
        fs::remove_all(dir);
    }
    // Runs `write` in a child from `from` on and, once it has finished one write, kills it
    // within `maxMicros`; `progress` says how far it had got. Waiting for that first write
    // keeps every round a real one however slowly a loaded machine runs the child.
    template <class Write>
    void KillWhileWriting(int64_t from, int maxMicros, Write write) {
        progress->started = from - 1;
        progress->done = from - 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int64_t i = from;; ++i) {
                progress->started = i;
                write(i);
                progress->done = i;
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (progress->done < from && std::chrono::steady_clock::now() < deadline)
            ::usleep(100);
        const bool wrote = progress->done >= from;
        std::uniform_int_distribution<int> wait(0, maxMicros);
        if (wrote) ::usleep(static_cast<useconds_t>(wait(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(wrote) << "the writer never finished a write";
    }

    fs::path dir;
    Progress* progress = nullptr;
    std::mt19937 random{20261222};
};

TEST_F(KillDuringWriteTest, SettingsKeepTheOldOrTheNewValue) {
    const std::string path = (dir / "settings.json").string();
    int64_t next = 0;
    for (int round = 0; round < kRounds; ++round) {
        KillWhileWriting(next, 40000, [&](int64_t i) {
            SettingsStore s;
            s.Open(path);
            s.SetInt("Counter", static_cast<int>(i));
        });
        SettingsStore after;
        after.Open(path);
        ASSERT_EQ(after.quarantinedPath(), "") << "round " << round << ": a broken file";
        const int64_t value = after.GetInt("Counter", -1);
        EXPECT_TRUE(value == progress->done || value == progress->started)
            << "round " << round << ": " << value << " is neither " << progress->done << " nor "
            << progress->started;
        next = value + 1;
    }
    ApplicationOptions options = test::HeadlessOptions();
    options.settingsPath = path;
    test::TestApp game(options);
    EXPECT_EQ(Settings::GetInt("Counter", -1), next - 1);
    Settings::SetInt("Counter", 0);
    EXPECT_TRUE(Settings::Store().lastWriteOk());
}

TEST_F(KillDuringWriteTest, ScoresKeepTheirReplaysAndTheStoreStaysWhole) {
    const std::string path = (dir / "tournament.db").string();
    const std::string replay(32 * 1024, 'r');
    int64_t next = 1;
    for (int round = 0; round < kRounds; ++round) {
        // Each score is several synced writes: give the writer longer.
        KillWhileWriting(next, 150000, [&](int64_t i) {
            static TournamentStore store;  // one connection for the child's life
            if (!store.isOpen()) store.Open(path);
            const auto row = store.CreateMatch(i, static_cast<uint64_t>(i));
            if (row) store.StoreScore(*row, static_cast<int32_t>(i), replay);
        });
        TournamentStore after;
        ASSERT_TRUE(after.Open(path)) << "round " << round << ": " << after.lastError();
        const std::optional<int32_t> best = after.BestScore();
        const int64_t last = best.value_or(0);
        EXPECT_TRUE(last == progress->done || last == progress->started || (!best && next == 1))
            << "round " << round << ": " << last;
        // A kept replay is whole and belongs to a stored score; the latest kept replays (the
        // best is the latest here) are all there, older ones pruned with the scores after them.
        int misses = 0;
        int replays = 0;
        for (int64_t row = 1; misses < 3; ++row) {
            const auto match = after.FindMatch(row);
            if (!match) {
                ++misses;
                continue;
            }
            misses = 0;
            const auto kept = after.FindReplay(row);
            if (kept) {
                ++replays;
                EXPECT_TRUE(match->score) << "row " << row;
                EXPECT_EQ(kept->size(), replay.size()) << "row " << row;
            }
        }
        EXPECT_EQ(replays, std::min(after.ScoreCount(), TournamentStore::kDefaultReplaysKept))
            << "round " << round;
        next = last + 1;
    }
    LocalTournamentBackend game(path);
    EXPECT_EQ(game.BestScore(), next - 1);
}

}  // namespace
}  // namespace hexpeg::platform
