// Retained cavities and surface folding, replayed from the fill-front file ".tvf" that the
// solver appends to whenever a cell's fluid fraction crosses one half.
//
// Fill-front file: binary (a 6-byte version text, then 36-byte records: float time, int32 i,
// j, k, int32 flag, 16 unused bytes) or text (records "time i j k flag"). Indices are the
// solver's, interior cells 2 .. n + 1; flag 1 the cell filled, 0 it emptied. Records outside
// the interior are skipped.
//
// Output (binary, little-endian, float per interior cell, x fastest):
//   ".rcm": the volume (cc) then the surface value of the last empty region above the
//           critical volume that each cell belonged to;
//   ".sfr": 1 for a cell where a filling step after the critical time joined metal that had
//           arrived separately, else 0.
#pragma once

#include <string>
#include <vector>

#include "view/analysis/grid.h"

// 0 cannot be opened, -1 empty, 1 text (no zero or high-bit byte in the first 255), 2 binary.
int DetectTextOrBinary(const std::string& path);

struct FillFrontRecord {
    float time;
    int i, j, k; // solver indices
    int flag;
};

// Every complete record of the file in file order (a cut-short last record is dropped).
// False when the file cannot be opened or is empty.
bool ReadFillFront(const std::string& path, std::vector<FillFrontRecord>& out, std::string* error = nullptr);

// The side file's path: the fill-front path without its last four characters, then `ext`.
std::string FillFrontSidePath(const std::string& tvfPath, const char* ext);

// Total volume of the cast cells (mm^3), shown divided by 1000 next to the critical volume.
float TotalCastVolume(const AnalysisGrid& grid);

// Replays the file and writes `outPath` (through a temporary name). criticalVolume in cc.
// 1 when written; 0 with a message in `error` when the file cannot be read or written.
int CalculateRetainedCavity(const AnalysisGrid& grid, const std::string& tvfPath, float criticalVolume,
                            const std::string& outPath, std::string* error = nullptr);
// fillingTime: the final filling-time field, flat i + nx * (j + ny * k); it must hold every
// cell of the grid.
int CalculateSurfaceFolding(const AnalysisGrid& grid, const std::string& tvfPath,
                            const std::vector<float>& fillingTime, float criticalTime,
                            const std::string& outPath, std::string* error = nullptr);
