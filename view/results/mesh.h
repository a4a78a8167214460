// The mesh of a result: cell counts, sizes and node coordinates of the three axes, the entity
// number of every cell, the cut cells of the side file, and what is derived once after
// loading: per entity its cells, boundary faces and feature edges, the list of cast cells and
// the volume of every entity.
//
// Mesh file as read (".mshx" through the compressed container, ".msh" plain; little-endian):
// | field | content |
// |-------|---------|
// | version | 6 ASCII digits: "010000", "010002" or "010003" |
// | header  | int32 (ignored), int32 entity count, int32 unit system (ignored) |
// | grid    | int32 nx, ny, nz; nx float32 sizes along x, then ny along y, nz along z (mm) |
// | cells   | one byte per cell, x outer, y, z fastest: the entity number (0 for 256 and up) |
// | entities| int32 count twice, then per entity 528 bytes (skipped) |
// | mould   | int32 flag, one more int32 when the flag is 1 |
// | origin  | three float32: the grid's lower corner |
// | at the end | "_ADVMSH_" and nx ny nz int32 entity numbers (x outer, z fastest) |
// The file may end after the cells (entity count from the header, grid at (0, 0, 0)); the
// "_ADVMSH_" block is found from the end of the file and replaces the byte entity numbers.
//
// Bad input: counts are checked in 64 bits against the file's length and a grid that does
// not fit (or an axis beyond 32767 cells, the reach of the 16-bit cell records) is refused
// with 59410; a cell whose entity number has no entity record counts as air.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libs/tntessel/tntessel.h"
#include "view/results/entityset.h"
#include "view/results/gridarrays.h"

class CMeshFileReader;

// A cell or face record: x, y, z and 0 (cells) or the face direction (faces).
struct MeshCellRecord {
    int16_t x, y, z, w;
};
// A feature edge: two points.
struct MeshEdgeSegment {
    float x1, y1, z1, x2, y2, z2;
};
struct MeshCastCell {
    int16_t x, y, z;
};

class CMesh {
public:
    CMesh();
    virtual ~CMesh();
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    // Reads the mesh file and the cut-cell side file (may be empty or missing) and indexes
    // the grid over the entity set. 1 when the mesh is read, 0 otherwise (59416 for another
    // version, 59410 for counts the file cannot hold; a missing file or one whose first six
    // bytes are not digits fails quietly).
    int Load(const std::string& meshPath, const std::string& cutCellPath, const CEntitySet* entities);

    // -1 unless lower bound < coordinate < upper bound (both strict); otherwise the first i
    // with coordinate < node[i + 1] (a coordinate on an inner node plane belongs to the upper
    // cell).
    int FindCellIndex(float coordinate, int axis) const;
    // The centre of cell `index` on the axis: node[index] + size[index] / 2, so index n gives
    // the upper end; -1.0 for a negative index; indices past n give the upper end too.
    float GetCellCenter(int index, int axis) const;
    int GetEntityFaceCount(int entity) const;
    int GetEntityCellCount(int entity) const;
    int GetEntityEdgeCount(int entity) const;
    int GetEntityVoxelCount(int entity) const;
    // Over the cells of the entity: the sum of the cell volumes (mm^3 as the sizes multiply;
    // cut-cell fractions applied unless typeCode is 2, 3 or 5 or there is no side file), and
    // in *sum the sum of volume x field value when both are given.
    float GetEntityVolumeSum(int entity, int typeCode, float* sum, GridArray field) const;

    // Entity number of cell (i, j, k), each index from -2 to n + 1 (the guard layers hold 0).
    int32_t EntityAt(int i, int j, int k) const { return m_cells[CellIndex(i, j, k)]; }

    // Sizes addressed -1..n (entries -1 and n are 0); nodes -1..n + 1, node[n] the upper end.
    const float* SizeArray(int axis) const { return m_size[axis].data() + 1; }
    const float* NodeArray(int axis) const { return m_node[axis].data() + 1; }
    int Count(int axis) const { return axis == 0 ? nx : axis == 1 ? ny : nz; }

    int32_t nx = 0, ny = 0, nz = 0;
    // The counts and arrays the data readers and the lookups use, set when a load succeeds.
    int32_t nxUse = 0, nyUse = 0, nzUse = 0;
    const float* sizeUse[3] = {nullptr, nullptr, nullptr};
    const float* nodeUse[3] = {nullptr, nullptr, nullptr};
    CBox bounds;

    // Per entity number, up to the highest one a cell names (the lists of higher numbers
    // would be empty): its feature edges, boundary faces and cells.
    std::vector<std::vector<MeshEdgeSegment>> entityEdges;
    std::vector<std::vector<MeshCellRecord>> entityFaces;
    std::vector<std::vector<MeshCellRecord>> entityCells;
    std::map<int32_t, int32_t> edgeCounts, faceCounts, cellCounts;
    std::vector<float> entityVolumes; // per entity number, up to the highest a cell names
    int32_t castCellCount = 0;
    std::vector<MeshCastCell> castCells; // z outer, y, x inner
    std::map<int32_t, int32_t> voxelCounts;
    int32_t entityCount = 0;
    std::unique_ptr<aux_mesh_stream> auxStream;
    int32_t sideFileTail = 1;
    std::map<std::array<int32_t, 3>, CutCellRecord> cutCells;

    // Worker count of the indexing (0: one per logical processor). For tests.
    static void SetIndexWorkers(int count);
    // The split axis of the indexing and worker t's range [first, end) along it.
    static int SplitAxis(int nx, int ny, int nz);
    static void WorkerRange(int t, int workers, int n, int& first, int& end);

private:
    std::size_t CellIndex(int i, int j, int k) const {
        return (static_cast<std::size_t>(i + 2) * static_cast<std::size_t>(ny + 4) +
                static_cast<std::size_t>(j + 2)) *
                   static_cast<std::size_t>(nz + 4) +
               static_cast<std::size_t>(k + 2);
    }
    // Reads on from just after the 6-byte version tag.
    int ReadMeshFile(CMeshFileReader& in, const std::string& path, const std::string& version);
    void ImportCutCells();
    void BuildEntityLists(const CEntitySet* entities);
    void ComputeVolumes(const CEntitySet* entities);

    std::vector<int32_t> m_cells;
    std::vector<float> m_size[3];
    std::vector<float> m_node[3];
    bool m_indexed = false;
};
