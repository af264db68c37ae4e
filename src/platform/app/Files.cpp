/*
 * Reads and writes whole files through POSIX descriptors, reporting failures by return value.
 * Writing goes to a temporary file that takes the target's place only once each earlier step has
 * succeeded; reading checks type and size both before and after opening. The nesting check works
 * on text alone and touches no file.
 */
#include "platform/app/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hexpeg::platform {

bool WriteAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write of 4 out of 10 bytes leaves done at 4, so the next call sends the
        // remaining 6 from there.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view data, unsigned mode,
                 std::string& error) {
    // Staying in the target's directory keeps the rename within one filesystem, which rename
    // requires.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    bool ok = fd >= 0;
    // A left-over temporary file keeps its old permissions through O_TRUNC: set them.
    if (ok) ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
    // The descriptor is closed even after a failed step, and a failing close also cancels the
    // rename.
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
    }
    return ok;
}

ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                           std::string& error) {
    out.clear();
    error.clear();
    auto fail = [&](ReadStatus status, const std::string& why) {
        out.clear();
        error = why;
        return status;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return fail(ReadStatus::Missing, "does not exist");
        return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return fail(ReadStatus::NotRegular, "is not a regular file");
    const std::string limit = "is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail(ReadStatus::TooLarge, limit);
    // Non-blocking, in case the path was swapped for a FIFO since the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    // Closes the descriptor on every return below, errors included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asked of the open descriptor, so type and size now belong to the very file being read,
    // whatever the path names by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(ReadStatus::NotRegular, "is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail(ReadStatus::TooLarge, limit);
    out.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadStatus::Unreadable,
                        std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        // A file that grows while it is read is still held to the limit.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes)
            return fail(ReadStatus::TooLarge, limit);
        out.append(chunk, static_cast<std::size_t>(n));
    }
    return ReadStatus::Ok;
}

// Counts open brackets in one pass without checking that the text is valid JSON or that brackets
// match in kind. For [{"a":"["}] the depth reaches 2, as the bracket inside the string is skipped:
// a limit of 2 passes, a limit of 1 fails at the brace.
bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace hexpeg::platform
