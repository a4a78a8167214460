#include "view/document/isovolumes.h"

#include "view/results/mesh.h"

#include <cmath>
#include <vector>

namespace tn::view {

int LabelIsolatedVolumes(CellLinkArray cells, int& outCount, GridArray values, GridArray /*spare*/,
                         GridArray mask, int maskFlag, int nx, int ny, int nz, float threshold,
                         int direction) {
    outCount = 0;
    if (!cells || !values || nx <= 0 || ny <= 0 || nz <= 0) return 1;
    auto candidate = [&](int i, int j, int k) {
        const CellLink& c = cells[i][j][k];
        if (c.eligible != 1 || c.label != -1) return false;
        const float v = values[i][j][k].f;
        const bool passes = direction == 0 ? v > threshold : direction == 1 ? v <= threshold : false;
        if (!passes) return false;
        return !maskFlag || !mask || mask[i][j][k].i != 0;
    };
    struct Index {
        int i, j, k;
    };
    std::vector<Index> queue;
    int label = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                if (!candidate(i, j, k)) continue;
                queue.clear();
                queue.push_back({i, j, k});
                cells[i][j][k].visited = 1;
                for (size_t head = 0; head < queue.size(); ++head) {
                    const Index c = queue[head];
                    if (!candidate(c.i, c.j, c.k)) continue;
                    cells[c.i][c.j][c.k].label = label;
                    cells[c.i][c.j][c.k].surface = 1;
                    for (int di = -1; di <= 1; ++di)
                        for (int dj = -1; dj <= 1; ++dj)
                            for (int dk = -1; dk <= 1; ++dk) {
                                const int a = c.i + di, b = c.j + dj, d = c.k + dk;
                                if (a < 0 || b < 0 || d < 0 || a >= nx || b >= ny || d >= nz) continue;
                                CellLink& n = cells[a][b][d];
                                if (n.visited) continue;
                                n.visited = 1;
                                if (candidate(a, b, d)) queue.push_back({a, b, d});
                            }
                }
                ++label;
            }
    outCount = label;
    return 1;
}

void MeasureIsolatedVolumes(std::vector<IsolatedVolume>& regions, GridArray primary, GridArray secondary,
                            CellLinkArray cells, int count, const CMesh* mesh, aux_mesh_stream* weight) {
    regions.assign(size_t(std::max(count, 0)), IsolatedVolume());
    GridArray values = secondary ? secondary : primary;
    if (!cells || !values || count <= 0) return;
    const int nx = mesh ? mesh->nxUse : 0, ny = mesh ? mesh->nyUse : 0, nz = mesh ? mesh->nzUse : 0;
    if (weight) weight->BeginUpdate(nullptr, nullptr, 0);
    const float* size[3] = {mesh ? mesh->sizeUse[0] : nullptr, mesh ? mesh->sizeUse[1] : nullptr,
                            mesh ? mesh->sizeUse[2] : nullptr};
    const float* node[3] = {mesh ? mesh->nodeUse[0] : nullptr, mesh ? mesh->nodeUse[1] : nullptr,
                            mesh ? mesh->nodeUse[2] : nullptr};
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const int label = cells[i][j][k].label;
                if (label < 0 || label >= count) continue;
                float volume = size[0][i] * size[1][j] * size[2][k];
                if (weight) {
                    CutCellRecord r{};
                    weight->GetCell(i, j, k, &r);
                    volume *= r.volume;
                }
                const float v = values[i][j][k].f;
                IsolatedVolume& r = regions[size_t(label)];
                r.label = label;
                r.cellCount += 1;
                r.maxValue = std::max(r.maxValue, v);
                r.minValue = std::min(r.minValue, v);
                r.volume += volume;
                r.centroid[0] += node[0][i] + size[0][i] / 2.0f;
                r.centroid[1] += node[1][j] + size[1][j] / 2.0f;
                r.centroid[2] += node[2][k] + size[2][k] / 2.0f;
            }
    if (weight) weight->EndUpdate();
    for (IsolatedVolume& r : regions) {
        if (r.cellCount <= 0) continue;
        for (float& c : r.centroid)
            c /= float(r.cellCount);
        r.radius = powf(float(double(3.0f * r.volume) / 12.566370614359172), 0.33333334f);
    }
}

} // namespace tn::view
