// The set-up companion's cycle events as the soldering analysis reads them: a time comes back
// only with success, and a failure always says why.
#include "fuzz/fuzzinput.h"
#include "view/analysis/criteria/soldering.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.pxm", data, size);
    float time = -12345.0f;
    std::string why;
    const bool ok = ReadSprayTime(path, time, &why);
    tnfuzz::Check(ok ? why.empty() : !why.empty() && time == -12345.0f);
    return 0;
}
