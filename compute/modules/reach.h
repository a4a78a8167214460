// The melt's velocity read at a reach from a wall or a meeting plane, shared by the modules
// that judge a stream by its speed there (oxide entrainment, mould erosion): read at the first
// face or cell next to the plane, a finer grid reads the stream deeper inside its turn, slower.
#pragma once

#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

namespace tn::compute::secondary {

// At most this many cells are walked to the reach.
inline constexpr int kReachCells = 64;

inline const float* StreamArea(int a) {
    return a == 0 ? Sec.OpenAreaX : a == 1 ? Sec.OpenAreaY : Sec.OpenAreaZ;
}
inline const float* StreamWidth(int a) {
    return a == 0 ? Sec.DX : a == 1 ? Sec.DY : Sec.DZ;
}
inline const float* StreamFaceVelocity(int a) {
    return a == 0 ? Sec.U : a == 1 ? Sec.V : Sec.W;
}
inline int32_t StreamStride(int a) {
    return a == 0 ? 1 : a == 1 ? Sec.IMAX : Sec.IJMAX;
}

// The cell velocity of node n (cell c).
inline void StreamCellVelocity(int32_t n, int32_t c, float v[3]) {
    if (Sec.RealFlowOn == 1) {
        v[0] = Sec.UC[c], v[1] = Sec.VC[c], v[2] = Sec.WC[c];
        return;
    }
    for (int a = 0; a < 3; ++a) {
        const float* u = StreamFaceVelocity(a);
        v[a] = 0.5f * (u[Sec.GridToCell[n - StreamStride(a)]] + u[c]);
    }
}

// Whether the walk from a wall or meeting plane goes on from node n into its neighbour m
// (index `at` along axis a, step ±1): an open wet interior cell, through a face open on the
// Real Flow path.
inline bool StreamWalkable(int32_t n, int32_t m, int at, int a, int step) {
    const int last = (a == 0 ? Sec.IMAX : a == 1 ? Sec.JMAX : Sec.KMAX) - 1;
    if (at < 2 || at > last) return false;
    const int32_t c = Sec.GridToCell[m];
    if (!(c > 0 && Sec.CellState[c] >= 0 && Sec.FluidFraction[c] >= kWet)) return false;
    return Sec.RealFlowOn != 1 || StreamArea(a)[Sec.GridToCell[step > 0 ? n : m]] >= kOpenFace;
}

// The melt's velocity along axis a at the reach from a wall or meeting plane, read through the
// column of node n (index `at` along a) away from it (step ±1 in index) on the faces it
// crosses, the first `first` from the plane and each further one a cell width on. Between two
// faces it is interpolated; the walk stops at a wall or a dry cell, whose last face then
// stands, and a first face beyond the reach stands alone.
inline float ReachFaceVelocity(int32_t n, int at, int a, int step, float first, float reach) {
    const float* u = StreamFaceVelocity(a);
    const int32_t s = step * StreamStride(a);
    const auto face = [&](int32_t m) { return u[Sec.GridToCell[step > 0 ? m : m - StreamStride(a)]]; };
    float d = first, v = face(n);
    for (int count = 0; count < kReachCells && d < reach; ++count) {
        const int32_t next = n + s;
        if (!StreamWalkable(n, next, at + step, a, step)) break;
        const float h = StreamWidth(a)[at + step], v2 = face(next);
        if (d + h >= reach) return v + (v2 - v) * (reach - d) / h;
        n = next, at += step, d += h, v = v2;
    }
    return v;
}

// Likewise the cell velocity, read at the centres (the first, node n's, `first` from the plane).
inline void ReachCellVelocity(int32_t n, int at, int a, int step, float first, float reach, float v[3]) {
    const int32_t s = step * StreamStride(a);
    StreamCellVelocity(n, Sec.GridToCell[n], v);
    float d = first;
    for (int count = 0; count < kReachCells && d < reach; ++count) {
        const int32_t next = n + s;
        if (!StreamWalkable(n, next, at + step, a, step)) break;
        const float h = 0.5f * (StreamWidth(a)[at] + StreamWidth(a)[at + step]);
        float v2[3];
        StreamCellVelocity(next, Sec.GridToCell[next], v2);
        if (d + h >= reach) {
            const float w = (reach - d) / h;
            for (int e = 0; e < 3; ++e) v[e] += (v2[e] - v[e]) * w;
            return;
        }
        for (int e = 0; e < 3; ++e) v[e] = v2[e];
        n = next, at += step, d += h;
    }
}

} // namespace tn::compute::secondary
