// The plunger log read when a run resumes: any bytes as "<result folder>/<name>.plg" against a
// resume at a cycle and time taken from the first byte. The reader keeps the leading whole
// records written before the resume point and cuts the rest; the file that remains must be
// exactly those records, never grown, never cut inside a record.
#include "fuzz/fuzzinput.h"

#include "compute/output/outputstate.h"
#include "compute/output/restart.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace tn::compute;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const bool ready = [] {
        std::filesystem::create_directories(tnfuzz::WorkDir() / "case_Res");
        return true;
    }();
    (void)ready;
    Out = OutputState{};
    Out.Paths.projectName = "case";
    Out.Paths.projectFolder = tnfuzz::WorkDir().string();
    Out.Paths.resultFolder = "case_Res";
    Out.PlungerCount = 1;
    Out.CyclicRun = data[0] & 1;
    Out.CurrentCycle = 1 + ((data[0] >> 1) & 3);
    Out.CycleTime = float(data[0] >> 3) * 0.125f;
    const auto file = tnfuzz::InputFile("case_Res/case.plg", data + 1, size - 1);
    const int r = ReadPlungerLog();
    std::ifstream in(file, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), {});
    tnfuzz::Check(r == 0 || r == -1);
    if (r != 0) return 0;
    // What is kept: the longest run of leading whole records before the resume point.
    const std::size_t records = (size - 1) / 16;
    std::size_t keep = 0;
    const int firstCycle = Out.CyclicRun == 1 ? Out.CurrentCycle : 1;
    for (; keep < records; ++keep) {
        int32_t cycle;
        float time;
        std::memcpy(&cycle, data + 1 + 16 * keep, 4);
        std::memcpy(&time, data + 1 + 16 * keep + 4, 4);
        if (!(cycle < firstCycle || time < Out.CycleTime)) break;
    }
    const bool whole = keep == records && (size - 1) % 16 == 0;
    const std::size_t expected = whole ? size - 1 : 16 * keep;
    tnfuzz::Check(kept.size() == expected && std::memcmp(kept.data(), data + 1, expected) == 0);
    return 0;
}
