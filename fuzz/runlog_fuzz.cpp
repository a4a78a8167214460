// The batch runner's reader of a run log (libs/tnstream, ReadRunLog): any bytes as
// "<name>_Res/<name>.inf" beside a set-up file. The reader always answers, with an elapsed time
// that is never negative, and only whole lines count: the same bytes without their last,
// unended line read exactly alike (a copy torn inside a number is no data).
#include "fuzz/fuzzinput.h"

#include "libs/tnstream/streamhelperimpl.h"

#include <cstring>
#include <variant>
#include <vector>

namespace {

std::vector<CStreamHelperImpl::Value> Read(const uint8_t* data, std::size_t size, bool& maxRead) {
    tnfuzz::InputFile("case_Res/case.inf", data, size);
    CStreamHelperImpl impl;
    tnfuzz::Check(impl.ReadRunLog((tnfuzz::WorkDir() / "case.prpx").string()) == 0);
    std::vector<CStreamHelperImpl::Value> values;
    for (const char* name : {"TIME", "FILLING_RATIO", "SOLIDIFICATION_RATIO", "MAX_TEMPERATURE", "ELAPSED_TIME"}) {
        const CStreamHelperImpl::Value* v = impl.FindProperty(name);
        tnfuzz::Check(v != nullptr);
        values.push_back(*v);
    }
    maxRead = impl.maxTemperatureRead;
    return values;
}

// Equal as stored, NaN included (a field read as NaN stays NaN in both reads).
bool Same(const std::vector<CStreamHelperImpl::Value>& a, const std::vector<CStreamHelperImpl::Value>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].index() != b[i].index()) return false;
        if (const float* x = std::get_if<float>(&a[i])) {
            const float y = std::get<float>(b[i]);
            if (std::memcmp(x, &y, sizeof y) != 0) return false;
        } else if (std::get<int32_t>(a[i]) != std::get<int32_t>(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        std::filesystem::create_directories(tnfuzz::WorkDir() / "case_Res");
        return true;
    }();
    (void)ready;
    bool maxRead = false, wholeMaxRead = false;
    const auto all = Read(data, size, maxRead);
    tnfuzz::Check(std::get<int32_t>(all[4]) >= 0);
    std::size_t whole = size;
    while (whole > 0 && data[whole - 1] != '\n') --whole;
    if (whole != size) {
        const auto lines = Read(data, whole, wholeMaxRead);
        tnfuzz::Check(Same(all, lines) && maxRead == wholeMaxRead);
    }
    return 0;
}
