#include "setup/mesh/scanline.h"

#include "setup/mesh/meshparam.h"
#include "setup/model/values/progress.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kMsgGenerating = 59745;

// Ray axis d and the two others (u, v) of the three passes.
constexpr int kPassAxes[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};

inline size_t CellIndex(const VoxelGrid& g, int32_t i, int32_t j, int32_t k) {
    return (size_t(i + 1) * size_t(g.ny + 2) + size_t(j + 1)) * size_t(g.nz + 2) + size_t(k + 1);
}

using Projected = ScanProjection;

bool Project(const ScanTriangle& t, int d, int u, int v, const VoxelGrid& g, Projected& p) {
    return ScanTriangle_Project(t.normal, t.face, t.A, t.B, t.C, d, u, v, g, p);
}

inline bool Inside(const Projected& p, float pu, float pv) {
    return ScanProjection_Hits(p, pu, pv);
}

inline float Depth(const Projected& p, float pu, float pv) {
    return ScanProjection_Depth(p, pu, pv);
}

} // namespace

int ScanLine_Voxelize(const VoxelGrid& g, int32_t* cells, const std::vector<ScanTriangle>& triangles,
                      const ShapeIdMap& map, bool threeDirections) {
    IProgressDlg* progress = GetCurrentProgress();
    if (progress != nullptr) {
        progress->SetMessage(kMsgGenerating);
        progress->SetRange(0, 2);
    }
    AxisLookup lookup;
    AxisLookup_Build(lookup, g);
    const size_t total = size_t(g.nx) * size_t(g.ny) * size_t(g.nz);
    const int passes = threeDirections ? 3 : 1;
    std::vector<int32_t> passIds[3];
    std::vector<CScanLine> rays;
    std::vector<int32_t> column;
    for (int pass = 0; pass < passes; ++pass) {
        const int d = kPassAxes[pass][0], u = kPassAxes[pass][1], v = kPassAxes[pass][2];
        const int32_t nu = g.count(u), nv = g.count(v), nd = g.count(d);
        rays.clear();
        rays.resize(size_t(nu) * size_t(nv));
        passIds[pass].assign(total, 0);
        column.resize(size_t(nd));
        for (const ScanTriangle& t : triangles) {
            Projected pr;
            if (!Project(t, d, u, v, g, pr)) continue;
            const int32_t u0 = AxisLookup_Find(pr.minU, u, g, lookup), u1 = AxisLookup_Find(pr.maxU, u, g, lookup);
            const int32_t v0 = AxisLookup_Find(pr.minV, v, g, lookup), v1 = AxisLookup_Find(pr.maxV, v, g, lookup);
            const bool leaving = t.normal[d] > 0.0f;
            for (int32_t iv = v0; iv <= v1; ++iv) {
                const float pv = g.nodes[v][iv] + g.sizes[v][iv] / 2.0f + 1e-5f;
                for (int32_t iu = u0; iu <= u1; ++iu) {
                    const float pu = g.nodes[u][iu] + g.sizes[u][iu] / 2.0f + 1e-5f;
                    if (!Inside(pr, pu, pv)) continue;
                    rays[size_t(iu) + size_t(nu) * size_t(iv)].crossings.push_back(
                        {Depth(pr, pu, pv), leaving, t.shapeId, t.entityType == 1});
                }
            }
        }
        if (progress != nullptr) progress->SetRange(0, nv);
        int32_t* ids = passIds[pass].data();
        for (int32_t iv = 0; iv < nv; ++iv) {
            for (int32_t iu = 0; iu < nu; ++iu) {
                CScanLine& ray = rays[size_t(iu) + size_t(nu) * size_t(iv)];
                if (ray.crossings.empty()) continue;
                ScanLine_MergeCrossings(ray);
                ScanLine_MarkCells(ray, map.count, column.data(), nd, g.nodes[d], g.sizes[d]);
                for (int32_t t = 0; t < nd; ++t) {
                    int32_t xyz[3];
                    xyz[d] = t;
                    xyz[u] = iu;
                    xyz[v] = iv;
                    ids[size_t(xyz[0]) + size_t(g.nx) * (size_t(xyz[1]) + size_t(g.ny) * size_t(xyz[2]))] =
                        column[size_t(t)];
                }
                std::vector<ScanCrossing>().swap(ray.crossings);
            }
            if (progress != nullptr) progress->StepIt();
        }
    }
    if (progress != nullptr) progress->SetRange(0, g.nz);
    auto entityOf = [&map](int32_t id) {
        return id > 0 && id <= map.count ? map.entityNumber[size_t(id)] : 0;
    };
    for (int32_t z = 0; z < g.nz; ++z) {
        for (int32_t y = 0; y < g.ny; ++y)
            for (int32_t x = 0; x < g.nx; ++x) {
                const size_t p = size_t(x) + size_t(g.nx) * (size_t(y) + size_t(g.ny) * size_t(z));
                int32_t id = passIds[0][p];
                if (threeDirections) {
                    const int32_t a = passIds[0][p], b = passIds[1][p], c = passIds[2][p];
                    id = a == b ? a : b == c ? b : c == a ? c : 0;
                }
                if (id > 0) cells[CellIndex(g, x, y, z)] = entityOf(id);
            }
        if (progress != nullptr) progress->StepIt();
    }
    return 1;
}

