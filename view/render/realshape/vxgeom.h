// Small helpers the RealShape compile steps share: one axis of the result mesh and the
// placement of a patch facet in the cells (its cell range and, for a facet flat on an axis,
// the one layer of cells it belongs to).
#pragma once

#include <algorithm>
#include <cstdint>

#include "view/render/realshape/tripatch.h"
#include "view/results/mesh.h"

namespace tn::realshape {

struct VXAxis {
    const float* node = nullptr; // node[-1 .. n + 1]
    const float* size = nullptr; // size[-1 .. n], 0 outside
    int n = 0;

    VXAxis() = default;
    VXAxis(const CMesh& mesh, int axis)
        : node(mesh.NodeArray(axis)), size(mesh.SizeArray(axis)), n(mesh.Count(axis)) {}

    // -1 below node[0], n above node[n]; otherwise the i with node[i] < v <= node[i + 1],
    // node[0] itself in cell 0.
    int CellOf(float v) const {
        if (v < node[0]) return -1;
        if (v > node[n]) return n;
        if (v == node[0]) return 0;
        // First node >= v, then the cell below it.
        const float* p = std::lower_bound(node, node + n + 1, v);
        return static_cast<int>(p - node) - 1;
    }
};

struct VXFacetPlacement {
    float corner[3][3];
    int lo[3], hi[3];
    int faceCode = -1;   // 0..2 flat with the normal along +axis, 3..5 along -axis
    bool onFace = false; // flat and within the tolerance of a node plane of its layer
};

// Places patch facet `f` in the cells of the three axes.
inline VXFacetPlacement PlaceFacet(const CVXTriPatch& patch, const tagVXPatchFacet& f, const VXAxis axes[3]) {
    VXFacetPlacement p;
    const int idx[3] = {f.a, f.b, f.c};
    for (int c = 0; c < 3; ++c)
        for (int a = 0; a < 3; ++a)
            p.corner[c][a] = patch.m_vertices[static_cast<std::size_t>(idx[c])][static_cast<std::size_t>(a)];
    const float normal[3] = {f.nx, f.ny, f.nz};
    for (int a = 0; a < 3; ++a) {
        const float mn = std::min({p.corner[0][a], p.corner[1][a], p.corner[2][a]});
        const float mx = std::max({p.corner[0][a], p.corner[1][a], p.corner[2][a]});
        const VXAxis& X = axes[a];
        int lo = X.CellOf(mn), hi = X.CellOf(mx);
        const double tol = std::max(0.05 * X.size[lo], double(1e-5f));
        if (mx - mn < tol) {
            if (normal[a] > 0.0f) {
                p.faceCode = a;
                const bool low = lo == X.n || mn - X.node[lo] < tol;
                if (low || X.node[lo + 1] - mx < tol) p.onFace = true;
                lo = hi = low ? lo - 1 : lo;
            } else if (normal[a] < 0.0f) {
                p.faceCode = a + 3;
                const double tol2 = std::max(0.05 * X.size[hi], double(1e-5f));
                const bool high = hi == -1 || X.node[hi + 1] - mx < tol2;
                if (high || mn - X.node[hi] < tol2) p.onFace = true;
                lo = hi = high ? hi + 1 : hi;
            }
        }
        p.lo[a] = lo;
        p.hi[a] = hi;
    }
    return p;
}

inline int32_t PaddedIndex(int i, int j, int k, int32_t sy, int32_t sz) {
    return (i + 2) + (j + 2) * sy + (k + 2) * sz;
}

} // namespace tn::realshape
