/*
 * Sends a replay to a child process over a socket pair and turns the answer into a verdict. Check
 * picks a free Worker under the mutex, marks it busy and drops the lock, so exchanges with
 * different workers run side by side. Start spawns the process when the chosen Worker has none,
 * which fd -1 marks. SendAll and ReceiveUntil wait through WaitFor, and a result other than Done
 * costs that process its place. Each return after the choice goes through release, or the Worker
 * would stay busy for good.
 */
#include "app/CheckPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace hexpeg {

using platform::ReplayVerdict;

namespace {

// The outcome of waiting, sending and receiving alike. Closed also stands for socket errors and
// for an answer that cannot be parsed.
enum class Read { Done, Closed, TimedOut };

// Waits until `fd` is ready for `events` or the deadline passes.
Read WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return Read::TimedOut;
        pollfd p{fd, events, 0};
        // Capped at one second so the cast to int cannot overflow; the loop then works out the
        // time left afresh, as it does after a signal.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
        if (ready < 0 && errno != EINTR) return Read::Closed;
        // A hang-up or socket error counts as ready too; the send or recv that follows reports it.
        if (ready > 0) return Read::Done;
    }
}

// Never SIGPIPE, never past the deadline: a worker that died or stopped reading must not take
// the asker with it.
Read SendAll(int fd, const char* data, std::size_t size,
             std::chrono::steady_clock::time_point deadline) {
    std::size_t done = 0;
    while (done < size) {
        if (const Read ready = WaitFor(fd, POLLOUT, deadline); ready != Read::Done) return ready;
        // Without MSG_DONTWAIT a large replay could block here past the deadline. It takes what
        // fits, and the loop waits again for room.
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return Read::Closed;
        done += static_cast<std::size_t>(n);
    }
    return Read::Done;
}

// Reads until `want` bytes are in `out` (or a newline when `want` is 0).
Read ReceiveUntil(int fd, std::string& out, std::size_t want,
                  std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // `want` counts from the start of `out`, including bytes an earlier call left there, since
        // one recv may bring the header and the text together.
        if (want ? out.size() >= want : out.find('\n') != std::string::npos) return Read::Done;
        if (const Read ready = WaitFor(fd, POLLIN, deadline); ready != Read::Done) return ready;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Read::Closed;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > (1u << 20)) return Read::Closed;  // no answer is this long
    }
}

}  // namespace

// At least one Worker is made whatever `workers` says, because Check waits for a free one and with
// none would wait forever.
CheckPool::CheckPool(std::string executable, int workers, double timeoutSeconds,
                     std::vector<std::string> arguments)
    : executable_(std::move(executable)),
      arguments_(std::move(arguments)),
      timeoutSeconds_(timeoutSeconds),
      workers_(static_cast<std::size_t>(std::max(1, workers))) {
    if (executable_.empty()) return;
    // O_PATH: starting it needs execute permission only, not read.
    executableFd_ = ::open(executable_.c_str(), O_PATH | O_CLOEXEC);
    // Start puts the socket and /dev/null on descriptors 0 to 2 of the child before the exec, so a
    // handle with such a number would no longer lead to the executable. It is moved to 3 or above.
    if (executableFd_ >= 0 && executableFd_ <= STDERR_FILENO) {
        const int moved = ::fcntl(executableFd_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(executableFd_);
        executableFd_ = moved;
    }
    // Kept as text because errno will have changed by the time Start reports it.
    if (executableFd_ < 0) openError_ = std::strerror(errno);
}

CheckPool::~CheckPool() {
    std::unique_lock lock(mutex_);
    // The checks still running belong to callers that must have returned by now.
    for (Worker& w : workers_)
        Stop(w);
    if (executableFd_ >= 0) ::close(executableFd_);
}

// Fills `w` only on success; on failure it sets `why` and leaves the Worker without a process.
// Runs without the lock, on a Worker that Check has marked busy.
bool CheckPool::Start(Worker& w, std::string& why) {
    if (executableFd_ < 0) {
        why = executable_.empty() ? "there is no game executable to re-run the replay with"
                                  : "the replay check could not be started: " + openError_;
        return false;
    }
    int fds[2];
    // Close-on-exec keeps both ends out of other workers spawned meanwhile. The copies made by
    // dup2 below lose that flag, so the child keeps its stdin and stdout.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        why = std::string("the replay check could not be started: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {executable_};
    args.insert(args.end(), arguments_.begin(), arguments_.end());
    // These pointers lead into the strings of `args`, which must neither change nor go away before
    // the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The kernel opens the file behind the handle before it closes the handle in the child.
    const std::string handle = "/proc/self/fd/" + std::to_string(executableFd_);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, handle.c_str(), &actions, nullptr, argv.data(), environ);
    // The child's end is closed here as well: while this process held a copy, a worker's death
    // would not show as end of stream.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns its error number instead of setting errno.
    if (spawned != 0) {
        ::close(fds[0]);
        why = std::string("the replay check could not be started: ") + std::strerror(spawned);
        return false;
    }
    w.pid = pid;
    w.fd = fds[0];
    return true;
}

