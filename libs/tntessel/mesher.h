// tntessel's entity-list meshers: closed triangle surfaces, grouped into entities (STL parts),
// voxelised onto an orthogonal grid.
//
// Mesher_EntityListMeshGenerate_subdiv casts s x s rays along z through every cell column,
// splits each cell into s^3 sub-cells and gives the cell the label that fills most of it.
// Cells of a counted entity (its inside volume counts, "counted" = 1) also get their face and
// volume fractions as a cut-cell record in the auxiliary mesh stream, and the volume of every
// cell is summed per label. Its column work runs in parallel (OpenMP); labels, records and
// volumes come out the same, bit for bit, whatever the thread count.
//
// Mesher_EntityListMeshGenerate_base labels cell centres only, along one ray direction or
// along three with a two-of-three vote; no fractions, no volumes.
//
// Inputs (read only):
// | MESHER_INFO field | meaning                                                             |
// |-------------------|---------------------------------------------------------------------|
// | origin, extent    | lower corner and lengths of the grid (x, y, z)                      |
// | count             | nx, ny, nz                                                          |
// | size, start       | per axis the cell sizes (count entries) and the cell starts         |
// |                   | (count + 1 entries, absolute coordinates)                           |
// | useFraction       | non-zero: a counted label needs more than                           |
// | minFraction       | (int)(s^3 minFraction) sub-cells to take a cell                     |
// | emptyIndex        | the entity index that stands for outside in the vote (normally 0)   |
// | setRange          | progress range; null switches progress off                          |
// | setPosition, step | progress position and one step; each is called only when set        |
//
// TRIANGLE_DATA: stored normal, vertex ids (equal ids mark a degenerate triangle), the three
// vertices and the entity index (1 to the entity count; other indices are skipped).
// TRIMESH_DATA: per entity index 0..entityCount its label and its counted flag (arrays of
// entityCount + 1 entries), and the highest label.
//
// Output label array (caller-allocated, normally zeroed): one uint32 per cell of the grid
// padded by one cell on every side, cell (i, j, k) at (k + 1) + (nz + 2)((j + 1) + (ny + 2)(i + 1)).
// Volume array (caller-allocated): one float per label 0 to labelCount + 1, in the cell
// sizes' unit cubed. Labels outside that range are never written or summed.
#pragma once

#include "libs/tntessel/tntessel.h"

#include <cstdint>
#include <vector>

struct MESHER_INFO {
    float origin[3];
    float extent[3];
    int32_t count[3];
    const float* size[3];
    const float* start[3];
    int32_t useFraction;
    float minFraction;
    int32_t emptyIndex;
    void (*setRange)(int low, int high);
    void (*setPosition)(int pos);
    void (*step)();
};

struct TRIANGLE_DATA {
    float normal[3];
    int32_t vertexIds[3];
    float A[3], B[3], C[3];
    int32_t entity;
};
static_assert(sizeof(TRIANGLE_DATA) == 64);

struct TRIMESH_DATA {
    int32_t entityCount;
    const int32_t* labelOfEntity;
    const uint8_t* counted;
    int32_t labelCount;
};

// s: sub-division per axis (1 or more). The stream must come from AuxMesh_Create. Returns 1;
// 0 (nothing written) for a null argument, s < 1, negative counts, a missing size or start
// array, or a grid the stream cannot hold.
TNTESSEL_API int Mesher_EntityListMeshGenerate_subdiv(const MESHER_INFO* info, aux_mesh_stream* stream,
                                                      uint32_t* labels, float* volumes,
                                                      const std::vector<TRIANGLE_DATA>* triangles,
                                                      const TRIMESH_DATA* trimesh, int s);

// threePasses: rays along z, x and y with a two-of-three vote; else along z only. Returns 1;
// 0 (nothing written) for a null argument, negative counts or a missing size or start array.
TNTESSEL_API int Mesher_EntityListMeshGenerate_base(const MESHER_INFO* info, uint32_t* labels,
                                                    const std::vector<TRIANGLE_DATA>* triangles,
                                                    const TRIMESH_DATA* trimesh, int threePasses);
