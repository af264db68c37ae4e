/*
 * Judges a submitted score by re-running its replay, and serves such checks over stdin and stdout.
 * A request is a text line with a byte count and a score, then that many replay bytes; the answer
 * is a line with the verdict and a length, then the reason. Each answer is written before the next
 * request is read.
 */
#include "app/ReplayCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Replay.h"
#include "app/ReplayPlayer.h"
#include "platform/app/Files.h"
#include "platform/core/Log.h"

namespace hexpeg {

using platform::ReplayVerdict;

ReplayVerdict CheckReplay(const std::string& text, std::optional<int32_t> score) {
    std::string error;
    const auto replay = ReadReplay(text, error);
    if (!replay) return ReplayVerdict::Refuse("the replay is unreadable: " + error);
    // The re-run compares its score only with the one the replay records, so the claimed score
    // must match that first: a replay recording 900 would otherwise prove a claim of 1200.
    if (score && (!replay->submittedScore || *replay->submittedScore != *score))
        return ReplayVerdict::Refuse("the replay does not record a submission of " +
                                     std::to_string(*score));
    const ReplayOutcome outcome = ReplayPlayer::Run(*replay, {});
    if (outcome.verdict == ReplayOutcome::Verdict::Reproduced) return {};
    return ReplayVerdict::Refuse(outcome.message);
}

namespace {

bool ReadExactly(int fd, std::string& out, std::size_t n) {
    out.resize(n);
    std::size_t done = 0;
    while (done < n) {
        // A pipe may give fewer bytes than asked, so each read continues where the last stopped.
        const ssize_t got = ::read(fd, out.data() + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    for (;;) {
        // One byte at a time, so that no replay bytes after the newline are swallowed.
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        if (c == '\n') return true;
        // Tested before the append: 65 characters still pass, a 66th fails.
        if (line.size() > 64) return false;  // not a request
        line.push_back(c);
    }
}

}  // namespace

int ServeChecks() {
    // The game's own prints (summary lines, logs) must not mix with the answers.
    std::fflush(stdout);
    // Copies the real stdout before dup2 replaces it; counting from 3 avoids the standard
    // descriptors.
    const int answers = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (answers < 0 || null < 0) return 2;
    ::dup2(null, STDOUT_FILENO);
    platform::Log::SetEcho(false);
    std::string line, replay;
    while (ReadLine(STDIN_FILENO, line)) {
        char scoreText[32] = {};
        unsigned long long bytes = 0;
        if (std::sscanf(line.c_str(), "check %llu %31s", &bytes, scoreText) != 2 ||
            bytes > (256ull << 20))
            return 2;
        if (!ReadExactly(STDIN_FILENO, replay, bytes)) return 2;
        std::optional<int32_t> score;
        if (std::string(scoreText) != "-")
            score = static_cast<int32_t>(std::strtol(scoreText, nullptr, 10));
        const ReplayVerdict verdict = CheckReplay(replay, score);
        const char* kind = verdict.kind == ReplayVerdict::Kind::Proven    ? "proven"
                           : verdict.kind == ReplayVerdict::Kind::Refused ? "refused"
                                                                          : "unchecked";
        // The length lets a reason hold line breaks: "bad" is sent as "refused 3", a newline, then
        // "bad".
        const std::string answer =
            std::string(kind) + " " + std::to_string(verdict.why.size()) + "\n" + verdict.why;
        if (!platform::WriteAll(answers, answer)) return 2;
    }
    return 0;
}

}  // namespace hexpeg
