#include "view/analysis/plots/flowvolumes.h"

#include "view/analysis/grid.h"

std::map<float, float> FlowTrackingVolumes(const AnalysisGrid& grid, const float* fill, const float* id,
                                           const float* fraction, float iso) {
    std::map<float, float> table;
    if (!fill || !id) return table;
    for (int i = 0; i < grid.nx; ++i)
        for (int j = 0; j < grid.ny; ++j)
            for (int k = 0; k < grid.nz; ++k) {
                const std::size_t c = grid.Flat(i, j, k);
                if (grid.KindOf(grid.entity[c]) != 1 || !(fill[c] >= iso)) continue;
                float v = grid.size[0][i] * grid.size[1][j] * grid.size[2][k] * fill[c];
                if (fraction) v *= fraction[c];
                table[id[c]] += v;
            }
    return table;
}

std::vector<FlowTrackingRow> FlowTrackingRows(const std::map<float, float>& table) {
    std::vector<FlowTrackingRow> rows;
    for (const auto& [id, volume] : table) {
        // Truncation toward zero; IDs beyond int are no group numbers the solver writes.
        if (!(id > -2147483648.0f && id < 2147483648.0f)) continue;
        const int n = static_cast<int>(id);
        if (n != 0) rows.push_back({n, volume});
    }
    return rows;
}
