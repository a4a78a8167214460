// For the benchmarks: standard output to /dev/null while the engine's progress lines would
// interleave with the benchmark's.
#pragma once

#include <cstdio>
#include <unistd.h>

namespace tn::thermo::testkit {

class QuietStdout {
public:
    QuietStdout() : saved_(::dup(1)) {
        std::fflush(stdout);
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_;
};

} // namespace tn::thermo::testkit
