// STL shapes of the quantitative analysis, read and voxelised on a small grid graded
// differently along x, y and z: every cell chosen lies in the grid and is flagged, once.
#include "fuzz/fuzzinput.h"
#include "view/analysis/grid.h"
#include "view/analysis/plots/quantstats.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("shape.stl", data, size);
    static const AnalysisGrid grid = [] {
        AnalysisGrid g = AnalysisGrid::FromNodes({0, 1, 3, 6, 10, 15}, {-2, 0, 0.5f, 1, 4}, {0, 2, 4, 5, 8, 9, 12});
        g.kind = {0, 1};
        g.entity.assign(g.CellCount(), 1);
        return g;
    }();
    std::vector<int32_t> flags;
    std::vector<QuantCell> cells;
    SelectShapes(grid, {path.string()}, flags, cells);
    const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
    for (const QuantCell& c : cells) {
        tnfuzz::Check(c.i >= 0 && c.i < nx && c.j >= 0 && c.j < ny && c.k >= 0 && c.k < nz);
        const std::size_t h = (std::size_t(c.i + 1) * (ny + 2) + std::size_t(c.j + 1)) * (nz + 2) + std::size_t(c.k + 1);
        tnfuzz::Check(h < flags.size() && flags[h] == 1);
    }
    tnfuzz::Check(std::adjacent_find(cells.begin(), cells.end()) == cells.end());
    return 0;
}
