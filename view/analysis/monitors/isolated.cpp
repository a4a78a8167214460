#include "view/analysis/monitors/isolated.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

struct Cell3 {
    int32_t i, j, k;
};

struct LabelSlab {
    GridSlab box{};
    int32_t offset = 0;
    int32_t regionCount = 0;
    std::vector<Cell3> boundary;                      // labelled cells of the slab's last plane
    std::vector<std::pair<int32_t, int32_t>> touches; // (own number, neighbour's number)
};

struct Candidates {
    CellLinkArray cells;
    GridArray values;
    GridArray mask;
    int32_t maskFlag;
    float threshold;
    int32_t direction;

    bool operator()(int i, int j, int k) const {
        const CellLink& c = cells[i][j][k];
        if (c.eligible != 1) return false;
        const float v = values[i][j][k].f;
        bool pass;
        if (direction == 0)
            pass = v > threshold;
        else if (direction == 1)
            pass = v <= threshold;
        else
            pass = false;
        if (!pass) return false;
        return maskFlag == 0 || mask[i][j][k].i != 0;
    }
};

// Slab-local numbers from 0 in scan order; the fill never leaves the slab.
void FillSlab(LabelSlab& s, const Candidates& cand, int32_t n) {
    const GridSlab& b = s.box;
    CellLinkArray cells = cand.cells;
    std::vector<Cell3> queue;
    // Scan: cut axis outermost, then the other two in x, y, z order.
    int lo[3] = {b.i0, b.j0, b.k0}, hi[3] = {b.i1, b.j1, b.k1};
    int order[3];
    order[0] = b.axis;
    for (int a = 0, o = 1; a < 3; ++a)
        if (a != b.axis) order[o++] = a;
    const int last = hi[b.axis] - 1;
    const bool keepBoundary = hi[b.axis] < n;
    int idx[3];
    for (idx[order[0]] = lo[order[0]]; idx[order[0]] < hi[order[0]]; ++idx[order[0]])
        for (idx[order[1]] = lo[order[1]]; idx[order[1]] < hi[order[1]]; ++idx[order[1]])
            for (idx[order[2]] = lo[order[2]]; idx[order[2]] < hi[order[2]]; ++idx[order[2]]) {
                const int i = idx[0], j = idx[1], k = idx[2];
                if (cells[i][j][k].label == -1 && cand(i, j, k)) {
                    const int32_t number = s.regionCount++;
                    queue.clear();
                    queue.push_back({i, j, k});
                    for (std::size_t head = 0; head < queue.size(); ++head) {
                        const Cell3 c = queue[head];
                        CellLink& link = cells[c.i][c.j][c.k];
                        if (link.label != -1 || !cand(c.i, c.j, c.k)) continue;
                        link.label = number;
                        link.surface = 1;
                        for (int di = -1; di <= 1; ++di) {
                            const int x = c.i + di;
                            if (x < b.i0 || x >= b.i1) continue;
                            for (int dj = -1; dj <= 1; ++dj) {
                                const int y = c.j + dj;
                                if (y < b.j0 || y >= b.j1) continue;
                                for (int dk = -1; dk <= 1; ++dk) {
                                    const int z = c.k + dk;
                                    if (z < b.k0 || z >= b.k1) continue;
                                    CellLink& nb = cells[x][y][z];
                                    if (nb.visited != 0) continue;
                                    nb.visited = 1;
                                    if (nb.label == -1 && cand(x, y, z)) queue.push_back({x, y, z});
                                }
                            }
                        }
                    }
                }
                if (keepBoundary && idx[b.axis] == last && cells[i][j][k].label != -1)
                    s.boundary.push_back({i, j, k});
            }
}

int32_t Find(std::vector<int32_t>& parent, int32_t x) {
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

} // namespace

