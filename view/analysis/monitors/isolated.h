// Isolated volumes: the connected bodies (26-connected: faces, edges and corners) of the
// cells that pass a threshold test, numbered, then measured.
//
// A cell is a candidate when its link's `eligible` is 1, its value passes the test
// (direction 0: v > t; 1: v <= t; any other direction: never; NaN never) and, with the mask
// flag set, its mask cell is non-zero.
//
// The labelling cuts the grid into slabs along its longest axis (SplitGridSlab), one per
// worker, fills each slab on its own, then joins the pieces that touch across slab faces
// (union-find over the pieces). Bodies are numbered 0, 1, ... by the position of their first
// cell in the order cut axis, then the other two axes in x, y, z order; with a cut along x
// that is the plain i, j, k order. The numbering is the same for every worker count.
#pragma once

#include <cstdint>
#include <vector>

#include "view/analysis/grid.h"
#include "view/results/gridarrays.h"

struct IsolatedVolume {
    int32_t cellCount = 0;
    float volume = 0.0f; // mm^3 (weighted by the cell fraction when a weight is given)
    float minValue = 3.4028235e38f;
    float maxValue = -3.4028235e38f;
    float centroid[3] = {0.0f, 0.0f, 0.0f}; // mean of the cell centres
    float radius = 0.0f;                    // of the sphere of equal volume
    int32_t label = -1;
};

// cells: prepared by the caller (label -1, surface 0, visited 0, eligible set). values: floats;
// spare is carried and not read; mask: int cells, read only with maskFlag != 0. slabCount 0
// means one slab per OpenMP thread. On return every candidate holds its body's number, every
// other cell -1, and outCount the number of bodies. Returns 1.
int LabelIsolatedVolumes(CellLinkArray cells, int32_t& outCount, GridArray values, GridArray spare,
                         GridArray mask, int32_t maskFlag, int32_t nx, int32_t ny, int32_t nz,
                         float threshold, int32_t direction, int32_t slabCount = 0);

// One record per number 0 .. count - 1. Values come from secondary when given, else primary.
// weight: the volume fraction of each cell (flat i + nx * (j + ny * k)), or null for full cells.
void MeasureIsolatedVolumes(std::vector<IsolatedVolume>& regions, GridArray primary, GridArray secondary,
                            CellLinkArray cells, int32_t count, const AnalysisGrid& grid,
                            const float* weight = nullptr);