int ScanLine_VoxelizeSubcells(const VoxelGrid& g, MeshParamInfo& cutCells, int32_t* cells, float* volumes,
                              const std::vector<ScanTriangle>& triangles, const ShapeIdMap& map, int len) {
    IProgressDlg* progress = GetCurrentProgress();
    if (progress != nullptr) {
        progress->SetMessage(kMsgGenerating);
        progress->SetRange(0, 100);
    }
    AxisLookup lookup;
    AxisLookup_Build(lookup, g);
    const size_t len2 = size_t(len) * size_t(len);
    std::vector<CScanLine> subRays(size_t(g.nx) * size_t(g.ny) * len2);
    int lastPercent = -1;
    const size_t count = triangles.size();
    for (size_t ti = 0; ti < count; ++ti) {
        const ScanTriangle& t = triangles[ti];
        Projected pr;
        if (Project(t, 2, 0, 1, g, pr)) {
            const int32_t x0 = AxisLookup_Find(pr.minU, 0, g, lookup), x1 = AxisLookup_Find(pr.maxU, 0, g, lookup);
            const int32_t y0 = AxisLookup_Find(pr.minV, 1, g, lookup), y1 = AxisLookup_Find(pr.maxV, 1, g, lookup);
            const bool leaving = t.normal[2] > 0.0f;
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x) {
                    const float sx = g.sizes[0][x] / float(len), sy = g.sizes[1][y] / float(len);
                    for (int b = 0; b < len; ++b) {
                        const float pv = g.nodes[1][y] + sy * (float(b) + 0.5f) + 1e-5f;
                        for (int a = 0; a < len; ++a) {
                            const float pu = g.nodes[0][x] + sx * (float(a) + 0.5f) + 1e-5f;
                            if (!Inside(pr, pu, pv)) continue;
                            subRays[(size_t(x) + size_t(g.nx) * size_t(y)) * len2 + size_t(b) * size_t(len) + size_t(a)]
                                .crossings.push_back({Depth(pr, pu, pv), leaving, t.shapeId, t.entityType == 1});
                        }
                    }
                }
        }
        if (progress != nullptr) {
            const int pc = int(100 * (ti + 1) / count);
            if (pc != lastPercent) {
                progress->SetPos(pc);
                lastPercent = pc;
            }
        }
    }
    return ScanLine_EvaluateSubcells(g, cutCells, cells, volumes, subRays, map, len);
}

