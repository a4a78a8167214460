// Isolated volumes: the separate connected bodies of cells that pass a threshold on a
// per-cell value, numbered and measured. The document lists them in the output pane and
// draws a selected one alone; the shrinkage-volume result is made of them.
//
// A cell is a candidate when its record's `eligible` is 1, its value passes the threshold
// (direction 0: value > threshold; 1: value <= threshold; otherwise none; NaN never) and,
// with the mask flag set, its mask is non-zero. Candidates sharing a face, an edge or a
// corner (26 neighbours) belong to one body. Bodies are numbered 0, 1, ... in the scan order
// i, j, k of their first cell; every other cell keeps label -1.
#pragma once

#include "view/document/postdoccore.h"

class CMesh;
class aux_mesh_stream;

namespace tn::view {

// `cells` prepared by the caller (label -1, surface 0, visited 0, eligible set). `spare` is
// carried for the callers' symmetry and not read. Returns 1; `outCount` takes the number of
// bodies.
int LabelIsolatedVolumes(CellLinkArray cells, int& outCount, GridArray values, GridArray spare,
                         GridArray mask, int maskFlag, int nx, int ny, int nz, float threshold,
                         int direction);

// One record per body, record k for label k: cell count, volume (cell volumes from the mesh,
// times the cut-cell fraction of `weight` when given), smallest and largest value (from
// `secondary` when given, else `primary`), mean of the cell centres and the radius of the
// sphere of equal volume. Without a mesh the volumes and centres stay 0.
void MeasureIsolatedVolumes(std::vector<IsolatedVolume>& regions, GridArray primary, GridArray secondary,
                            CellLinkArray cells, int count, const CMesh* mesh, aux_mesh_stream* weight);

} // namespace tn::view
