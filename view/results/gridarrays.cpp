#include "view/results/gridarrays.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Layout: top[0] holds the row table; top[1 + s] points at slab s's rows (offset by one row),
// the handle is top + 2 so that handle[-1] is slab 0. rows[0] is the first cell + 1, which
// finds the cell block again on release.
template <class T> T*** Allocate(int nx, int ny, int nz, bool parallel) {
    if (nx < 0 || ny < 0 || nz < 0) return nullptr;
    const std::size_t sx = static_cast<std::size_t>(nx) + 2, sy = static_cast<std::size_t>(ny) + 2,
                      sz = static_cast<std::size_t>(nz) + 2;
    if (sy > std::numeric_limits<std::size_t>::max() / sx ||
        sz > std::numeric_limits<std::size_t>::max() / (sx * sy) ||
        sx * sy * sz > std::numeric_limits<std::size_t>::max() / sizeof(T))
        return nullptr;
    T* cells = new (std::nothrow) T[sx * sy * sz];
    T** rows = cells ? new (std::nothrow) T*[sx * sy] : nullptr;
    T*** top = rows ? new (std::nothrow) T**[sx + 1] : nullptr;
    if (!top) {
        delete[] rows;
        delete[] cells;
        return nullptr;
    }
    top[0] = rows;
    const long slabs = static_cast<long>(sx);
    auto setUp = [&](long s) {
        T** slabRows = rows + static_cast<std::size_t>(s) * sy;
        for (std::size_t r = 0; r < sy; ++r)
            slabRows[r] = cells + (static_cast<std::size_t>(s) * sy + r) * sz + 1;
        top[1 + s] = slabRows + 1;
    };
    if (parallel) {
        // Small arrays are set up faster than threads start.
        const bool large = sx * sy * sz >= 65536;
#pragma omp parallel for schedule(static) if (large)
        for (long s = 0; s < slabs; ++s) {
            setUp(s);
            std::memset(static_cast<void*>(cells + static_cast<std::size_t>(s) * sy * sz), 0,
                        sy * sz * sizeof(T));
        }
    } else {
        for (long s = 0; s < slabs; ++s)
            setUp(s);
    }
    return top + 2;
}

template <class T> void Release(T***& a) {
    if (!a) return;
    T*** top = a - 2;
    T** rows = top[0];
    T* cells = rows[0] - 1;
    delete[] cells;
    delete[] rows;
    delete[] top;
    a = nullptr;
}

template <class T> void Fill(T*** a, const T& value, int nx, int ny, int nz) {
    for (int i = -1; i <= nx; ++i)
        for (int j = -1; j <= ny; ++j) {
            T* row = a[i][j];
            for (int k = -1; k <= nz; ++k)
                row[k] = value;
        }
}

} // namespace

GridArray Alloc3DInt(int nx, int ny, int nz) {
    GridArray a = Allocate<GridCell>(nx, ny, nz, false);
    if (!a) throw std::bad_alloc();
    return a;
}

GridArray Alloc3DIntParallel(int nx, int ny, int nz) {
    return Allocate<GridCell>(nx, ny, nz, true);
}

int Zero3DInt(GridArray& a, int nx, int ny, int nz) {
    if (a) Fill(a, GridCell{0}, nx, ny, nz);
    return 1;
}

int Fill3DFloat(GridArray& a, float value, int nx, int ny, int nz) {
    GridCell c;
    c.f = value;
    if (a) Fill(a, c, nx, ny, nz);
    return 1;
}

CellLinkArray Alloc3DCellLinks(int nx, int ny, int nz) {
    CellLinkArray a = Allocate<CellLink>(nx, ny, nz, false);
    if (!a) throw std::bad_alloc();
    Fill(a, CellLink{-1, 0, 0, 0}, nx, ny, nz);
    return a;
}

int Fill3DCellLinks(CellLinkArray& a, const CellLink& record, int nx, int ny, int nz) {
    assert(a);
    if (a) Fill(a, record, nx, ny, nz);
    return 1;
}

int Free3DInt(GridArray& a, int, int) {
    assert(a);
    Release(a);
    return 1;
}

int Release3DInt(GridArray& a, int, int) {
    Release(a);
    return 1;
}

int Free3DCellLinks(CellLinkArray& a, int, int) {
    Release(a);
    return 1;
}

int Free3DIntParallel(GridArray& a, int, int) {
    // One block: nothing is left to spread over the processors.
    Release(a);
    return 1;
}

int SplitGridSlab(GridSlab& out, int slabIndex, int slabCount, int nx, int ny, int nz) {
    int axis = 2;
    if (nx > ny && nx > nz)
        axis = 0;
    else if (ny > nz)
        axis = 1;
    out = GridSlab{0, 0, 0, nx, ny, nz, axis};
    const int n = axis == 0 ? nx : axis == 1 ? ny : nz;
    const int count = slabCount > 0 ? slabCount : 1;
    const int start = static_cast<int>(static_cast<int64_t>(slabIndex) * n / count);
    const int end = static_cast<int>(static_cast<int64_t>(n) * (slabIndex + 1) / count);
    int* first = axis == 0 ? &out.i0 : axis == 1 ? &out.j0 : &out.k0;
    int* last = axis == 0 ? &out.i1 : axis == 1 ? &out.j1 : &out.k1;
    *first = start;
    *last = end;
    return 1;
}
