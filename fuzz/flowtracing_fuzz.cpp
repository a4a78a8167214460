// "FlowTracing.dat" cut back when a run resumes: any bytes as the file, a resume time from byte
// 0. The file that remains is its first line and the later lines the resume keeps, each whole
// and in order; a second resume at the same time leaves it as it is.
#include "fuzz/fuzzinput.h"

#include "compute/modules/secondary.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace tn::compute;

namespace {

std::string Slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The lines as a line reader sees them: a last line without its newline counts.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const double cutTime = double(data[0]) * 0.0625 - 1.0;
    FlowTracingGroups.FilePath = tnfuzz::InputFile("FlowTracing.dat", data + 1, size - 1).string();
    const std::string before(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    tnfuzz::Check(ResumeFlowTracingFile(cutTime, &error));
    const std::string after = Slurp(FlowTracingGroups.FilePath);
    // Every line kept is a whole line of the input, in the input's order, the first one always;
    // the file ends with a newline.
    const std::vector<std::string> in = Lines(before), kept = Lines(after);
    tnfuzz::Check(after.empty() || after.back() == '\n');
    tnfuzz::Check(in.empty() == kept.empty() && (in.empty() || in[0] == kept[0]));
    std::size_t k = 0;
    for (std::size_t i = 0; i < in.size() && k < kept.size(); ++i)
        if (in[i] == kept[k]) ++k;
    tnfuzz::Check(k == kept.size());
    tnfuzz::Check(after.size() <= before.size() + 1);
    tnfuzz::Check(ResumeFlowTracingFile(cutTime, &error));
    tnfuzz::Check(Slurp(FlowTracingGroups.FilePath) == after);
    return 0;
}
