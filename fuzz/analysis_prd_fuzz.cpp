// Saved probabilistic results ".prd": a file is taken whole or not at all.
#include "fuzz/fuzzinput.h"
#include "view/analysis/criteria/qspcal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.prd", data, size);
    const int nx = 2, ny = 3, nz = 1;
    GridArray out = Alloc3DInt(nx, ny, nz);
    QspSettings s;
    if (ReadSavedQspResult(path.string(), nx, ny, nz, s, out))
        tnfuzz::Check(size == 16 + 4 * 6 + 12 && s.defectPotential >= 0.0f && s.defectPotential <= 1.0f);
    else
        tnfuzz::Check(s.qspCriterion == -1);
    Release3DInt(out, nx, ny);
    return 0;
}
