#include "compute/output/outputstate.h"

#include "compute/output/resultnames.h"

#include <cstdio>
#include <mutex>

namespace tn::compute {

OutputState Out;

void RunLogLine(const std::string& text) {
    // Packing threads log too.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::FILE* f = OpenProjectFile(4, "at", -1);
    if (!f) return;
    std::fputs(text.c_str(), f);
    if (text.empty() || text.back() != '\n') std::fputc('\n', f);
    std::fclose(f);
}

void OutputFail(const std::string& text) {
    RunLogLine(text);
    throw OutputFault(text);
}

}  // namespace tn::compute
