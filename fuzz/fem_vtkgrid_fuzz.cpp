// Legacy VTK unstructured grids as the FEM module reads them: a grid that reads has cells that
// name existing points only, at most 12 each, and one type per cell.
#include "fuzz/fuzzinput.h"
#include "view/analysis/fem/vtkgrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tn::view::fem;
    const std::string text(reinterpret_cast<const char*>(data), size);
    VtkGrid g;
    std::string error;
    if (!ReadVtkGrid(text, g, &error)) {
        tnfuzz::Check(!error.empty() && g.points.empty() && g.cellTypes.empty());
        return 0;
    }
    tnfuzz::Check(g.points.size() % 3 == 0);
    tnfuzz::Check(g.offsets.size() == g.cellTypes.size() + 1);
    for (std::size_t c = 0; c < g.CellCount(); ++c) {
        const int32_t k = g.offsets[c + 1] - g.offsets[c];
        tnfuzz::Check(k >= 1 && k <= 12);
    }
    for (int32_t p : g.connectivity)
        tnfuzz::Check(p >= 0 && static_cast<std::size_t>(p) < g.PointCount());
    return 0;
}
