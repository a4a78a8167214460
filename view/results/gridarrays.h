// Per-cell arrays over the result grid: a[i][j][k] with i along x, j along y and k along z,
// every index valid from -1 to n (one halo cell on each side), so neighbour tests at the
// border never leave the array.
//
// An array is one block of cells, x slabs of y rows of z cells, with two pointer tables over
// it (slab -> rows, row -> cells), each offset by one entry so that index -1 is valid. The
// handle is owned by whoever holds it; every release function takes it by reference and
// sets it to null.
//
// Cells are 32 bits: an int32 or a float by the caller's choice (GridCell), or the record of
// the isolated-volume labelling (CellLink).
#pragma once

#include <cstdint>

union GridCell {
    int32_t i;
    float f;
};
static_assert(sizeof(GridCell) == 4);

struct CellLink {
    int32_t label;
    int32_t surface;
    int32_t visited;
    int32_t eligible;
};

using GridArray = GridCell***;
using CellLinkArray = CellLink***;

// A box of one slab: first indices, ends (exclusive) and the cut axis (0 x, 1 y, 2 z).
struct GridSlab {
    int32_t i0, j0, k0, i1, j1, k1, axis;
};

// Contents undefined. Throws std::bad_alloc when memory runs out (or for negative counts).
GridArray Alloc3DInt(int nx, int ny, int nz);
// The same, its slabs set up and first touched (zeroed) by a static OpenMP loop, so each
// slab's pages lie with the thread that later works on it. Null when memory runs out.
GridArray Alloc3DIntParallel(int nx, int ny, int nz);
// Every cell, halo included, to 0 / to value; nothing for a null handle. Return 1.
int Zero3DInt(GridArray& a, int nx, int ny, int nz);
int Fill3DFloat(GridArray& a, float value, int nx, int ny, int nz);
// Every record, halo included, label -1 and the rest 0. Throws std::bad_alloc.
CellLinkArray Alloc3DCellLinks(int nx, int ny, int nz);
int Fill3DCellLinks(CellLinkArray& a, const CellLink& record, int nx, int ny, int nz);
// Release and null the handle. Free3DInt expects a handle; the others accept null. Return 1.
int Free3DInt(GridArray& a, int nx, int ny);
int Release3DInt(GridArray& a, int nx, int ny);
int Free3DCellLinks(CellLinkArray& a, int nx, int ny);
int Free3DIntParallel(GridArray& a, int nx, int ny);
// Slab `slabIndex` of `slabCount` along the longest axis (ties go to the later axis).
int SplitGridSlab(GridSlab& out, int slabIndex, int slabCount, int nx, int ny, int nz);

// A grid array freed (Free3DIntParallel) when its holder goes, unless handed out first.
class OwnedGridArray {
public:
    OwnedGridArray(int nx, int ny) : m_nx(nx), m_ny(ny) {}
    ~OwnedGridArray() { Free3DIntParallel(m_a, m_nx, m_ny); }
    OwnedGridArray(const OwnedGridArray&) = delete;
    OwnedGridArray& operator=(const OwnedGridArray&) = delete;
    GridArray& get() { return m_a; }
    // A new array of nz cells along z in place of none; false when memory runs out.
    bool make(int nz) {
        m_a = Alloc3DIntParallel(m_nx, m_ny, nz);
        return m_a != nullptr;
    }
    GridArray release() {
        GridArray a = m_a;
        m_a = nullptr;
        return a;
    }
    // Hands the array to *out; without an out-parameter it stays here and is freed.
    void HandTo(GridArray* out) {
        if (out) *out = release();
    }

private:
    GridArray m_a = nullptr;
    int m_nx, m_ny;
};
