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

#include <cstddef>
#include <functional>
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

// A cell's share of its empty region's volume (cc) and surface, as the replay sums them.
// Each share is the float the formula gives; the sums hold the shares exactly as integer
// multiples of one power of two, so a region's total does not depend on the order its cells
// join or leave it (the replay adds and removes cells as the front moves), and the total is
// rounded to float once.
class CavityMeasure {
public:
    using Sum = __int128;
    explicit CavityMeasure(const AnalysisGrid& grid);
    static float VolumeShare(float dx, float dy, float dz) { return (dy * dx * dz) / 1000.0f; }
    // f: the faces of the cell that do not border its own region (0 .. 6).
    static float SurfaceShare(float dx, float dy, float dz, int f) {
        return (dy * dx * dz * f) / ((dy + dx) + dz / 3.0f) / 100.0f;
    }
    Sum Fixed(float share) const; // share >= 0
    float Round(Sum total) const;
    int Scale() const { return scale_; }

private:
    int scale_ = 0; // a unit of the sums is 2^scale_
};

// Total volume of the cast cells (mm^3), shown divided by 1000 next to the critical volume.
float TotalCastVolume(const AnalysisGrid& grid);

// Told now and then how far a replay has come (records done of total).
using FillFrontProgress = std::function<void(std::size_t done, std::size_t total)>;

// Replays the file and writes `outPath` (through a temporary name). criticalVolume in cc.
// 1 when written; 0 with a message in `error` when the file cannot be read or written.
int CalculateRetainedCavity(const AnalysisGrid& grid, const std::string& tvfPath, float criticalVolume,
                            const std::string& outPath, std::string* error = nullptr,
                            const FillFrontProgress& progress = {});
// fillingTime: the final filling-time field, flat i + nx * (j + ny * k); it must hold every
// cell of the grid.
int CalculateSurfaceFolding(const AnalysisGrid& grid, const std::string& tvfPath,
                            const std::vector<float>& fillingTime, float criticalTime,
                            const std::string& outPath, std::string* error = nullptr,
                            const FillFrontProgress& progress = {});
