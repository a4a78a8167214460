// COrthoMesh: the orthogonal (Cartesian) mesh as the model code reads it.
//
// Each axis a (0 x, 1 y, 2 z) has n[a] cells. The node coordinates are ascending, one more
// than the cells; the cell sizes are the node differences; minimum and extent are the first
// node and the distance from the first to the last node. Coordinates are model millimetres.
//
// The cell array holds one int32 entity number per cell, with one layer of border cells all
// around the domain, so a neighbour lookup never leaves the array:
//
//   size  (nx+2)(ny+2)(nz+2)
//   cell (i, j, k), 0 <= i < nx ... at  ((i+1)(ny+2) + (j+1))(nz+2) + (k+1)
//   i may be -1 or nx (and so on) for the border cells, which are always 0 (the air)
//
// Entity number 0 is the air; other numbers are the entity pool's ids.
//
// | member        | meaning                                                   | default |
// | n[3]          | cell count per axis                                       | 0       |
// | size[3]       | cell sizes per axis, n[a] values                          | empty   |
// | node[3]       | node coordinates per axis, n[a] + 1 values, ascending     | empty   |
// | minCoord[3]   | first node per axis                                       | 0       |
// | extent[3]     | last node minus first node per axis                       | 0       |
// | cells         | entity numbers incl. the border layer                     | empty   |
// | gateVertices  | corner points of the boundary gate faces (findGates)      | empty   |
// | gateFaces     | boundary faces of cast cells on the domain faces          | empty   |
// | gatePatches   | per gate, the indices into gateFaces of its patch         | empty   |
//
// The gate data is rebuilt by findGates after meshing; the gates keep pointers into it, so
// the gate pool must be rebuilt (findGates again) whenever the mesh changes or is destroyed.
#pragma once

#include "common/math/vecmath.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CGatePool;
class CGeomEntityPool;

// One cell face on a domain face: four corner indices into the vertex array (counter-
// clockwise seen from outside), the direction code (0..5 = -X, +X, -Y, +Y, -Z, +Z) and the
// face area in square millimetres. Its centre is the mean of its first and third corner.
struct COrthoFace {
    int32_t v[4] = {0, 0, 0, 0};
    int32_t dir = 0;
    float area = 0.0f;
};

class COrthoMesh {
public:
    // Sets the nodes of one axis (0 x, 1 y, 2 z) and derives its cell count, cell sizes,
    // minimum and extent. Returns false (and changes nothing) for a bad axis, fewer than two
    // nodes or nodes that do not strictly ascend. The cell array is not touched: call
    // allocateCells once all three axes are set.
    bool setAxis(int axis, const std::vector<float>& nodes);
    // Convenience for tests and simple boxes: count cells of the same size from a minimum.
    bool setUniformAxis(int axis, float minimum, float cellSize, int32_t count);
    // (Re)creates the cell array for the current counts with every cell 0 (air).
    void allocateCells();
    // Empties the mesh (counts 0, arrays empty, gate data cleared).
    void clear();

    int32_t nx() const { return n[0]; }
    int32_t ny() const { return n[1]; }
    int32_t nz() const { return n[2]; }
    // Number of entries of the cell array for the current counts (border layer included).
    size_t cellArraySize() const;
    // True when the counts, sizes, nodes and the cell array agree with each other.
    bool isConsistent() const;

    // Index into `cells` of cell (i, j, k); -1..n for the border layer. No range check.
    size_t cellIndex(int32_t i, int32_t j, int32_t k) const {
        return (size_t(i + 1) * size_t(n[1] + 2) + size_t(j + 1)) * size_t(n[2] + 2) + size_t(k + 1);
    }
    int32_t cellAt(int32_t i, int32_t j, int32_t k) const { return cells[cellIndex(i, j, k)]; }
    // Sets an inner cell; out-of-range indices are ignored so the border stays air.
    void setCell(int32_t i, int32_t j, int32_t k, int32_t entity);
    // Fills the inner cells of the index box [lo, hi) with an entity number (clipped).
    void fillBox(int32_t i0, int32_t j0, int32_t k0, int32_t i1, int32_t j1, int32_t k1, int32_t entity);

    // The boundary gate finder: clears the pool and creates one CGate per connected patch of
    // faces where a cell of a CAST entity lies on a domain face. isCast tells whether an
    // entity number is a CAST entity and gives its part. Rebuilds gateVertices, gateFaces
    // and gatePatches. Returns the number of gates created.
    // Implemented in the gates library (setup/model/gatefinder.cpp, target tn_setup_gates)
    // because it creates gate objects; link tn_setup_gates to use it.
    using CastLookup = std::function<bool(int32_t entity, int32_t* part)>;
    int findGates(CGatePool& pool, const CastLookup& isCast);
    // Same, with the types and parts of the model's entity pool.
    int findGates(CGatePool& pool, const CGeomEntityPool& entities);

    int32_t n[3] = {0, 0, 0};
    std::vector<float> size[3];
    std::vector<float> node[3];
    float minCoord[3] = {0.0f, 0.0f, 0.0f};
    float extent[3] = {0.0f, 0.0f, 0.0f};
    std::vector<int32_t> cells;

    std::vector<Float3> gateVertices;
    std::vector<COrthoFace> gateFaces;
    std::vector<std::vector<int32_t>> gatePatches;
};
