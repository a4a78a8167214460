// Sequence and cell-event files: byte 0 picks the record kind; the post-processor's and the
// air tool's readers both run, and every entry lies inside the grid. The air tool's check of a
// whole sequence runs too: a sequence it passes reads in full.
#include "backpress/backpress.h"
#include "fuzz/fuzzinput.h"
#include "view/results/eventfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 4;
    const auto path = tnfuzz::InputFile("in.tvf", data + 1, size - 1);
    const int nx = 3, ny = 2, nz = 4;
    std::vector<tagEVENTITEM> list;
    CEventFile f(kind, 20.0f, 3);
    if (f.Read(path.string(), nx, ny, nz, list))
        for (const tagEVENTITEM& e : list)
            tnfuzz::Check(e.i < nx && e.j < ny && e.k < nz && e.filled <= 1);
    CEventFile air(path.string(), 0.0f);
    if (air.Read(nx, ny, nz, list)) tnfuzz::Check(list.size() >= 200);
    std::string why;
    if (tn::air::CheckSequence(path.string(), nx, ny, nz, why)) {
        tnfuzz::Check(air.GetSkippedCount() == 0 && (size - 1 < 6 || (size - 7) % 36 == 0));
    } else {
        tnfuzz::Check(!why.empty());
    }
    return 0;
}
