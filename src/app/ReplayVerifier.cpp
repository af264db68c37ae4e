#include "app/ReplayVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/Replay.h"
#include "platform/app/Files.h"

extern char** environ;

namespace hexpeg {

namespace {

// The line a re-run ends with: "replay: <verdict>".
constexpr const char* kVerdictPrefix = "replay: ";

std::string LastVerdict(const std::string& output) {
    std::string verdict;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.rfind(kVerdictPrefix, 0) == 0) verdict = line.substr(std::strlen(kVerdictPrefix));
        start = end + 1;
    }
    return verdict;
}

// Moves a descriptor above the standard three, which the check's own stdin, stdout and
// stderr overwrite in the child before it starts (a game started with them closed gets them
// back as its first files).
int AboveStandard(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

/// A descriptor closed when it goes out of scope.
struct OwnedFd {
    int fd = -1;
    ~OwnedFd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

ReplayVerifier::ReplayVerifier(std::string executable, double timeoutSeconds)
    : executable_(std::move(executable)), timeoutSeconds_(timeoutSeconds) {
    if (executable_.empty()) return;
    // O_PATH: starting it needs execute permission only, not read.
    executableFd_ = AboveStandard(::open(executable_.c_str(), O_PATH | O_CLOEXEC));
    if (executableFd_ < 0) openError_ = std::strerror(errno);
}

ReplayVerifier::~ReplayVerifier() {
    if (executableFd_ >= 0) ::close(executableFd_);
}

std::string ReplayVerifier::SelfExecutable() {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

platform::ReplayVerdict ReplayVerifier::Check(const std::string& text, int32_t score) const {
    using platform::ReplayVerdict;
    std::string error;
    const auto replay = ReadReplay(text, error);
    if (!replay) return ReplayVerdict::Refuse("the replay is unreadable: " + error);
    if (!replay->submittedScore || *replay->submittedScore != score)
        return ReplayVerdict::Refuse("the replay does not record a submission of " +
                                     std::to_string(score));
    if (executable_.empty())
        return ReplayVerdict::Unchecked("there is no game executable to re-run the replay with");
    if (executableFd_ < 0)
        return ReplayVerdict::Unchecked("the replay check could not be started: " + openError_);

    // In memory, never on disk: it goes when the last process holding it ends.
    OwnedFd file{AboveStandard(::memfd_create("hexpeg-replay", MFD_CLOEXEC))};
    if (file.fd < 0)
        return ReplayVerdict::Unchecked(
            std::string("the replay could not be written for its check: ") + std::strerror(errno));
    if (!platform::WriteAll(file.fd, text) || ::lseek(file.fd, 0, SEEK_SET) != 0)
        return ReplayVerdict::Unchecked("the replay could not be written for its check");

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return ReplayVerdict::Unchecked("the replay check could not be started");
    pipeFds[0] = AboveStandard(pipeFds[0]);
    pipeFds[1] = AboveStandard(pipeFds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    // The child reads the replay through /dev/stdin, from the start.
    posix_spawn_file_actions_adddup2(&actions, file.fd, STDIN_FILENO);
    std::vector<std::string> args = {executable_, "--replay", "/dev/stdin"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The kernel opens the file behind the handle before it closes the handle in the child.
    const std::string handle = "/proc/self/fd/" + std::to_string(executableFd_);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, handle.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return ReplayVerdict::Unchecked("the replay check could not be started: " +
                                        std::string(std::strerror(spawned)));
    }

    // Read what it says until it ends or runs out of time; a hung re-run is killed.
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int64_t>(timeoutSeconds_ * 1000));
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Only the end matters; a chatty re-run must not grow this without bound.
        output.append(buffer, static_cast<std::size_t>(n));
        if (output.size() > (1u << 20)) output.erase(0, output.size() - (1u << 19));
    }
    ::close(pipeFds[0]);
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut)
        return ReplayVerdict::Unchecked("the replay check did not finish within " +
                                        std::to_string(static_cast<int>(timeoutSeconds_)) + " s");
    if (WIFSIGNALED(status))
        return ReplayVerdict::Unchecked("the replay check ended on signal " +
                                        std::to_string(WTERMSIG(status)));
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0) return {};
    // Only a re-run that judged the replay (3 differs, 2 refused with its verdict) is final.
    const std::string verdict = LastVerdict(output);
    if ((code == 3 || code == 2) && !verdict.empty()) return ReplayVerdict::Refuse(verdict);
    return ReplayVerdict::Unchecked(verdict.empty() ? "the replay check failed (exit code " +
                                                          std::to_string(code) + ")"
                                                    : verdict);
}

}  // namespace hexpeg
