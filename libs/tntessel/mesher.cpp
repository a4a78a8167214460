// The entity-list meshers (mesher.h). Ray casting, merging and marking are the pre-processor
// mesher's own routines (common/voxel); this file adds the sub-cell vote, the cut-cell
// records and the per-label volumes.
#include "libs/tntessel/mesher.h"

#include "common/voxel/scanray.h"

#include <omp.h>

#include <algorithm>
#include <cstring>

namespace {

// Ray axis d and the in-plane axes (u, v) of the three passes of the base mesher.
constexpr int kPassAxes[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};

// Progress goes to whichever callbacks the host set: a host that sets the range but not the
// position or step must not crash the mesher.
struct Progress {
    const MESHER_INFO& info;
    // setRange works as the main switch: without it, position and step stay silent even if their
    // callbacks are set.
    bool on() const { return info.setRange != nullptr; }
    void range(int lo, int hi) const {
        if (info.setRange) info.setRange(lo, hi);
    }
    void position(int p) const {
        if (on() && info.setPosition) info.setPosition(p);
    }
    void step() const {
        if (on() && info.step) info.step();
    }
};

// An axis with no cells may come with null arrays; an axis with cells needs both of them. The null
// test on info has to come first.
bool ValidInfo(const MESHER_INFO* info) {
    if (info == nullptr) return false;
    for (int a = 0; a < 3; ++a) {
        if (info->count[a] < 0) return false;
        if (info->count[a] > 0 && (info->size[a] == nullptr || info->start[a] == nullptr)) return false;
    }
    return true;
}

// The sizes and nodes stay the caller's arrays, so they must live as long as the grid is used.
VoxelGrid GridOf(const MESHER_INFO& info) {
    VoxelGrid g;
    for (int a = 0; a < 3; ++a) {
        g.min[a] = info.origin[a];
        g.extent[a] = info.extent[a];
        g.sizes[a] = info.size[a];
        g.nodes[a] = info.start[a];
    }
    g.nx = info.count[0];
    g.ny = info.count[1];
    g.nz = info.count[2];
    return g;
}

// The label array has a border one cell wide on every side, so it holds (nx + 2) * (ny + 2) * (nz
// + 2) entries, with k fastest. For ny = 2 and nz = 3, cell (0, 0, 0) lies at 1 + 5 * (1 + 4 * 1)
// = 26. This order differs from the one in the stream.
inline size_t LabelIndex(const VoxelGrid& g, int32_t i, int32_t j, int32_t k) {
    return size_t(k + 1) + size_t(g.nz + 2) * (size_t(j + 1) + size_t(g.ny + 2) * size_t(i + 1));
}

// Entities are numbered from 1 and index the per-entity tables directly, so those tables need
// entityCount + 1 entries.
bool EntityOk(const TRIMESH_DATA& tm, int32_t e) {
    return e >= 1 && e <= tm.entityCount;
}

// Per-thread work buffers of the sub-cell fill, allocated once per call.
struct ColumnBuffers {
    std::vector<int32_t> subLabels; // s^2 runs of nz s sub-cells
    std::vector<uint32_t> votes;    // per label 0..labelCount + 1
    std::vector<int32_t> touched;   // labels voted for in the current cell
    std::vector<CutCellRecord> records;
};

} // namespace

