#include "common/io/meshcheck.h"

#include "platform/base/numfmt.h"

#include <climits>
#include <cmath>

namespace tn {

std::string MeshCountsFault(int32_t nx, int32_t ny, int32_t nz) {
    for (const int32_t n : {nx, ny, nz})
        if (n < 1) return "a cell count below 1";
    for (const int32_t n : {nx, ny, nz})
        if (n > kMeshMaxAxisCells) return "more than 32765 cells on an axis";
    if (int64_t(nx + 2) * (ny + 2) * (nz + 2) >= INT_MAX) return "the grid has more nodes than an int counts";
    return {};
}

std::string MeshWidthsFault(const float* widths, int32_t n, const char* axis) {
    for (int32_t i = 0; i < n; ++i) {
        const float w = widths[i];
        if (std::isfinite(w) && w >= kMeshMinWidthMm && w <= kMeshMaxWidthMm) continue;
        const std::string value = std::isnan(w)   ? "not a number"
                                  : std::isinf(w) ? "infinite"
                                                  : FormatC("%g mm", double(w));
        return FormatC("the width of cell %d of %d along %s is %s (widths lie between %g and %g mm)", i + 1,
                       n, axis, value.c_str(), double(kMeshMinWidthMm), double(kMeshMaxWidthMm));
    }
    return {};
}

std::string MeshUnitFault(int32_t unit) {
    if (unit >= 0 && unit <= 2) return {};
    return FormatC("the unit system is %d (0 MKS, 1 CGS or 2 BTU)", unit);
}

} // namespace tn
