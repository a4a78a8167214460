// tntessel: cell data of closed surfaces on an orthogonal grid. This header is the auxiliary
// mesh stream: per cell whether it is empty, full or cut by a surface, and for a cut cell the
// fractions of its six faces and of its volume that lie inside.
//
// A host creates a stream with AuxMesh_Create and releases it through the virtual destructor
// (the library's own deallocation runs in the library). The post-processor loads a result's
// cut-cell side file into one; the meshers of this library fill one column by column.
//
// Cut-cell side file (".mif6x" through the compressed container, ".mif6" plain):
// | offset          | size         | content                                                   |
// |-----------------|--------------|-----------------------------------------------------------|
// | 0               | 256          | "MESH_PARAM_INFO", zero-padded                            |
// | 256             | 8            | "0001000" and a zero byte                                 |
// | 264             | 12           | int32 nx, ny, nz                                          |
// | 276             | 28 nx ny nz  | per cell (i outer, then j, k inner) its record: seven 0.0 |
// |                 |              | for an empty cell, seven 1.0 for a full one               |
// | 276 + 28 nx ny nz | 4          | int32 tail value chosen by the writer                     |
//
// Classification by the volume fraction f: f < 2^-9 empty, f > 1 - 2^-9 full, else cut
// (both limits themselves are cut cells).
//
// Nothing here throws; failures are reported through the results named with each operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define TNTESSEL_API __attribute__((visibility("default")))

// One cut cell: fractions of the lower x, y, z faces, the upper x, y, z faces and the volume
// that lie inside the surface.
struct CutCellRecord {
    float xm = 0, ym = 0, zm = 0, xp = 0, yp = 0, zp = 0, volume = 0;
};
static_assert(sizeof(CutCellRecord) == 28);

constexpr float kTesselEmptyBelow = 0.001953125f; // 2^-9
constexpr float kTesselFullAbove = 0.998046875f;  // 1 - 2^-9

class TNTESSEL_API aux_mesh_stream {
public:
    virtual ~aux_mesh_stream();
    // Hooks around a save (path, &tail value, packed) and a meshing run (label array, volume
    // array, 0). This library's own stream ignores them.
    virtual void BeginUpdate(const void* first, const void* second, intptr_t third) = 0;
    virtual void EndUpdate() = 0;
    // The record of cell (i, j, k). A stream without a grid reads every cell as full; a cell
    // outside the grid reads as empty.
    virtual void GetCell(int i, int j, int k, CutCellRecord* out) = 0;
    // Writes the side file (UTF-8 path) through a temporary name, packed or plain: true when
    // written. False, and the file untouched, when the stream has no grid or any write fails.
    virtual bool Save(const char* path, int tailValue, int packed) = 0;
    // Reads a side file (packed or plain). False when it cannot be opened, its counts are
    // negative or its records do not fit the file; the stream then keeps what it held.
    // On success the tail value is stored in *tailValue when the file holds one.
    virtual bool Load(const char* path, int* tailValue) = 0;

    aux_mesh_stream(const aux_mesh_stream&) = default;
    aux_mesh_stream& operator=(const aux_mesh_stream&) { return *this; } // the class has no data

protected:
    aux_mesh_stream() = default;
};

// The stream AuxMesh_Create makes. Cell (i, j, k) has the position i + (j + k ny) nx in the
// per-cell arrays.
class TNTESSEL_API aux_mesh_stream_ex : public aux_mesh_stream {
public:
    aux_mesh_stream_ex();
    ~aux_mesh_stream_ex() override;

    void BeginUpdate(const void* first, const void* second, intptr_t third) override;
    void EndUpdate() override;
    void GetCell(int i, int j, int k, CutCellRecord* out) override;
    bool Save(const char* path, int tailValue, int packed) override;
    bool Load(const char* path, int* tailValue) override;
    // Classifies and stores the `count` records of column (i, j) along z. Callable from
    // several threads at once for different columns: only the record list is shared, and
    // its index assignment and append run under one process-wide lock. A column outside
    // the grid is ignored.
    virtual void SetRow(const CutCellRecord* records, int i, int j, int count);
    // Sizes the stream for a grid: every cell empty, the record list emptied (its capacity
    // kept). False (stream unchanged) for negative counts or a grid too large to hold.
    virtual bool Allocate(int nx, int ny, int nz);

    // The grid counts (0 without a grid) and the number of cut-cell records.
    void GetGrid(int* nx, int* ny, int* nz) const;
    long CutCellCount() const;
    // The path last saved (UTF-8).
    const std::string& SavedPath() const { return m_path; }

private:
    bool Inside(int i, int j, int k) const;
    std::size_t Position(int i, int j, int k) const;

    std::string m_path;
    std::vector<uint8_t> m_state; // 0 empty, 1 cut, 2 full
    std::vector<int32_t> m_index; // record index of a cut cell, -1 otherwise
    std::vector<CutCellRecord> m_records;
    int m_nx = 0, m_ny = 0, m_nz = 0;
    bool m_hasGrid = false; // a grid was allocated or loaded (it may hold no cell)
};

extern "C" TNTESSEL_API aux_mesh_stream* AuxMesh_Create();

// 0 empty, 1 cut, 2 full.
TNTESSEL_API int AuxMesh_Classify(float volumeFraction);