int ScanLine_EvaluateSubcells(const VoxelGrid& g, MeshParamInfo& cutCells, int32_t* cells, float* volumes,
                              std::vector<CScanLine>& subRays, const ShapeIdMap& map, int len) {
    IProgressDlg* progress = GetCurrentProgress();
    cutCells.reset(g.nx, g.ny, g.nz);
    const int32_t nzs = g.nz * len;
    const size_t len2 = size_t(len) * size_t(len);
    std::vector<float> subNodes(static_cast<size_t>(nzs)), subSizes(static_cast<size_t>(nzs));
    for (int32_t k = 0; k < g.nz; ++k)
        for (int s = 0; s < len; ++s) {
            const float h = g.sizes[2][k] / float(len);
            subNodes[size_t(k * len + s)] = g.nodes[2][k] + float(s) * h;
            subSizes[size_t(k * len + s)] = h;
        }
    std::vector<int32_t> columnIds(len2 * size_t(nzs));
    std::vector<CutCellRecord> records(size_t(g.nz));
    std::vector<int32_t> counts(size_t(map.largestEntity) + 2, 0);
    std::vector<int32_t> touched;
    const int32_t volumeSlots = map.largestEntity + 2;
    const int64_t len3 = int64_t(len) * len * len;
    const int32_t T = g.thresholdOn != 0 ? int32_t(float(len3) * g.thresholdRatio) : 0;
    const float inv2 = 1.0f / float(len2), inv3 = 1.0f / float(len3);
    auto addVolume = [&](int32_t v, float vol) {
        if (v >= 0 && v < volumeSlots) volumes[v] += vol;
    };
    if (progress != nullptr) progress->SetRange(0, g.nx);
    for (int32_t x = 0; x < g.nx; ++x) {
        for (int32_t y = 0; y < g.ny; ++y) {
            std::fill(columnIds.begin(), columnIds.end(), 0);
            std::fill(records.begin(), records.end(), CutCellRecord());
            bool any = false;
            const size_t base = (size_t(x) + size_t(g.nx) * size_t(y)) * len2;
            for (size_t r = 0; r < len2; ++r) {
                CScanLine& ray = subRays[base + r];
                if (ray.crossings.empty()) continue;
                any = true;
                ScanLine_MergeCrossings(ray);
                ScanLine_MarkCells(ray, map.count, &columnIds[r * size_t(nzs)], nzs, subNodes.data(), subSizes.data());
                std::vector<ScanCrossing>().swap(ray.crossings);
            }
            const float sxy = g.sizes[0][x] * g.sizes[1][y];
            if (!any) {
                cutCells.addColumn(records.data(), x, y, g.nz);
                for (int32_t k = 0; k < g.nz; ++k)
                    addVolume(cells[CellIndex(g, x, y, k)], sxy * g.sizes[2][k]);
                continue;
            }
            for (int32_t k = 0; k < g.nz; ++k) {
                int32_t empty = 0, castCount = 0;
                int32_t faces[6] = {0, 0, 0, 0, 0, 0};
                int32_t bestCast = 0, bestCastCount = 0, bestOther = 0, bestOtherCount = 0;
                for (int a = 0; a < len; ++a)
                    for (int b = 0; b < len; ++b) {
                        const int32_t* ray = &columnIds[(size_t(b) * size_t(len) + size_t(a)) * size_t(nzs)];
                        for (int s = 0; s < len; ++s) {
                            const int32_t id = ray[k * len + s];
                            if (id <= 0 || id > map.count) {
                                ++empty;
                                continue;
                            }
                            const int32_t e = map.entityNumber[size_t(id)];
                            if (e < 0 || e >= int32_t(counts.size())) continue;
                            if (counts[size_t(e)]++ == 0) touched.push_back(e);
                            const int32_t c = counts[size_t(e)];
                            if (map.cast[size_t(id)] != 0) {
                                ++castCount;
                                faces[0] += a == 0;
                                faces[1] += b == 0;
                                faces[2] += s == 0;
                                faces[3] += a == len - 1;
                                faces[4] += b == len - 1;
                                faces[5] += s == len - 1;
                                if (c > bestCastCount) {
                                    bestCastCount = c;
                                    bestCast = e;
                                }
                            } else if (c > bestOtherCount) {
                                bestOtherCount = c;
                                bestOther = e;
                            }
                        }
                    }
                for (int32_t e : touched)
                    counts[size_t(e)] = 0;
                touched.clear();
                int32_t& cell = cells[CellIndex(g, x, y, k)];
                float fraction = 1.0f;
                if (bestCastCount > T) {
                    cell = bestCast;
                    CutCellRecord& rec = records[size_t(k)];
                    for (int f = 0; f < 6; ++f)
                        rec.v[f] = float(faces[f]) * inv2;
                    rec.v[6] = float(castCount) * inv3;
                    fraction = rec.v[6];
                } else if (empty < len3 / 2 && bestOtherCount > 0) {
                    cell = bestOther;
                }
                addVolume(cell, sxy * g.sizes[2][k] * fraction);
            }
            cutCells.addColumn(records.data(), x, y, g.nz);
        }
        if (progress != nullptr) progress->StepIt();
    }
    return 1;
}
