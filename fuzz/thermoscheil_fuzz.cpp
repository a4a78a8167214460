// The Scheil result pass: the input as pre_scheil.out, read twice and copied to scheil.out
// with the heat-capacity lines. Every line comes out (without one CR before its end), and from
// the first "[START]" line on each "HM " and "HW " line is followed by exactly one "CpM = " or
// "CpW = " line with a number.
#include "fuzz/fuzzinput.h"
#include "thermo/api/settings.h"
#include "thermo/calc/scheil.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using namespace tn::thermo;

namespace {

// The lines of a text; stripCr drops one CR before each line end, as the pass reads.
std::vector<std::string> lines(std::string_view text, bool stripCr) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (stripCr && !line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tnfuzz::InputFile("pre_scheil.out", data, size);
    const std::string folder = tnfuzz::WorkDir().string() + "/";
    if (engineSettings.resultPath != folder) {
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        setResultPath(folder.c_str());
    }
    runScheil();
    std::ifstream in(tnfuzz::WorkDir() / "scheil.out", std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::string> input = lines(std::string_view(reinterpret_cast<const char*>(data), size), true);
    const std::vector<std::string> output = lines(written, false);
    bool latch = false;
    std::size_t at = 0;
    for (const std::string& l : input) {
        tnfuzz::Check(at < output.size() && output[at] == l);
        ++at;
        latch = latch || l == "[START]";
        const bool molar = l.rfind("HM ", 0) == 0, mass = l.rfind("HW ", 0) == 0;
        if (!latch || (!molar && !mass)) continue;
        tnfuzz::Check(at < output.size());
        const std::string& cp = output[at++];
        tnfuzz::Check(cp.rfind(molar ? "CpM = " : "CpW = ", 0) == 0);
        double value = 0.0;
        tnfuzz::Check(std::sscanf(cp.c_str() + 6, "%lf", &value) == 1);
    }
    tnfuzz::Check(at == output.size());
    return 0;
}
