// COrtho: the mesh editor's cell grid. Cell counts, cell sizes and node coordinates of each
// axis, one entity number per cell and a single undo copy of the numbers.
//
// The grid block and the advanced-mesh block it reads and writes are those of the mesh file
// (setup/mesh/meshfile.h), little-endian, back to back:
// | block         | field                    | type                                     |
// |---------------|--------------------------|------------------------------------------|
// | grid          | nx, ny, nz               | int32 each, every one at least 1         |
// |               | dx[nx], dy[ny], dz[nz]   | float32                                  |
// |               | cells                    | uint8, nx * ny rows of nz (i, j, then k) |
// | advanced mesh | marker                   | 8 bytes "_ADVMSH_"                       |
// |               | cells                    | int32, the same order as the bytes       |
// A byte holds the cell's number when it lies in 0..255 and 0 otherwise, so numbers of 256 and
// more survive only through the advanced-mesh block, which tngrid always writes.
//
// Cells are held in one array, k fastest: Cell(i, j, k) = cells[(i * ny + j) * nz + k]. Node n
// of an axis is the sum of the sizes before cell n (node[0] = 0 after reading), shifted by
// Translate; cell n spans node[n] to node[n + 1].
//
// Reading trusts nothing: counts are checked against the bytes that remain before anything is
// sized by them, and a short read fails the read (the document then keeps what it had).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ZIF_FILE;

namespace tn {
class ZifIn;
}

namespace tn::grid {

struct MeshEntityRecord;

// The cells of one section, as the section state names them: axis[0] the horizontal axis,
// axis[1] the vertical one, axis[2] the normal (0 x, 1 y, 2 z), and the current index along
// each grid axis.
struct SectionPlane {
    int axis[3] = {2, 1, 0};
    int32_t current[3] = {0, 0, 0};
};

class COrtho {
public:
    COrtho() = default;
    virtual ~COrtho();
    COrtho(const COrtho&) = delete;
    COrtho& operator=(const COrtho&) = delete;

    // Set after an edit took the snapshot; cleared by Undo. Drives the Undo command.
    bool undoAvailable = false;
    // Sum of the cell sizes along each axis.
    float extent[3] = {0, 0, 0};
    int32_t n[3] = {0, 0, 0};
    std::vector<float> size[3];
    std::vector<float> node[3];

    bool Empty() const { return cells_.empty(); }
    int64_t CellCount() const { return int64_t(n[0]) * n[1] * n[2]; }
    int64_t Index(int32_t i, int32_t j, int32_t k) const { return (int64_t(i) * n[1] + j) * n[2] + k; }
    int32_t Cell(int32_t i, int32_t j, int32_t k) const { return cells_[size_t(Index(i, j, k))]; }
    int32_t& Cell(int32_t i, int32_t j, int32_t k) { return cells_[size_t(Index(i, j, k))]; }
    const std::vector<int32_t>& Cells() const { return cells_; }
    std::vector<int32_t>& Cells() { return cells_; }

    // Counts, zero sizes and nodes, cells of `fill`; false (and the object empty) when a count
    // is below 1 or the memory cannot be had.
    bool Allocate(int32_t nx, int32_t ny, int32_t nz, int32_t fill = 0);
    void Free();
    // Nodes and extents from the sizes (node[0] = 0).
    void AccumulateNodes();

    // Reads the grid block at the stream's position: counts, sizes, the byte cells; the undo
    // copy equals the cells afterwards. `progress` (may be empty) is told each finished i.
    // False with `error` set when the block is damaged or the file ends inside it; the object
    // is then empty.
    bool Read(tn::ZifIn& in, const std::function<void(int32_t i)>& progress, std::string* error);
    enum class Advanced { kAbsent, kRead, kDamaged };
    // The optional advanced-mesh block at the stream's position: kAbsent (nothing read past
    // the 8 bytes tried; the stream stays where it was) when the marker is missing or the grid
    // is empty, kRead when every int32 row replaced the cells and the undo copy, kDamaged when
    // the marker stands but its rows do not (the cells are then unreliable).
    Advanced ReadAdvancedBlock(tn::ZifIn& in);
    // Both blocks, as the file wants them. False when a write failed.
    bool Write(ZIF_FILE* f) const;
    bool WriteAdvancedBlock(ZIF_FILE* f) const;

    // Adds the offset to every node of its axis (all n + 1 of them); sizes and extents stay.
    void Translate(const std::array<float, 3>& offset);
    void Snapshot();
    // The cells become the snapshot again; undoing twice is undoing once.
    void Undo();

    // Paints the rectangle of the current section from the current cell (h, v of the plane)
    // to (h, v), both corners included and given in any order, with `material`; a cell whose
    // entity is locked in `table` keeps its number. Takes the snapshot first.
    void PaintRect(const SectionPlane& plane, int32_t material, int32_t h, int32_t v,
                   const std::vector<MeshEntityRecord>& table);
    // The cell (h, v) of the section through `plane`'s normal index.
    int32_t& SectionCell(const SectionPlane& plane, int32_t h, int32_t v);
    // Paints one cell of the section unless its entity is locked; true when it changed.
    bool PaintCell(const SectionPlane& plane, int32_t h, int32_t v, int32_t material,
                   const std::vector<MeshEntityRecord>& table);

private:
    std::vector<int32_t> cells_;
    std::vector<int32_t> undo_;
};

// Whether the entity of number `value` is locked in `table`; values outside it are not.
bool IsLocked(const std::vector<MeshEntityRecord>& table, int32_t value);

} // namespace tn::grid
