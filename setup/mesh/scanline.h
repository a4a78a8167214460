// Scan-line voxeliser: which entity fills each cell of the orthogonal mesh, from the closed
// triangle surfaces of the entities' shapes.
//
// Axis-parallel rays run through the cell centres (one-ray mode) or through len x len sub-rays
// per cell column (sub-cell mode, rays along z only). Each triangle is rasterised onto the
// rays it covers as a crossing {depth, leaving, shape id}; a ray's crossings are sorted and
// merged (a shared edge counts once, a grazed fold not at all) and the cells between an entry
// and an exit are marked, forward and then backward so that a missing entry triangle is
// found from the other end. Overlaps go to the smallest shape id (the first listed entity).
//
// Directions: pass 0 rays along z (u = x, v = y), pass 1 along x (u = y, v = z), pass 2
// along y (u = z, v = x). A ray point is the cell centre plus 1e-5 on u and v.
//
// Cell array: the mesh's bordered int32 array, cell (i, j, k) at
// ((i+1)(ny+2) + (j+1))(nz+2) + (k+1). Only cells the voxeliser assigns are written.
//
// Lookup, merging, marking and the triangle test live in common/voxel, shared with the
// auxiliary mesher library.
#pragma once

#include "common/voxel/scanray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class MeshParamInfo;

struct ScanTriangle {
    float normal[3] = {0, 0, 0};
    int32_t face[7] = {0, 0, 0, 0, 0, 0, 0}; // the first three: vertex indices
    float A[3] = {0, 0, 0}, B[3] = {0, 0, 0}, C[3] = {0, 0, 0};
    int32_t shapeId = 0;    // 1, 2, ... over the listed shapes
    int32_t entityType = 0; // 1 cast
};
static_assert(sizeof(ScanTriangle) == 84);

// Per shape id 1..count: the entity number its inside cells get and a cast flag. Slots 0 and
// count + 1 exist and stay 0.
struct ShapeIdMap {
    int32_t count = 0;
    std::vector<int32_t> entityNumber;
    std::vector<uint8_t> cast;
    int32_t largestEntity = 0;
    void resize(int32_t shapes) {
        count = shapes;
        entityNumber.assign(size_t(shapes) + 2, 0);
        cast.assign(size_t(shapes) + 2, 0);
    }
};

// One-ray mode; with threeDirections the majority of three passes. Result 1.
int ScanLine_Voxelize(const VoxelGrid& grid, int32_t* cells, const std::vector<ScanTriangle>& triangles,
                      const ShapeIdMap& map, bool threeDirections);
// Sub-cell mode with len >= 2: cells, cut-cell records and per-entity volumes
// (float[largestEntity + 2], zeroed by the caller). Result 1.
int ScanLine_VoxelizeSubcells(const VoxelGrid& grid, MeshParamInfo& cutCells, int32_t* cells, float* volumes,
                              const std::vector<ScanTriangle>& triangles, const ShapeIdMap& map, int len);
// The evaluation step of sub-cell mode over already rasterised sub-rays
// (index (x + nx y) len^2 + b len + a). Result 1.
int ScanLine_EvaluateSubcells(const VoxelGrid& grid, MeshParamInfo& cutCells, int32_t* cells, float* volumes,
                              std::vector<CScanLine>& subRays, const ShapeIdMap& map, int len);