void CheckPool::Stop(Worker& w) {
    if (w.fd >= 0) ::close(w.fd);
    // A Worker without a process has pid 0, and kill with 0 would signal this whole process group.
    // The waitpid afterwards keeps the killed child from staying a zombie.
    if (w.pid > 0) {
        ::kill(w.pid, SIGKILL);
        while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    w.fd = -1;
    w.pid = 0;
}

ReplayVerdict CheckPool::Check(const std::string& replay, std::optional<int32_t> score) {
    Worker* w = nullptr;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] {
            return std::any_of(workers_.begin(), workers_.end(),
                               [](const Worker& x) { return !x.busy; });
        });
        // One already running first: a worker is started only when every running one is busy.
        for (Worker& x : workers_)
            if (!x.busy && (!w || (w->fd < 0 && x.fd >= 0))) w = &x;
        w->busy = true;
    }
    // The worker is ours alone now; the lock is only for choosing one.
    auto release = [&](ReplayVerdict verdict) {
        {
            std::lock_guard lock(mutex_);
            w->busy = false;
        }
        idle_.notify_one();
        return verdict;
    };
    std::string why;
    // After a failed start the Worker goes back with fd -1, so the next check that picks it tries
    // again.
    if (w->fd < 0 && !Start(*w, why)) return release(ReplayVerdict::Unchecked(why));

    const std::string header = "check " + std::to_string(replay.size()) + " " +
                               (score ? std::to_string(*score) : std::string("-")) + "\n";
    // One deadline covers both sends and both receives, so a slow step leaves less time for the
    // rest.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int64_t>(timeoutSeconds_ * 1000));
    std::string answer;
    Read read = SendAll(w->fd, header.data(), header.size(), deadline);
    if (read == Read::Done) read = SendAll(w->fd, replay.data(), replay.size(), deadline);
    if (read == Read::Done) read = ReceiveUntil(w->fd, answer, 0, deadline);
    char kind[16] = {};
    std::size_t bytes = 0;
    const std::size_t headerEnd = answer.find('\n');
    if (read == Read::Done) {
        const bool understood =
            std::sscanf(answer.c_str(), "%15s %zu", kind, &bytes) == 2 && bytes < (1u << 20);
        // For "refused 5\nwrong" the newline is at 9, so 9 + 1 + 5 = 15 bytes are wanted in all.
        read = understood ? ReceiveUntil(w->fd, answer, headerEnd + 1 + bytes, deadline)
                          : Read::Closed;
    }
    // A process that timed out is not kept, since its late answer would be read as the next
    // check's.
    if (read != Read::Done) {
        // Dead or stuck: this one goes, a fresh one serves the next check.
        const pid_t pid = w->pid;
        int status = 0;
        if (w->fd >= 0) ::close(w->fd);
        // One that closed its end is ending: give it a moment, so its own end is reported.
        bool ended = false;
        // Up to 50 waits of 10 ms, half a second in all; a timed-out worker skips them and is
        // killed at once.
        for (int i = 0; read == Read::Closed && i < 50 && !ended; ++i) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) ::usleep(10000);
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        w->fd = -1;
        w->pid = 0;
        // Tested before the status, which after a timeout would show the SIGKILL sent above.
        if (read == Read::TimedOut)
            return release(
                ReplayVerdict::Unchecked("the replay check did not finish within " +
                                         std::to_string(static_cast<int>(timeoutSeconds_)) + " s"));
        if (WIFSIGNALED(status))
            return release(ReplayVerdict::Unchecked("the replay check ended on signal " +
                                                    std::to_string(WTERMSIG(status))));
        return release(ReplayVerdict::Unchecked("the replay check failed"));
    }
    const std::string text = answer.substr(headerEnd + 1, bytes);
    const std::string k = kind;
    if (k == "proven") return release({});
    if (k == "refused") return release(ReplayVerdict::Refuse(text));
    // An unknown kind lands here too, so only an exact "proven" or "refused" decides anything.
    return release(ReplayVerdict::Unchecked(text));
}

}  // namespace hexpeg
