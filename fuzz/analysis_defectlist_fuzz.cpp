// Combined-defect lists: byte 0 picks the XML (".dpc") or the text (".csp") reader; a count
// from the first call never lets the second write past it.
#include <vector>

#include "fuzz/fuzzinput.h"
#include "view/analysis/parameters/defectparams.h"
#include "view/results/resulttypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const bool init = CResultTypeHelper::GetInstance().Initialize();
    (void)init;
    const bool xml = data[0] % 2 == 0;
    const auto path = tnfuzz::InputFile(xml ? "in.dpc" : "in.csp", data + 1, size - 1);
    auto read = xml ? ReadCombinedDefectParams : ReadCombinedDefectParamsText;
    int32_t n = 0;
    if (read(path.string(), nullptr, n) != 1) return 0;
    tnfuzz::Check(n >= 0 && n <= kMaxCombinedDefectSets);
    std::vector<CombinedDefectParamSet> sets(static_cast<std::size_t>(n) + 1);
    sets[n].resultA = 12345;
    if (n > 0) read(path.string(), sets.data(), n);
    tnfuzz::Check(sets[n].resultA == 12345);
    for (int32_t i = 0; i < n; ++i)
        tnfuzz::Check(sets[i].name[1023] == 0);
    return 0;
}
