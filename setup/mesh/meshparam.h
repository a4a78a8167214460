// MeshParamInfo: the cut-cell data of a mesh voxelised with sub-cells, and its side file.
//
// Per cell a state (0 empty, 1 cut, 2 full, index x + nx(y + ny z)) and, for cut cells only,
// a record of seven floats: the open fractions of the faces -X, -Y, -Z, +X, +Y, +Z and the
// volume fraction. A record is classified by its volume fraction f, the full test first:
// f > 511/512 full, f < 1/512 empty, anything else cut.
//
// Records are handed out in file order (x outermost, then y, z innermost): a reader sets the
// read position to 0 and visits every cell in that order; the n-th cut cell gets the n-th
// record.
//
// Side file (.mif6x through the compressed container, .mif6 plain; no lock):
// | offset         | size        | content                                                   |
// | 0              | 256         | "MESH_PARAM_INFO", NUL, zero bytes                        |
// | 256            | 8           | "0001000", NUL                                            |
// | 264            | 12          | int32 nx, ny, nz                                          |
// | 276            | 28 nx ny nz | per cell (x outer, z inner) 7 zeros / 7 ones / the record |
// | 276 + 28 N     | 4           | int32 sub-division count                                  |
// The reader checks the text, the version, the total length and that the counts are the
// receiving mesh's, so a stale or damaged file is never applied to another mesh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ZIF_FILE;

struct CutCellRecord {
    float v[7] = {0, 0, 0, 0, 0, 0, 0};
};
static_assert(sizeof(CutCellRecord) == 28);

constexpr float kCutCellEmptyBelow = 0.001953125f; // 1/512
constexpr float kCutCellFullAbove = 0.998046875f;  // 511/512
constexpr std::size_t kMeshParamHeaderSize = 276;

class MeshParamInfo {
public:
    virtual ~MeshParamInfo();

    // New counts, a zeroed state array, no records, read position 0.
    void reset(int32_t nx, int32_t ny, int32_t nz);
    bool hasStates() const { return !states.empty(); }
    // 0 empty, 1 cut, 2 full (the full test first).
    static int classify(float volumeFraction);
    // Classifies the nz records of column (x, y) and keeps the cut ones; returns how many.
    int addColumn(const CutCellRecord* column, int32_t x, int32_t y, int32_t nz);
    // Seven values of cell (x, y, z): all 1 without states, zeros for an empty cell, ones for a
    // full cell, the record at the read position for a cut cell (the position advances).
    void getCell(int32_t x, int32_t y, int32_t z, float out[7]);
    // Writes the side file (temporary name, then renamed). false when it cannot be created or
    // written; the old file then stays.
    bool save(const std::filesystem::path& file, int32_t subdivision, bool compressed);
    // Reads a side file from an open stream and closes it. Returns false, logs why and keeps
    // the object unchanged when the header, the counts (must equal expectNx/Ny/Nz) or the
    // length do not match. *subdivision receives the trailing count on success.
    bool load(int32_t* subdivision, ZIF_FILE* f, int32_t expectNx, int32_t expectNy, int32_t expectNz);

    std::string path;
    int32_t nx = 0, ny = 0, nz = 0;
    std::vector<uint8_t> states;
    std::vector<CutCellRecord> records;
    int32_t readPosition = 0;
};

// The side file beside a project file: its extension replaced by "mif6x" (format 1) or "mif6".
std::filesystem::path GetMeshParamFileName(const std::filesystem::path& project, int format);
// Removes that file; true when one was removed.
bool DeleteMeshParamFile(const std::filesystem::path& project, int format);
