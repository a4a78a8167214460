// Mechanical ".mch" and microstructure ".mpf" parameter files: byte 0 picks the reader; the
// records read never exceed what the bytes can hold.
#include "fuzz/fuzzinput.h"
#include "view/analysis/parameters/materialparams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::size_t body = size - 1;
    if (data[0] % 2 == 0) {
        const auto path = tnfuzz::InputFile("in.mch", data + 1, body);
        MechanicalParamLists l;
        if (ReadMechanicalParamFile(path.string(), l))
            tnfuzz::Check(92 * (l.vickers.size() + l.tensile.size() + l.elongation.size()) <= body);
    } else {
        const auto path = tnfuzz::InputFile("in.mpf", data + 1, body);
        MicrostructureParamLists l;
        if (ReadMicrostructureParamFile(path.string(), l)) {
            tnfuzz::Check(104 * l.lengthScale.size() + 88 * l.sdas.size() <= body);
            for (const auto& p : l.lengthScale)
                tnfuzz::Check(p.title.size() < 80);
        }
    }
    return 0;
}