// Splits each cell into s * s * s sub-cells, casts s * s rays along z through each column and lets
// the sub-cells vote on the label. Returns 1 when done and 0 on refused input or a failed grid
// allocation. labels is input as well: a cell without a winner keeps what it held. volumes needs
// labelCount + 2 entries and is added to, then scaled, so the caller should pass zeros.
int Mesher_EntityListMeshGenerate_subdiv(const MESHER_INFO* info, aux_mesh_stream* stream, uint32_t* labels,
                                         float* volumes, const std::vector<TRIANGLE_DATA>* triangles,
                                         const TRIMESH_DATA* trimesh, int s) {
    if (!ValidInfo(info) || stream == nullptr || labels == nullptr || volumes == nullptr ||
        triangles == nullptr || trimesh == nullptr || s < 1 || trimesh->labelCount < 0 ||
        trimesh->entityCount < 0 ||
        (trimesh->entityCount > 0 && (trimesh->labelOfEntity == nullptr || trimesh->counted == nullptr)))
        return 0;
    // Allocate and SetRow are called on the concrete class, so any other kind of stream is refused
    // before anything is written.
    auto* ex = dynamic_cast<aux_mesh_stream_ex*>(stream);
    if (ex == nullptr) return 0;
    const MESHER_INFO& in = *info;
    const TRIMESH_DATA& tm = *trimesh;
    const Progress progress{in};
    const VoxelGrid g = GridOf(in);
    const int32_t nx = g.nx, ny = g.ny, nz = g.nz;

    AxisLookup lookup;
    AxisLookup_Build(lookup, g);
    const size_t s2 = size_t(s) * size_t(s);
    // One scan line per sub-ray. The s2 lines of a column lie together, so the fill can treat a
    // column without looking at its neighbours.
    std::vector<CScanLine> lines(size_t(nx) * size_t(ny) * s2);
    progress.range(0, 100);

    // Rasterise every triangle onto the sub-rays of the columns it covers.
    const std::vector<TRIANGLE_DATA>& tris = *triangles;
    const int64_t triangleCount = int64_t(tris.size());
    int64_t sum = 0;
    int lastPercent = -1;
    for (const TRIANGLE_DATA& t : tris) {
        sum += 100;
        // Each triangle adds 100, so with 250 triangles the third gives 300 / 250 = 1 percent. The
        // host hears of a change of percentage, not of every triangle, and skipped triangles count
        // too. With no triangles the loop does not run, so the division is never by zero.
        const int percent = int(sum / triangleCount);
        if (percent != lastPercent) {
            progress.position(percent);
            lastPercent = percent;
        }
        if (!EntityOk(tm, t.entity) || nx == 0 || ny == 0 || nz == 0) continue;
        ScanProjection p;
        if (!ScanTriangle_Project(t.normal, t.vertexIds, t.A, t.B, t.C, 2, 0, 1, g, p)) continue;
        // The bounding box picks the range of cells, both ends included; whether a sub-ray really
        // meets the triangle is decided per ray further down.
        const int32_t x0 = AxisLookup_Find(p.minU, 0, g, lookup), x1 = AxisLookup_Find(p.maxU, 0, g, lookup);
        const int32_t y0 = AxisLookup_Find(p.minV, 1, g, lookup), y1 = AxisLookup_Find(p.maxV, 1, g, lookup);
        // With outward normals, a ray running up z leaves the body where the normal points up.
        const bool leaving = t.normal[2] > 0.0f;
        const bool counted = tm.counted[t.entity] == 1;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                // The rays go through the sub-cell centres plus a small shift: a cell that starts
                // at 10 with size 2 and s = 2 gets rays at 10.50001 and 11.50001.
                const float sx = g.sizes[0][x] / float(s), sy = g.sizes[1][y] / float(s);
                CScanLine* column = &lines[(size_t(y) * size_t(nx) + size_t(x)) * s2];
                for (int K = 0; K < s; ++K) {
                    const float pv = g.nodes[1][y] + sy * (float(K) + 0.5f) + 1e-5f;
                    for (int k = 0; k < s; ++k) {
                        const float pu = g.nodes[0][x] + sx * (float(k) + 0.5f) + 1e-5f;
                        if (!ScanProjection_Hits(p, pu, pv)) continue;
                        // The y sub-index K picks the row and the x sub-index k the place in it.
                        // The vote reads the lines back with the same formula, so the two have to
                        // change together.
                        column[size_t(K) * size_t(s) + size_t(k)].crossings.push_back(
                            {ScanProjection_Depth(p, pu, pv), leaving, t.entity, counted});
                    }
                }
            }
    }

    // Fill: the vote per cell, column by column.
    stream->BeginUpdate(labels, volumes, 0);
    // labels and volumes have not been touched yet at this point; the update that was begun still
    // has to be ended.
    if (!ex->Allocate(nx, ny, nz)) {
        stream->EndUpdate();
        return 0;
    }
    const int32_t nzs = nz * s;
    // Flat list of the sub-cells along z: t of cell k stands at k * s + t. With s = 2, a cell 3
    // that starts at 12 and is 4 high fills places 6 and 7, with starts 12 and 14 and size 2.
    std::vector<float> subStart(static_cast<size_t>(nzs)), subSize(static_cast<size_t>(nzs));
    for (int32_t k = 0; k < nz; ++k)
        for (int t = 0; t < s; ++t) {
            const float h = g.sizes[2][k] / float(s);
            subStart[size_t(k) * size_t(s) + size_t(t)] = g.nodes[2][k] + float(t) * h;
            subSize[size_t(k) * size_t(s) + size_t(t)] = h;
        }
    const int64_t s3 = int64_t(s) * s * s;
    // The winner needs more votes than this, not just as many. With s = 4 there are 64 sub-cells,
    // and a minFraction of 0.3 gives 19, so 20 votes are needed. Without useFraction a single vote
    // is enough.
    const int64_t threshold = in.useFraction != 0 ? int64_t(float(s3) * in.minFraction) : 0;
    const int64_t half = s3 / 2;
    // Labels 0 to labelCount + 1 have a slot; votes and volumes are indexed by them.
    const int32_t labelSlots = tm.labelCount + 2;
    const float inv2 = 1.0f / float(s2), inv3 = 1.0f / float(s3);

    const int threads = std::max(1, omp_get_max_threads());
    std::vector<ColumnBuffers> buffers(size_t(threads) + 1);
    for (ColumnBuffers& b : buffers) {
        // The extra entry keeps the buffer from being empty when the grid has no cells along z.
        b.subLabels.assign(s2 * size_t(nzs) + 1, 0);
        b.votes.assign(size_t(labelSlots), 0);
        b.records.assign(size_t(nz) + 1, CutCellRecord());
    }
    // Per x slab, each column's volume contributions land here and are summed afterwards in
    // column and cell order: the totals do not depend on the thread count.
    std::vector<float> slabVolume(size_t(ny) * size_t(nz));
    std::vector<uint32_t> slabLabel(size_t(ny) * size_t(nz));

    progress.range(0, nx);
    for (int32_t x = 0; x < nx; ++x) {
        // Called outside the parallel loop, so the host's callback is not run by several threads
        // at once.
        progress.step();
#pragma omp parallel for schedule(static)
        for (int32_t y = 0; y < ny; ++y) {
            const int tid = omp_get_thread_num();
            ColumnBuffers& b = buffers[size_t(std::min(tid, threads))];
            // The buffers still hold the thread's previous column. Lines without crossings are
            // skipped below, so their runs must already read 0, and cells without a counted winner
            // must hand SetRow a zero record.
            std::fill(b.subLabels.begin(), b.subLabels.end(), 0);
            std::fill(b.records.begin(), b.records.end(), CutCellRecord());
            CScanLine* column = &lines[(size_t(y) * size_t(nx) + size_t(x)) * s2];
            bool any = false;
            for (size_t r = 0; r < s2; ++r) {
                CScanLine& line = column[r];
                if (line.crossings.empty()) continue;
                any = true;
                // Merging comes first, since the marking works on the merged crossings.
                ScanLine_MergeCrossings(line);
                ScanLine_MarkCells(line, tm.entityCount, &b.subLabels[r * size_t(nzs)], nzs, subStart.data(),
                                   subSize.data());
                // clear() would keep the capacity; the swap gives the memory back as the columns
                // are finished.
                std::vector<ScanCrossing>().swap(line.crossings);
            }
            // Each edge is scaled by 0.1, which makes the volume a thousandth: 2 x 3 x 4 gives 0.2
            // * 0.3 * 0.4 = 0.024. The factor 1000 at the end brings it back to 24, so the two
            // belong together.
            const float cellXY = (g.sizes[0][x] * 0.1f) * (g.sizes[1][y] * 0.1f);
            float* volOut = &slabVolume[size_t(y) * size_t(nz)];
            uint32_t* labOut = &slabLabel[size_t(y) * size_t(nz)];
            for (int32_t k = 0; k < nz; ++k) {
                uint32_t& cell = labels[LabelIndex(g, x, y, k)];
                float v = cellXY * (g.sizes[2][k] * 0.1f);
                // If no ray of the column met a triangle, its cells keep their incoming label,
                // count with their full volume and leave an empty record.
                if (any) {
                    int64_t outside = 0, countedTotal = 0;
                    int64_t layer[6] = {0, 0, 0, 0, 0, 0}; // x-, y-, z-, x+, y+, z+
                    int32_t bestCounted = 0, bestUncounted = 0;
                    uint32_t bestCountedVotes = 0, bestUncountedVotes = 0;
                    for (int a = 0; a < s; ++a)           // x sub-index
                        for (int bb = 0; bb < s; ++bb)    // y sub-index
                            for (int t = 0; t < s; ++t) { // z sub-index
                                const size_t r = size_t(bb) * size_t(s) + size_t(a);
                                const int32_t e =
                                    b.subLabels[r * size_t(nzs) + size_t(k) * size_t(s) + size_t(t)];
                                if (e == in.emptyIndex) {
                                    ++outside;
                                    continue;
                                }
                                // Such a sub-cell votes for nothing and is not counted as outside
                                // either.
                                if (e < 0 || e > tm.entityCount) continue;
                                const int32_t L = tm.labelOfEntity[e];
                                if (L < 0 || L >= labelSlots) continue;
                                // Votes belong to a label, so entities with the same label add up.
                                // The first vote notes the label for the reset after the cell.
                                if (b.votes[size_t(L)]++ == 0) b.touched.push_back(L);
                                const uint32_t votes = b.votes[size_t(L)];
                                if (tm.counted[e] == 1) {
                                    // The comparison is strict, so in a tie the label that reached
                                    // the count first stays. For the order A, B, B, A the winner
                                    // is B with 2. The sub-cells are visited in a fixed order, so
                                    // the choice does not depend on the threads.
                                    if (votes > bestCountedVotes) {
                                        bestCountedVotes = votes;
                                        bestCounted = L;
                                    }
                                    ++countedTotal;
                                    // Counted sub-cells in the outer layers give the open share of
                                    // the faces: with s = 4, 12 of the 16 sub-cells next to the
                                    // low x face give xm = 0.75.
                                    if (a == 0)
                                        ++layer[0];
                                    else if (a == s - 1)
                                        ++layer[3];
                                    if (bb == 0)
                                        ++layer[1];
                                    else if (bb == s - 1)
                                        ++layer[4];
                                    if (t == 0)
                                        ++layer[2];
                                    else if (t == s - 1)
                                        ++layer[5];
                                } else if (votes > bestUncountedVotes) {
                                    bestUncountedVotes = votes;
                                    bestUncounted = L;
                                }
                            }
                    // Resets just the labels that got votes, which is cheaper than clearing every
                    // slot for each cell.
                    for (int32_t L : b.touched)
                        b.votes[size_t(L)] = 0;
                    b.touched.clear();
                    // The winner takes the cell, but the record counts the sub-cells of every
                    // counted label. With s = 4, 20 votes for label 5 and 12 for label 7 give
                    // label 5 and a volume of 32 / 64 = 0.5, all of it booked to label 5.
                    if (int64_t(bestCountedVotes) > threshold) {
                        cell = uint32_t(bestCounted);
                        CutCellRecord& rec = b.records[size_t(k)];
                        rec.xm = float(layer[0]) * inv2;
                        rec.ym = float(layer[1]) * inv2;
                        rec.zm = float(layer[2]) * inv2;
                        rec.xp = float(layer[3]) * inv2;
                        rec.yp = float(layer[4]) * inv2;
                        rec.zp = float(layer[5]) * inv2;
                        rec.volume = float(countedTotal) * inv3;
                        v *= rec.volume;
                    } else if (outside < half && bestUncounted != 0) {
                        // An uncounted label takes the cell when less than half of it is outside,
                        // for s = 4 at most 31 of 64 sub-cells. The record stays zero, so the
                        // stream holds the cell as empty, while the full cell volume goes to the
                        // label.
                        cell = uint32_t(bestUncounted);
                    }
                }
                volOut[k] = v;
                labOut[k] = cell;
            }
            // Runs inside the parallel loop; each thread stores its own column and SetRow locks
            // the shared record list.
            ex->SetRow(b.records.data(), x, y, nz);
        }
        // The slab arrays are used again for the next x, so they are added up here, by one thread.
        // A label without a slot, which can come in with the caller's array, is left out of the
        // sums.
        for (size_t c = 0; c < slabLabel.size(); ++c)
            if (slabLabel[c] < uint32_t(labelSlots)) volumes[slabLabel[c]] += slabVolume[c];
    }
    stream->EndUpdate();
    for (int32_t L = 0; L < labelSlots; ++L)
        volumes[L] *= 1000.0f;
    return 1;
}

