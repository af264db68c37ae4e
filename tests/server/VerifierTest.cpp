// Check workers: a claim outlives no worker, and a verdict is written once.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <sstream>

#include "app/Replay.h"
#include "server/Codec.h"
#include "server/ServiceFixture.h"

// Runs replay checks against a database and judges them by the attempt's row: its state, its lease
// and its count of tries. Each test submits a recorded replay to get one pending attempt, then
// lets workers claim it, either as spawned verifier processes or as ReplayChecks objects in this
// process. Where two workers compete, the test waits until the first claim shows in the row before
// it kills that worker, ends its lease or lets the lease time pass. The final state and count then
// tell whose verdict was kept and how often the check was claimed.
extern char** environ;

namespace hexpeg::server::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Binary mode keeps the bytes as recorded. A file that can't be opened gives an empty string,
// which PendingScore reports.
std::string RecordedReplay() {
    std::ifstream in(HEXPEG_TEST_REPLAY_FILE, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class VerifierTest : public ServiceFixture {
protected:
    /// A pending score of an honest replay; returns its attempt id.
    int64_t PendingScore() {
        const std::string replay = RecordedReplay();
        EXPECT_FALSE(replay.empty());
        std::string error;
        const auto read = ReadReplay(replay, error);
        EXPECT_TRUE(read && read->submittedScore) << error;
        // EXPECT does not leave the function, so an unreadable replay still reaches this line; -1
        // avoids dereferencing an empty optional.
        const int score = read && read->submittedScore ? *read->submittedScore : -1;
        const int64_t t = CreateTournament();
        const auto ada = Enter(t);
        const int64_t attempt =
            Post("/v1/tournaments/" + std::to_string(t) + "/matches", json::object(), ada.token)
                .body["attempt"];
        const auto r = Post("/v1/matches/" + std::to_string(attempt) + "/submission",
                            {{"score", score}, {"replay", EncodeBase64(replay)}}, ada.token);
        EXPECT_EQ(r.body["state"], "pending") << r.body.dump();
        return attempt;
    }

    std::string State(int64_t attempt, int* tries = nullptr) {
        auto db = pool_->Acquire();
        auto r = db->Exec("SELECT state, check_tries FROM attempts WHERE id = $1", {attempt});
        if (tries) *tries = static_cast<int>(r.Int(0, 1));
        return r.Text(0, 0);
    }

    // Looks only for a non-null lease_until, so a lease that has already run out still counts as
    // claimed here.
    bool Claimed(int64_t attempt) {
        auto db = pool_->Acquire();
        return !db->Exec("SELECT lease_until FROM attempts WHERE id = $1", {attempt}).IsNull(0, 0);
    }

    // Starts a worker with a 2 s lease and returns its pid. The caller must signal it and reap it
    // with waitpid.
    pid_t StartVerifier(const std::string& checker) {
        std::vector<std::string> args = {
            HEXPEG_VERIFIER_EXE, "--db", conninfo_, "--checker", checker, "--lease", "2"};
        // argv points into the strings of args, so args must stay alive and unchanged until the
        // spawn call returns. The list has to end in a null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    }

    // Polls every 50 ms on the steady clock, so a change of wall time can't stretch or cut the
    // limit. The limit is tested only between polls: a slow predicate can overrun it.
    template <typename F>
    static bool WaitFor(F&& done, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
};

TEST_F(VerifierTest, AWorkerKilledMidCheckLeavesItsClaimToAnother) {
    const int64_t attempt = PendingScore();
    // A checker slow enough to be killed in the middle of its check.
    const std::string slow = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/slow-check-" + std::to_string(getpid()) + ".sh";
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when a worker executes it.
    std::ofstream(slow) << "#!/bin/sh\nsleep 60\nexec " << HEXPEG_EXE << " \"$@\"\n";
    std::filesystem::permissions(slow, std::filesystem::perms::owner_all);

    const pid_t first = StartVerifier(slow);
    ASSERT_TRUE(WaitFor([&] { return Claimed(attempt); }, 30s)) << "the first worker never claimed";
    // SIGKILL can't be handled, so the worker gets no chance to give its claim back. Reaping it
    // next makes sure it is gone before the state is read.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    EXPECT_EQ(State(attempt), "pending");

    const pid_t second = StartVerifier(HEXPEG_EXE);
    // The result is kept rather than asserted at once, because a failed ASSERT returns from the
    // test and would leave the second worker running and the script on disk.
    const bool settled = WaitFor([&] { return State(attempt) != "pending"; }, 90s);
    kill(second, SIGTERM);
    waitpid(second, nullptr, 0);
    std::filesystem::remove(slow);
    ASSERT_TRUE(settled) << "the claim was never taken over";
    int tries = 0;
    EXPECT_EQ(State(attempt, &tries), "accepted");
    // One try for the killed worker's claim and one for the claim that settled it.
    EXPECT_EQ(tries, 2);
}

// The two checkers disagree on purpose: the late one refuses, the quick one accepts, so a stale
// write would show as a changed state.
TEST_F(VerifierTest, ALateVerdictForACheckAlreadyDecidedChangesNothing) {
    const int64_t attempt = PendingScore();
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    ReplayChecks slow(
        *pool_,
        [&](const std::string&) {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return release; });
            return CheckVerdict{CheckVerdict::Kind::Refused, "stale"};
        },
        0, 30);
    ReplayChecks quick(
        *pool_,
        [](const std::string&) {
            return CheckVerdict{CheckVerdict::Kind::Accepted, ""};
        },
        0, 1);
    std::thread stale([&] { slow.RunOne(); });
    ASSERT_TRUE(WaitFor([&] { return Claimed(attempt); }, 10s));
    EXPECT_FALSE(quick.RunOne()) << "a live claim is not taken";
    // Its claim lapses (its worker lost touch with the store), and another takes the check.
    pool_->Acquire()->Exec(
        "UPDATE attempts SET lease_until = now() - interval '1 second' WHERE id = $1", {attempt});
    EXPECT_TRUE(quick.RunOne());
    EXPECT_EQ(State(attempt), "accepted");
    {
        // The flag changes under the same mutex the waiting checker holds while testing it, so the
        // wake-up can't fall between its test and its sleep.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // Joining first means the late RunOne has finished, including any write it tried, before the
    // state is read again.
    stale.join();
    EXPECT_EQ(State(attempt), "accepted");
}

// The check takes 2.5 s on a 1 s lease. About 1.5 s in, the first lease would be over while the
// check still has about a second to go, so the second worker finds nothing to take only if the
// lease was extended meanwhile.
TEST_F(VerifierTest, ACheckSlowerThanItsLeaseKeepsItsClaim) {
    const int64_t attempt = PendingScore();
    ReplayChecks slow(
        *pool_,
        [](const std::string&) {
            std::this_thread::sleep_for(2500ms);
            return CheckVerdict{CheckVerdict::Kind::Accepted, ""};
        },
        0, 1);
    ReplayChecks quick(
        *pool_,
        [](const std::string&) {
            return CheckVerdict{CheckVerdict::Kind::Refused, "twice"};
        },
        0, 1);
    std::thread running([&] { slow.RunOne(); });
    ASSERT_TRUE(WaitFor([&] { return Claimed(attempt); }, 10s));
    std::this_thread::sleep_for(1500ms);  // past the 1 s lease it was claimed with
    EXPECT_FALSE(quick.RunOne()) << "a running check's claim was taken over";
    running.join();
    int tries = 0;
    EXPECT_EQ(State(attempt, &tries), "accepted");
    EXPECT_EQ(tries, 1);
}

TEST_F(VerifierTest, AVerdictReachedWhileTheStoreIsAwayIsWrittenOnceItIsBack) {
    const int64_t attempt = PendingScore();
    // The store drops every connection while the check runs, as a restart would.
    ReplayChecks checks(
        *pool_,
        [&](const std::string&) {
            // Uses a connection of its own, since the pool's are among those being ended;
            // pg_backend_pid() spares the one running the query.
            PgConnection(conninfo_).Exec(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                "current_database() AND pid <> pg_backend_pid()");
            return CheckVerdict{CheckVerdict::Kind::Accepted, ""};
        },
        0, 30);
    EXPECT_TRUE(checks.RunOne());
    // Read at once over a new connection. With a 30 s lease, a verdict lost with the old
    // connections would still show as pending here.
    auto fresh = PgConnection(conninfo_).Exec(
        "SELECT state, check_tries FROM attempts WHERE id = $1", {attempt});
    EXPECT_EQ(fresh.Text(0, 0), "accepted") << "not left to wait out its lease";
    EXPECT_EQ(fresh.Int(0, 1), 1);
}

}  // namespace
}  // namespace hexpeg::server::testing
