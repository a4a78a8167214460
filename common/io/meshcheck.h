// What a run accepts of an orthogonal mesh's grid. The solver refuses a mesh file whose cell
// counts or widths fall outside these bounds; the mesh editor and the set-up program refuse to
// take on the same files, with the same reasons, so that nobody edits a mesh no run can use.
//
// | item        | accepted                                                         |
// |-------------|------------------------------------------------------------------|
// | cell counts | 1 to 32765 per axis (grid indices, with a layer each side, are   |
// |             | kept in int16 lists), and (nx + 2)(ny + 2)(nz + 2) below INT_MAX |
// | cell widths | finite, 1e-4 mm to 1e5 mm (a NaN, zero or negative width runs on |
// |             | as NaN frames or steps that never end)                           |
// | unit system | 0 MKS, 1 CGS, 2 BTU (the word of the file's header; any other    |
// |             | value is damage, and an edit would carry it on)                  |
#pragma once

#include <cstdint>
#include <string>

namespace tn {

constexpr int32_t kMeshMaxAxisCells = 32765;
constexpr float kMeshMinWidthMm = 1e-4f;
constexpr float kMeshMaxWidthMm = 1e5f;

// Why a run refuses these cell counts; empty when it takes them.
std::string MeshCountsFault(int32_t nx, int32_t ny, int32_t nz);
// Why a run refuses one of the `n` widths (mm) along `axis` ("x", "y" or "z"), naming the
// first refused cell (1-based) and its value; empty when every width is accepted.
std::string MeshWidthsFault(const float* widths, int32_t n, const char* axis);
// Why a run refuses the unit system word of the file's header; empty when it is 0, 1 or 2.
std::string MeshUnitFault(int32_t unit);

} // namespace tn