int LabelIsolatedVolumes(CellLinkArray cells, int32_t& outCount, GridArray values, GridArray spare,
                         GridArray mask, int32_t maskFlag, int32_t nx, int32_t ny, int32_t nz,
                         float threshold, int32_t direction, int32_t slabCount) {
    (void)spare;
    outCount = 0;
    if (cells == nullptr || values == nullptr || nx <= 0 || ny <= 0 || nz <= 0) return 1;
    if (maskFlag != 0 && mask == nullptr) maskFlag = 0;
    const int P = slabCount > 0 ? slabCount : std::max(1, omp_get_max_threads());
    std::vector<LabelSlab> slabs(static_cast<std::size_t>(P));
    for (int s = 0; s < P; ++s)
        SplitGridSlab(slabs[s].box, s, P, nx, ny, nz);
    const int axis = slabs[0].box.axis;
    const int32_t n = axis == 0 ? nx : axis == 1 ? ny : nz;
    const Candidates cand{cells, values, mask, maskFlag, threshold, direction};

#pragma omp parallel for schedule(static, 1) num_threads(P)
    for (int s = 0; s < P; ++s)
        FillSlab(slabs[s], cand, n);

    int32_t total = 0;
    for (LabelSlab& s : slabs) {
        s.offset = total;
        total += s.regionCount;
    }
    outCount = total;
    if (total == 0) return 1;

#pragma omp parallel for schedule(static, 1) num_threads(P)
    for (int s = 0; s < P; ++s) {
        const GridSlab& b = slabs[s].box;
        const int32_t off = slabs[s].offset;
        if (off != 0)
            for (int i = b.i0; i < b.i1; ++i)
                for (int j = b.j0; j < b.j1; ++j)
                    for (int k = b.k0; k < b.k1; ++k)
                        if (cells[i][j][k].label != -1) cells[i][j][k].label += off;
    }

    // Pairs across each slab's last face, read from the next plane along the cut axis.
#pragma omp parallel for schedule(static, 1) num_threads(P)
    for (int s = 0; s < P; ++s) {
        LabelSlab& slab = slabs[s];
        for (const Cell3& c : slab.boundary) {
            const int32_t L = cells[c.i][c.j][c.k].label;
            int base[3] = {c.i, c.j, c.k};
            base[axis] += 1;
            const int u = axis == 0 ? 1 : 0, w = axis == 2 ? 1 : 2;
            const int nu = u == 0 ? nx : ny, nw = w == 1 ? ny : nz;
            for (int du = -1; du <= 1; ++du)
                for (int dw = -1; dw <= 1; ++dw) {
                    int p[3] = {base[0], base[1], base[2]};
                    p[u] += du;
                    p[w] += dw;
                    if (p[u] < 0 || p[u] >= nu || p[w] < 0 || p[w] >= nw) continue;
                    const int32_t m = cells[p[0]][p[1]][p[2]].label;
                    if (m != -1 && m != L) slab.touches.emplace_back(L, m);
                }
        }
    }

    // Union-find; each class is represented by its smallest number.
    std::vector<int32_t> parent(static_cast<std::size_t>(total));
    std::iota(parent.begin(), parent.end(), 0);
    for (const LabelSlab& s : slabs)
        for (const auto& [a, b] : s.touches) {
            const int32_t ra = Find(parent, a), rb = Find(parent, b);
            if (ra < rb)
                parent[rb] = ra;
            else if (rb < ra)
                parent[ra] = rb;
        }
    std::vector<int32_t> final(static_cast<std::size_t>(total));
    int32_t classes = 0;
    for (int32_t x = 0; x < total; ++x) {
        const int32_t r = Find(parent, x);
        final[x] = r == x ? classes++ : final[r];
    }
    outCount = classes;
    if (classes != total) {
#pragma omp parallel for schedule(static, 1) num_threads(P)
        for (int s = 0; s < P; ++s) {
            const GridSlab& b = slabs[s].box;
            for (int i = b.i0; i < b.i1; ++i)
                for (int j = b.j0; j < b.j1; ++j)
                    for (int k = b.k0; k < b.k1; ++k) {
                        int32_t& l = cells[i][j][k].label;
                        if (l != -1) l = final[l];
                    }
        }
    }
    return 1;
}

void MeasureIsolatedVolumes(std::vector<IsolatedVolume>& regions, GridArray primary, GridArray secondary,
                            CellLinkArray cells, int32_t count, const AnalysisGrid& grid,
                            const float* weight) {
    regions.assign(static_cast<std::size_t>(std::max(count, 0)), IsolatedVolume{});
    if (cells == nullptr || count <= 0) return;
    GridArray src = secondary != nullptr ? secondary : primary;
    std::vector<double> sum(3 * regions.size(), 0.0);
    for (int i = 0; i < grid.nx; ++i)
        for (int j = 0; j < grid.ny; ++j)
            for (int k = 0; k < grid.nz; ++k) {
                const int32_t L = cells[i][j][k].label;
                if (L < 0 || L >= count) continue;
                float vol = grid.size[0][i] * grid.size[1][j] * grid.size[2][k];
                if (weight != nullptr) vol *= weight[grid.Flat(i, j, k)];
                IsolatedVolume& r = regions[L];
                r.label = L;
                ++r.cellCount;
                if (src != nullptr) {
                    const float v = src[i][j][k].f;
                    r.maxValue = std::max(r.maxValue, v);
                    r.minValue = std::min(r.minValue, v);
                }
                r.volume += vol;
                sum[3 * L] += grid.Center(i, 0);
                sum[3 * L + 1] += grid.Center(j, 1);
                sum[3 * L + 2] += grid.Center(k, 2);
            }
    for (std::size_t L = 0; L < regions.size(); ++L) {
        IsolatedVolume& r = regions[L];
        if (r.cellCount <= 0) continue;
        for (int a = 0; a < 3; ++a)
            r.centroid[a] = static_cast<float>(sum[3 * L + a] / r.cellCount);
        const float v3 = 3.0f * r.volume;
        r.radius = std::pow(static_cast<float>(v3 / 12.566370614359172), 0.33333334f);
    }
}
