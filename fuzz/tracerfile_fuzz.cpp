// The tracer bulk files scanned when a run resumes: any bytes as the cycle's particle, chill or
// sand file (byte 0 picks the stream and the resume time). A file without the bulk header is an
// error; otherwise the sand file is cut back to its header or the end of a whole record, never
// grown, and a second resume at the same time leaves it as it is. The other streams' files are
// only read.
#include "fuzz/fuzzinput.h"

#include "compute/modules/secondary.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace tn::compute;

namespace {

int g_stream = 78;
std::string g_path;

std::string Slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int streams[3] = {74, 77, 78};
    g_stream = streams[(data[0] & 3) % 3];
    const double cutTime = double(data[0] >> 2) * 0.125;
    g_path = tnfuzz::InputFile("case0001.trc", data + 1, size - 1).string();
    Sec.TracerFilePath = [](int stream, int) { return stream == g_stream ? g_path : std::string(); };
    TracerStreams.TraceSequence = -7;
    std::string error;
    const bool ok = ResumeTracerStreams(1, cutTime, &error);
    const std::string after = Slurp(g_path);
    const bool header = size - 1 >= 20 && std::memcmp(data + 1, "_TQBULKDATAFILE_", 16) == 0;
    tnfuzz::Check(ok == header);
    if (!ok) {
        tnfuzz::Check(!error.empty() && after.size() == size - 1);
        return 0;
    }
    tnfuzz::Check(TracerStreams.TraceSequence >= 0);
    tnfuzz::Check(after.size() <= size - 1 && after.size() >= 20);
    tnfuzz::Check(std::memcmp(after.data(), data + 1, after.size()) == 0);
    if (g_stream != 78) {
        tnfuzz::Check(after.size() == size - 1);
        return 0;
    }
    const int32_t sequence = TracerStreams.TraceSequence;
    tnfuzz::Check(ResumeTracerStreams(1, cutTime, &error));
    tnfuzz::Check(Slurp(g_path) == after && TracerStreams.TraceSequence == sequence);
    return 0;
}
