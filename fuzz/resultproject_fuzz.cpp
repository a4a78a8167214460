// The end-of-run rewrite of the result project file: any bytes as "<result folder>/R.rlt".
// The rewrite either fails and leaves the file as it was, or changes nothing but the values of
// the two end keys after the head: every other line (the head above all) is kept byte for byte.
#include "fuzz/fuzzinput.h"

#include "compute/app/runloops.h"
#include "compute/app/solverthread.h"
#include "compute/state/solverstate.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace tn::compute;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t nl = std::min(text.find('\n', pos), text.size());
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return lines;
}

bool IsEndKey(const std::string& line) {
    std::string key;
    for (char c : line) {
        if (c == '=') break;
        if (c != ' ' && c != '\r') key += c;
    }
    return key == "$FIN_TIME_STEP" || key == "$FIN_SOLD_TIME";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    const auto file = tnfuzz::InputFile("R.rlt", data, size);
    ResultFolder = file.parent_path().string();
    ProjectName = "R";
    CompressedProject = 0;
    SolverRun.TimeStep = 2.5e-3f;
    SolverRun.SimTime = 12.75f;
    const bool rewritten = FinalizeResultInfoFile();
    std::ifstream in(file, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), {});
    if (!rewritten) {
        tnfuzz::Check(after == before);
        return 0;
    }
    const std::vector<std::string> a = Lines(before), b = Lines(after);
    tnfuzz::Check(a.size() == b.size());
    bool headPassed = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].rfind("// Entity Information", 0) == 0) headPassed = true;
        if (a[i] != b[i]) tnfuzz::Check(headPassed && IsEndKey(a[i]) && IsEndKey(b[i]));
    }
    return 0;
}
