// Legacy VTK unstructured grids in ASCII ("# vtk DataFile Version ...", DATASET
// UNSTRUCTURED_GRID): the model format of the FEM module we ship. Read: POINTS, CELLS and
// CELL_TYPES (other sections are skipped); written back with the mapped values as POINT_DATA and
// CELL_DATA scalars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tn::view::fem {

struct VtkGrid {
    std::vector<float> points;       // x, y, z per point
    std::vector<int32_t> offsets;    // per cell, into `connectivity`; cells + 1 entries
    std::vector<int32_t> connectivity;
    std::vector<int32_t> cellTypes;  // VTK cell type codes (10 tetra, 12 hexahedron, ...)
    std::size_t PointCount() const { return points.size() / 3; }
    std::size_t CellCount() const { return cellTypes.size(); }
};

// False and `error` naming the fault for anything that is not such a file: another dataset,
// binary data, counts the file does not hold, a cell naming a point that does not exist, or a
// cell of more than `maxCellPoints` points.
bool ReadVtkGrid(const std::string& text, VtkGrid& out, std::string* error, int maxCellPoints = 12);
bool ReadVtkGridFile(const std::string& path, VtkGrid& out, std::string* error, int maxCellPoints = 12);

// The grid with a point and a cell scalar named `name` (either may be null), through a
// temporary file renamed over `path`. False and `error` when it cannot be written.
bool WriteVtkGridFile(const std::string& path, const VtkGrid& grid, const std::string& name,
                      const float* pointValues, const float* cellValues, std::string* error);

} // namespace tn::view::fem
