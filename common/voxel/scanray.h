// Ray casting of closed triangle surfaces onto an orthogonal grid: the pieces shared by the
// pre-processor's mesher and the auxiliary mesher library (tntessel).
//
// A ray runs along axis d through the in-plane point (u, v). Each triangle the ray passes
// through leaves a crossing {depth along d, leaving, id, counted}; a ray's crossings are
// sorted and merged (a shared edge counts once, a grazed fold not at all) and the cells
// along the ray are marked with the id of the surface they lie in, by cell centre.
//
// Axis lookup: 10,000 equal bins per axis over the grid's extent; a coordinate finds its
// bin's cell and walks on to the cell that holds it. Coordinates outside clamp to the first
// or last cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct VoxelGrid {
    float min[3] = {0, 0, 0};
    float extent[3] = {0, 0, 0};
    int32_t nx = 0, ny = 0, nz = 0;
    const float* sizes[3] = {nullptr, nullptr, nullptr};
    const float* nodes[3] = {nullptr, nullptr, nullptr}; // absolute; node i is cell i's lower face
    int32_t thresholdOn = 0;
    float thresholdRatio = 0.02f;
    int32_t count(int axis) const { return axis == 0 ? nx : axis == 1 ? ny : nz; }
};

constexpr int kAxisLookupBins = 10000;

struct AxisLookup {
    // Per axis 10002 entries: 0 is 0, k the cell holding min + k w - 1e-5, 10000 is n - 1,
    // 10001 the bin width w as float bits.
    std::unique_ptr<int32_t[]> table[3]; // left unfilled until built
    float width(int axis) const;
};

struct ScanCrossing {
    float depth = 0.0f;
    bool leaving = false;
    int32_t shapeId = 0;
    bool cast = false; // the surface's inside counts (cast entity, counted mesher entity)
};

class CScanLine {
public:
    virtual ~CScanLine();
    std::vector<ScanCrossing> crossings;
};

void AxisLookup_Build(AxisLookup& lookup, const VoxelGrid& grid);
int32_t AxisLookup_Find(float c, int axis, const VoxelGrid& grid, const AxisLookup& lookup);

// Sorts by depth (stable) and merges crossings of one id less than 1e-5 apart: a pair that
// differs in its leaving flag vanishes, a duplicate is kept once.
void ScanLine_MergeCrossings(CScanLine& ray);
// Marks the cells of one ray into out[0..cellCount) (pre-set to 0 here) with the smallest id
// the cell centre lies inside: forward, then backward for cells the forward pass left empty.
// Ids range 1..shapeCount.
void ScanLine_MarkCells(CScanLine& ray, int32_t shapeCount, int32_t* out, int32_t cellCount,
                        const float* nodes, const float* sizes);

// A triangle seen along ray axis d, in (u, v, d) coordinates, with what rasterising needs.
struct ScanProjection {
    float a[3], b[3], c[3];
    float n[3]; // (B - A) x (C - A) in (u, v, d) order
    float minU, maxU, minV, maxV;
};

// False when the triangle gives no crossing along d: its stored normal lies in the ray's
// plane (|normal[d]| <= 1e-5), two of its vertex ids are equal, its projected area is nil
// (|N[d]| < 1e-8) or its (u, v) rectangle lies wholly outside the grid's.
bool ScanTriangle_Project(const float normal[3], const int32_t ids[3], const float* A, const float* B,
                          const float* C, int d, int u, int v, const VoxelGrid& grid, ScanProjection& p);
// The ray at (pu, pv) meets the triangle: on the inner side of every edge, edges included.
// Each edge is taken from its lesser end (by u, then v), so the two triangles that share it
// compute the same side for the ray to the bit: a ray near a shared edge meets one of them, or
// both where it lies on the edge (merged as one crossing), never neither (which left a surface
// without its crossing and filled the column beyond it). Inline: it runs once per ray and
// triangle.
inline bool ScanProjection_Hits(const ScanProjection& p, float pu, float pv) {
    const float* q[3] = {p.a, p.b, p.c};
    for (int e = 0; e < 3; ++e) {
        const float* s = q[e];
        const float* t = q[(e + 1) % 3];
        const float* o = q[(e + 2) % 3];
        if (t[0] < s[0] || (t[0] == s[0] && t[1] < s[1])) std::swap(s, t);
        const float ex = t[0] - s[0], ey = t[1] - s[1];
        const float c1 = ex * (pv - s[1]) - ey * (pu - s[0]);
        const float c2 = ex * (o[1] - s[1]) - ey * (o[0] - s[0]);
        if (c1 * c2 < 0.0f) return false;
    }
    return true;
}
// Depth along d where the ray at (pu, pv) meets the triangle's plane.
inline float ScanProjection_Depth(const ScanProjection& p, float pu, float pv) {
    return p.a[2] - (p.n[0] * (pu - p.a[0]) + p.n[1] * (pv - p.a[1])) / p.n[2];
}