// Gives each cell the label of the entity found at its centre, from rays along z or by a majority
// of rays along all three axes. Cells for which no entity is found keep their incoming label.
// Returns 0 on refused input, otherwise 1.
int Mesher_EntityListMeshGenerate_base(const MESHER_INFO* info, uint32_t* labels,
                                       const std::vector<TRIANGLE_DATA>* triangles,
                                       const TRIMESH_DATA* trimesh, int threePasses) {
    if (!ValidInfo(info) || labels == nullptr || triangles == nullptr || trimesh == nullptr ||
        trimesh->entityCount < 0 || (trimesh->entityCount > 0 && trimesh->labelOfEntity == nullptr))
        return 0;
    const MESHER_INFO& in = *info;
    const TRIMESH_DATA& tm = *trimesh;
    const Progress progress{in};
    const VoxelGrid g = GridOf(in);
    const size_t total = size_t(g.nx) * size_t(g.ny) * size_t(g.nz);
    AxisLookup lookup;
    AxisLookup_Build(lookup, g);
    progress.range(0, 2);
    const int passes = threePasses ? 3 : 1;
    std::vector<int32_t> passIds[3];
    std::vector<CScanLine> lines;
    std::vector<int32_t> column;
    for (int pass = 0; pass < passes; ++pass) {
        progress.step();
        const int d = kPassAxes[pass][0], u = kPassAxes[pass][1], v = kPassAxes[pass][2];
        const int32_t nu = g.count(u), nv = g.count(v), nd = g.count(d);
        // The number of rays changes with the pass, and clearing first makes resize build fresh,
        // empty lines.
        lines.clear();
        lines.resize(size_t(nu) * size_t(nv));
        // Cells on a ray without crossings keep 0, which stands for no entity and takes part in
        // the majority like any other value.
        passIds[pass].assign(total, 0);
        column.assign(size_t(nd), 0);
        if (total > 0)
            for (const TRIANGLE_DATA& t : *triangles) {
                if (!EntityOk(tm, t.entity)) continue;
                ScanProjection p;
                if (!ScanTriangle_Project(t.normal, t.vertexIds, t.A, t.B, t.C, d, u, v, g, p)) continue;
                const int32_t u0 = AxisLookup_Find(p.minU, u, g, lookup),
                              u1 = AxisLookup_Find(p.maxU, u, g, lookup);
                const int32_t v0 = AxisLookup_Find(p.minV, v, g, lookup),
                              v1 = AxisLookup_Find(p.maxV, v, g, lookup);
                const bool leaving = t.normal[d] > 0.0f;
                for (int32_t iv = v0; iv <= v1; ++iv) {
                    // One ray per cell, through the centre with the same small shift as the
                    // sub-rays.
                    const float pv = g.nodes[v][iv] + g.sizes[v][iv] * 0.5f + 1e-5f;
                    for (int32_t iu = u0; iu <= u1; ++iu) {
                        const float pu = g.nodes[u][iu] + g.sizes[u][iu] * 0.5f + 1e-5f;
                        if (!ScanProjection_Hits(p, pu, pv)) continue;
                        // The last field is false because this mesher computes no volumes and so
                        // does not read the counted table.
                        lines[size_t(iu) + size_t(nu) * size_t(iv)].crossings.push_back(
                            {ScanProjection_Depth(p, pu, pv), leaving, t.entity, false});
                    }
                }
            }
        progress.range(0, nv);
        int32_t* ids = passIds[pass].data();
        for (int32_t iv = 0; iv < nv; ++iv) {
            progress.step();
            for (int32_t iu = 0; iu < nu; ++iu) {
                CScanLine& line = lines[size_t(iu) + size_t(nu) * size_t(iv)];
                if (line.crossings.empty()) continue;
                ScanLine_MergeCrossings(line);
                ScanLine_MarkCells(line, tm.entityCount, column.data(), nd, g.nodes[d], g.sizes[d]);
                for (int32_t t = 0; t < nd; ++t) {
                    // Turns ray position and depth back into x, y, z, so the three passes share
                    // one order with x fastest. In the second pass d, u, v are 0, 1, 2, and xyz
                    // becomes {t, iu, iv}.
                    int32_t xyz[3];
                    xyz[d] = t;
                    xyz[u] = iu;
                    xyz[v] = iv;
                    ids[size_t(xyz[0]) + size_t(g.nx) * (size_t(xyz[1]) + size_t(g.ny) * size_t(xyz[2]))] =
                        column[size_t(t)];
                }
                std::vector<ScanCrossing>().swap(line.crossings);
            }
        }
    }
    progress.range(0, g.nz);
    for (int32_t z = 0; z < g.nz; ++z) {
        progress.step();
        for (int32_t y = 0; y < g.ny; ++y)
            for (int32_t x = 0; x < g.nx; ++x) {
                const size_t p = size_t(x) + size_t(g.nx) * (size_t(y) + size_t(g.ny) * size_t(z));
                int32_t e = passIds[0][p];
                if (passes == 3) {
                    // Two equal passes decide: 4, 0, 4 gives entity 4, while 0, 0, 7 gives 0 and
                    // so no label. With three different answers, such as 1, 2, 3, the cell is left
                    // as it was.
                    const int32_t a = passIds[0][p], b = passIds[1][p], c = passIds[2][p];
                    if (a == b)
                        e = a;
                    else if (b == c)
                        e = b;
                    else if (c == a)
                        e = c;
                    else
                        continue;
                }
                // Keeps 0 and numbers beyond the table from being used as an index into
                // labelOfEntity.
                if (e > 0 && e <= tm.entityCount)
                    labels[LabelIndex(g, x, y, z)] = uint32_t(tm.labelOfEntity[e]);
            }
    }
    return 1;
}
