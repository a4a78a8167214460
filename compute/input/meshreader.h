// The solver's mesh readers: the orthogonal grid, the cell entities and the entity tables of
// the project's mesh file, the cut-cell side file, and the head of the result project.
//
// | form                  | read by             | cells                               |
// |-----------------------|---------------------|-------------------------------------|
// | binary (.mshx, .msh)  | ReadBinaryMeshFile  | bytes k fastest, then "_ADVMSH_"    |
// |                       |                     | int32s over every interior node     |
// | text (older .msh)     | ReadTextMeshFile    | "%d" values, i fastest              |
// | side file (.mif6x/6)  | ReadBinaryMeshFile  | 7 float32 per interior cell         |
//
// Example of the binary form: "010003", int32 geometry type, count, unit, IBAR, JBAR, KBAR,
// float32 widths (mm), the byte cells, int32 entity and material count, 528-byte entity
// records, int32 flag (+4 bytes when 1), float32 origin, "_ADVMSH_" and int32 cells.
//
// Sizes and entity numbers come from outside: every size is bounded by the bytes that
// remain, IMAX is at most 32767 (lists of int16 hold grid indices), NGRID fits an int, and
// every entity number indexes its table inside its bounds. A file that ends early or holds a
// number outside its table is refused with a message naming the file and the item. A side
// file whose header, version or cell counts do not match the mesh is not used (a warning in
// the run log; the mesh then has no cut cells, as when the side file is missing).
#pragma once

#include "compute/input/inputstate.h"
#include "compute/output/projectfile.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tn::compute {

class InfoLog;
struct SolverInputArgs;

// The grid of a run in CGS units (cm). Per-axis arrays hold n + 1 entries (index 0..n with
// n = IMAX, JMAX or KMAX); element 0 of x is -dx[1]. dfp/dfm are filled for 2..IM1.
struct SolverGrid {
    int32_t IBAR = 0, JBAR = 0, KBAR = 0;
    int32_t IMAX = 0, JMAX = 0, KMAX = 0, IM1 = 0, JM1 = 0, KM1 = 0;
    int32_t IJ = 0, NGRID = 0;
    std::vector<float> x, y, z, dx, dy, dz, rdx, rdy, rdz, xc, yc, zc;
    std::vector<float> dfpx, dfmx, dfpy, dfmy, dfpz, dfmz;
    float MinDx = 1e10f, MinDy = 1e10f, MinDz = 1e10f;
    float MaxDx = 1e-10f, MaxDy = 1e-10f, MaxDz = 1e-10f;
    int32_t MaterialCount = 0;   // second value of the entity block, as read
    int32_t RealFlow = 0;        // set with the cut cells (the flow solver's Real Flow path)
    char MeshTag[7] = {};        // six digits; "010003" from a text mesh with an origin
    char ResultTitle[100] = {};  // first line of the result project
    // Per-node open area fractions of the face towards n + 1, n + IMAX, n + IJ; present
    // only with cut cells, until the flow cells take them over.
    std::vector<float> CutCellFaceFractionX, CutCellFaceFractionY, CutCellFaceFractionZ;

    int32_t ijk(int i, int j, int k) const { return i + IMAX * (j - 1) + IJ * (k - 1); }
};

// The grid of the current run (module-wide, like every field of the solver).
extern SolverGrid MeshGrid;

// What the readers take from the run besides the mesh.
struct MeshReadContext {
    ProjectPaths paths;        // base path (project title) and the side file's folder
    std::string versionText;   // "// Written by tncompute v%s"
    bool restarting = false;   // the run log part is written for new runs only
    std::string fileName;      // for messages
};

// Binary form from the bytes of the mesh file (the container already unpacked), then the
// side file beside the project. `resultProject` may be null. Returns false with `error` set
// (file and item) when the mesh is damaged; the run must not start then.
bool ReadBinaryMeshBytes(std::string_view bytes, const MeshReadContext& ctx, InputState& state,
                         std::FILE* resultProject, std::string* error);
// Text form from the bytes of the mesh file.
bool ReadTextMeshBytes(std::string_view bytes, const MeshReadContext& ctx, InputState& state,
                       std::FILE* resultProject, std::string* error);
// The cut cells of a side file's bytes over the grid and entity tables already read.
// Returns false (nothing changed, a warning in `log`) when the file does not fit the mesh.
bool ApplyCutCellSideFile(std::string_view bytes, InputState& state, InfoLog* log, const std::string& name);

// Open the mesh file by path (through the container) and read it in the given form.
bool ReadBinaryMeshFile(const std::string& meshPath, const MeshReadContext& ctx, InputState& state,
                        std::FILE* resultProject, std::string* error);
bool ReadTextMeshFile(const std::string& meshPath, const MeshReadContext& ctx, InputState& state,
                      std::FILE* resultProject, std::string* error);

// The readMesh step of the input driver for one run.
std::function<bool(InputState&, const std::string&, bool, std::FILE*, std::string*)>
MakeReadMeshHook(const SolverInputArgs& args, const std::string& versionText);

}  // namespace tn::compute
