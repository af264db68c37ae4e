#include "app/ReplayVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

}  // namespace

ReplayVerifier::ReplayVerifier(std::string executable, double timeoutSeconds)
    : executable_(std::move(executable)), timeoutSeconds_(timeoutSeconds) {}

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

    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "hexpeg-replay-XXXXXX.json").string();
    if (ec) pattern = "/tmp/hexpeg-replay-XXXXXX.json";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemps(name.data(), 5);
    if (fd < 0)
        return ReplayVerdict::Unchecked(
            std::string("the replay could not be written for its check: ") + std::strerror(errno));
    const std::string path(name.data());
    const bool written = platform::WriteAll(fd, text);
    ::close(fd);
    struct Cleanup {
        std::string path;
        ~Cleanup() { ::unlink(path.c_str()); }
    } cleanup{path};
    if (!written) return ReplayVerdict::Unchecked("the replay could not be written for its check");

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return ReplayVerdict::Unchecked("the replay check could not be started");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::vector<std::string> args = {executable_, "--replay", path};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, executable_.c_str(), &actions, nullptr, argv.data(), environ);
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
