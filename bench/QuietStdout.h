// QuietStdout: the summary lines go nowhere while a benchmark's clock runs.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace hexpeg::bench {

// Points standard output at /dev/null while the object lives and puts the saved descriptor back at
// the end, flushing before each switch so that buffered text goes where it was meant to go.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

}  // namespace hexpeg::bench
