#include "server/ReplayChecks.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/Compression.h"

extern char** environ;

namespace hexpeg::server {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

/// The child's last "replay: ..." line, which says what differed.
std::string VerdictLine(const std::string& output) {
    std::string last;
    size_t at = 0;
    while ((at = output.find("replay: ", at)) != std::string::npos) {
        const size_t end = output.find('\n', at);
        last = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? output.size() : end;
    }
    return last;
}

}  // namespace

CheckFunction ProcessCheck(std::string exe, int timeoutSeconds) {
    return [exe = std::move(exe), timeoutSeconds](const std::string& replay) -> CheckVerdict {
        const int file = memfd_create("hexpeg-check", 0);
        if (file < 0) return {CheckVerdict::Kind::Retry, "no memory file for the check"};
        int out[2];
        if (!WriteAll(file, replay) || pipe2(out, O_CLOEXEC) != 0) {
            close(file);
            return {CheckVerdict::Kind::Retry, "the replay could not be handed to the check"};
        }
        lseek(file, 0, SEEK_SET);
        const std::string path = "/dev/fd/" + std::to_string(file);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {exe, "--replay", path};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(file);  // the child has its own copy
        if (spawned != 0) {
            close(out[0]);
            return {CheckVerdict::Kind::Retry, "the check could not be started"};
        }
        // Read its messages until it exits or runs out of time.
        std::string output;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        int status = 0;
        bool exited = false;
        while (!exited) {
            char buffer[4096];
            ssize_t n;
            while ((n = read(out[0], buffer, sizeof buffer)) > 0)
                if (output.size() < (1u << 16)) output.append(buffer, static_cast<size_t>(n));
            exited = waitpid(pid, &status, WNOHANG) == pid;
            if (!exited && std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                close(out[0]);
                return {CheckVerdict::Kind::Retry, "the check did not finish in time"};
            }
            if (!exited) usleep(2000);
        }
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            if (output.size() < (1u << 16)) output.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        const std::string line = VerdictLine(output);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return {CheckVerdict::Kind::Accepted, ""};
        if (WIFEXITED(status) && (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 2))
            return {CheckVerdict::Kind::Refused,
                    line.empty() ? "the replay does not reproduce the score" : line};
        return {CheckVerdict::Kind::Retry,
                "the check failed to run" + (line.empty() ? std::string() : ": " + line)};
    };
}

ReplayChecks::ReplayChecks(PgPool& pool, CheckFunction check, int threads, int leaseSeconds)
    : pool_(pool), check_(std::move(check)), leaseSeconds_(leaseSeconds) {
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Loop(); });
}

ReplayChecks::~ReplayChecks() {
    stopping_ = true;
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void ReplayChecks::Notify() {
    wake_.notify_one();
}

bool ReplayChecks::RunOne() {
    auto db = pool_.Acquire();
    auto claim = db->Exec(
        "UPDATE attempts SET lease_until = now() + make_interval(secs => $1::int), "
        "check_tries = check_tries + 1 WHERE id = (SELECT id FROM attempts WHERE state = "
        "'pending' AND (lease_until IS NULL OR lease_until < now()) ORDER BY submitted_at, id "
        "LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id",
        {leaseSeconds_});
    if (claim.rows() == 0) return false;
    const int64_t id = claim.Int(0, 0);
    auto stored = db->Exec("SELECT data FROM replays WHERE attempt_id = $1", {id});
    CheckVerdict verdict;
    if (stored.rows() == 0) {
        verdict = {CheckVerdict::Kind::Refused, "the replay is missing"};
    } else if (auto replay = ZstdDecompress(stored.Bytes(0, 0), 64u << 20)) {
        verdict = CheckKeepingTheClaim(*db, id, *replay);
    } else {
        verdict = {CheckVerdict::Kind::Refused, "the stored replay cannot be read"};
    }
    // A verdict reached while the store is away is kept and written once it is back, for as
    // long as the claim lasts: dropped, the check would wait out its lease and run again.
    const auto claimEnds = std::chrono::steady_clock::now() + std::chrono::seconds(leaseSeconds_);
    auto write = [&](const std::string& sql, const std::vector<PgParam>& params) {
        for (;;) {
            try {
                db->Exec(sql, params);
                return;
            } catch (const StoreUnavailable&) {
                if (stopping_ || std::chrono::steady_clock::now() > claimEnds) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        }
    };
    if (verdict.kind == CheckVerdict::Kind::Retry) {
        // Passing trouble on our side: the score stays pending and is tried again soon.
        write(
            "UPDATE attempts SET lease_until = now() + interval '5 seconds' WHERE id = $1 AND "
            "state = 'pending'",
            {id});
        std::fprintf(stderr, "hexpeg-server: check of match %lld postponed: %s\n",
                     static_cast<long long>(id), verdict.reason.c_str());
        return true;
    }
    // Written once: a second checker's verdict for the same replay changes nothing.
    write(
        "UPDATE attempts SET state = $2, reason = $3, checked_at = now(), lease_until = NULL "
        "WHERE id = $1 AND state = 'pending'",
        {id, verdict.kind == CheckVerdict::Kind::Accepted ? "accepted" : "refused",
         verdict.kind == CheckVerdict::Kind::Accepted ? PgParam() : PgParam(verdict.reason)});
    return true;
}

CheckVerdict ReplayChecks::CheckKeepingTheClaim(PgConnection& db, int64_t id,
                                                const std::string& replay) {
    // The claim is renewed while the check runs, so a slow check on a busy machine is not
    // taken over and run twice; only a dead worker's claim runs out.
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    std::thread renew([&] {
        std::unique_lock lock(m);
        const auto every = std::chrono::milliseconds(leaseSeconds_ * 1000 / 3);
        while (!done.wait_for(lock, every, [&] { return finished; })) {
            try {
                db.Exec(
                    "UPDATE attempts SET lease_until = now() + make_interval(secs => $2::int) "
                    "WHERE id = $1 AND state = 'pending'",
                    {id, leaseSeconds_});
            } catch (const std::exception&) {
                // The store is away: the claim may run out, and then another worker takes it.
            }
        }
    });
    CheckVerdict verdict = check_(replay);
    {
        std::lock_guard lock(m);
        finished = true;
    }
    done.notify_all();
    renew.join();
    return verdict;
}

void ReplayChecks::Loop() {
    while (!stopping_) {
        bool worked = false;
        try {
            worked = RunOne();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hexpeg-server: checker: %s\n", e.what());
        }
        if (worked) continue;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopping_.load(); });
    }
}

}  // namespace hexpeg::server
