// COrthoGrid: the orthogonal (Cartesian) grid every simulation runs on, as the model reads it:
// grid lines, counts, cell sizes, the entity number of every cell and the meshed volume of
// every entity. What builds it (generation, post-processing, mesh files, drawing) is the
// mesh's, COrthoMesh (setup/mesh/orthomesh.h), which is a grid.
//
// Each axis a (0 x, 1 y, 2 z) has n[a] cells. The node coordinates are ascending, one more
// than the cells; the cell sizes are the node differences. Coordinates are model
// millimetres. Axis storage is 0-based (size[a][i], node[a][i]); the guard slots of the
// classic layout are answered by sizeAt/nodeAt: size -1 and n are 0, node -1 is
// origin - 1e10 (a guard far below the domain) and node n + 1 is 0.
//
// The cell array holds one int32 entity number per cell, with one layer of border cells all
// around the domain, so a neighbour lookup never leaves the array:
//
//   size  (nx+2)(ny+2)(nz+2), counted in 64 bits
//   cell (i, j, k), -1 <= i <= nx ... at  ((i+1)(ny+2) + (j+1))(nz+2) + (k+1)   (z fastest)
//
// Cell values: 0 empty space, else the entity pool's number of the entity filling the cell.
// A value above the number of entities (a damaged or imported file) has no type.
//
// | member                 | meaning                                                    |
// | n[3]                   | nx, ny, nz; never 0 once a grid is built (0 becomes 1)     |
// | allocatedN[3]          | the counts when the arrays were allocated                  |
// | size[3], node[3]       | cell sizes (n) and node coordinates (n + 1) per axis       |
// | minCoord[3], extent[3] | domain origin and size as requested                        |
// | meshedVolumes          | meshed volume per entity number                            |
// | cells                  | entity numbers incl. the border layer                      |
// | advancedMeshEnabled    | cast threshold of sub-cell voxelisation on (1) or off      |
// | thresholdRatio         | share of sub-cells a cast entity must exceed; 0.02         |
// | gateVertices/Faces/Patches | boundary gates of the gate finder (setup/model/gates/gatefinder.h) |
//
// The two threshold settings are those the cells were made with; the condition XML keeps
// them (ADV_MESH_INFO). The boundary gates point into the gate arrays, so the grid must
// outlive them (the gate finder rebuilds the gate pool whenever the grid changes).
#pragma once

#include "common/math/vecmath.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// One cell face on a domain face as the gate finder keeps it: four corner indices into
// gateVertices (counter-clockwise seen from outside), direction 0..5 = -X, +X, -Y, +Y, -Z, +Z,
// area in square millimetres.
struct COrthoFace {
    int32_t v[4] = {0, 0, 0, 0};
    int32_t dir = 0;
    float area = 0.0f;
};

// The cell of `grid` along `axis` (0 x, 1 y, 2 z) that holds the coordinate x: the lower
// bound gives 0, the upper bound the last cell, a coordinate on an inner node the cell above
// that node; -2 above the upper bound, -1 below the lower bound, for NaN, a bad axis or an
// axis without nodes.
class COrthoGrid;
int32_t FindGridCellIndex(const COrthoGrid& grid, float x, int axis);

class COrthoGrid {
public:
    COrthoGrid() = default;
    COrthoGrid(COrthoGrid&&) noexcept = default;
    COrthoGrid& operator=(COrthoGrid&&) = delete;
    COrthoGrid(const COrthoGrid&) = delete;
    COrthoGrid& operator=(const COrthoGrid&) = delete;
    virtual ~COrthoGrid();

    // ---- grid storage -------------------------------------------------------------------
    // Frees the arrays, takes the counts (0 becomes 1) and allocates zeroed sizes, nodes and
    // cells. On failure (the cell array cannot be allocated, or its size does not fit in
    // memory) shows message 59418 "Fail to allocate memory." and returns 0 with the counts
    // set and `cells` empty; else 1. Fills no coordinates.
    int allocateGrid(int32_t nx, int32_t ny, int32_t nz);
    // Every cell, border included, becomes `value`.
    void fillCells(int32_t value);
    // Sets x[0] = origin and accumulates the nodes from the sizes (all axes).
    void accumulateNodes();

    // Sets the nodes of one axis and derives its count, sizes, minimum and extent. false
    // (nothing changed) for a bad axis, fewer than two nodes or nodes not strictly ascending.
    // The cell array is not touched: call allocateCells once all three axes are set.
    bool setAxis(int axis, const std::vector<float>& nodes);
    bool setUniformAxis(int axis, float minimum, float cellSize, int32_t count);
    // (Re)creates the cell array for the current counts with every cell 0.
    void allocateCells();
    // Empties the grid (counts 0, arrays empty, gate data cleared).
    void clear();

    int32_t nx() const { return n[0]; }
    int32_t ny() const { return n[1]; }
    int32_t nz() const { return n[2]; }
    // Interior cells nx ny nz and the array size (nx+2)(ny+2)(nz+2), both in 64 bits.
    uint64_t interiorCellCount() const { return uint64_t(n[0]) * uint64_t(n[1]) * uint64_t(n[2]); }
    size_t cellArraySize() const;
    bool isConsistent() const;
    bool hasCells() const { return !cells.empty(); }

    size_t cellIndex(int32_t i, int32_t j, int32_t k) const {
        return (size_t(i + 1) * size_t(n[1] + 2) + size_t(j + 1)) * size_t(n[2] + 2) + size_t(k + 1);
    }
    int32_t cellAt(int32_t i, int32_t j, int32_t k) const { return cells[cellIndex(i, j, k)]; }
    void setCell(int32_t i, int32_t j, int32_t k, int32_t entity);
    void fillBox(int32_t i0, int32_t j0, int32_t k0, int32_t i1, int32_t j1, int32_t k1, int32_t entity);
    // Guarded axis values (see the file comment), i from -1 to n (sizes) or n + 1 (nodes).
    float sizeAt(int axis, int32_t i) const {
        return (i < 0 || i >= n[axis]) ? 0.0f : size[axis][size_t(i)];
    }
    float nodeAt(int axis, int32_t i) const {
        if (i < 0) return minCoord[axis] - 1e10f;
        if (i > n[axis]) return 0.0f;
        return node[axis][size_t(i)];
    }

    // ---- queries --------------------------------------------------------------------------
    // meshedVolumes entry of the number, 0 when it has none.
    float getEntityVolume(int32_t number) const;
    // Over the interior cells holding the number: min and max of their lower nodes; without
    // cells the minimum stays 3.4028235e38 and the maximum -3.4028235e38 per component.
    void getEntityCellBounds(int32_t number, float mn[3], float mx[3]) const;
    // Smallest and largest cell size per axis. true.
    bool getCellSizeRange(float smallest[3], float largest[3]) const;

    int32_t n[3] = {0, 0, 0};
    int32_t allocatedN[3] = {0, 0, 0};
    std::vector<float> size[3];
    std::vector<float> node[3];
    float minCoord[3] = {0.0f, 0.0f, 0.0f};
    float extent[3] = {0.0f, 0.0f, 0.0f};
    std::map<int32_t, float> meshedVolumes;
    std::vector<int32_t> cells;
    int32_t advancedMeshEnabled = 0;
    float thresholdRatio = 0.02f;

    std::vector<Float3> gateVertices;
    std::vector<COrthoFace> gateFaces;
    std::vector<std::vector<int32_t>> gatePatches;
};
