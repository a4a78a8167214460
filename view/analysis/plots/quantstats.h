// The quantitative analysis of a region: which cells a box of indices, a box of coordinates,
// a set of entities or closed STL shapes select, and the volume, average, extremes and
// standard deviation of the shown result over them, with their CSV and clipboard texts.
//
// Value arrays are per cell in flat grid order (AnalysisGrid::Flat); coordinates and sizes are
// mm, volumes mm^3.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct AnalysisGrid;

struct QuantCell {
    int32_t i, j, k;
    bool operator<(const QuantCell& o) const { return i != o.i ? i < o.i : j != o.j ? j < o.j : k < o.k; }
    bool operator==(const QuantCell& o) const { return i == o.i && j == o.j && k == o.k; }
};

struct QuantBox {
    uint32_t startIndex[3] = {0, 0, 0};
    uint32_t endIndex[3] = {0, 0, 0};
    float startCoord[3] = {0, 0, 0};
    float endCoord[3] = {0, 0, 0};
};

// Swaps start and end on every axis where start > end; true when anything was swapped.
bool OrderIndexBox(QuantBox& box);
bool OrderCoordBox(QuantBox& box);

// The index box: indices clamped to n - 1, coordinates set to the start cell's lower node
// and the end cell's far face; the box's cells appended, i outermost.
void SelectIndexBox(const AnalysisGrid& grid, QuantBox& box, std::vector<QuantCell>& cells);
// The coordinate box: each coordinate clamped into the grid; start = the cell holding
// start + eps, end = the cell holding end - eps (eps = 1e-5 of the axis' extent), so a
// coordinate on a face starts above and ends below it. False (no cells) when a lookup falls
// outside the grid on some axis.
bool SelectCoordBox(const AnalysisGrid& grid, QuantBox& box, std::vector<QuantCell>& cells);
// The cells of the listed entities (each entity once, in list order).
void SelectEntities(const AnalysisGrid& grid, const std::vector<int32_t>& entities,
                    std::vector<QuantCell>& cells);
// The cells inside closed STL shapes, voxelised at sub-division 3. `flags` receives one int
// per haloed cell ((nx + 2)(ny + 2)(nz + 2), ((i + 1)(ny + 2) + j + 1)(nz + 2) + k + 1), 1
// inside; files that do not open, or that the STL reader refuses, are left out. `warning`
// (when given) receives a line for each thing the reader found in a file (refused, turned,
// duplicates dropped, where reading stopped), named by the file's path, and for each file that
// does not open. False when the mesher failed (no cells).
bool SelectShapes(const AnalysisGrid& grid, const std::vector<std::string>& paths,
                  std::vector<int32_t>& flags, std::vector<QuantCell>& cells, std::string* warning = nullptr);

struct QuantOptions {
    int useMin = 0, useMax = 0, filledOnly = 0;
    float minValue = 0, maxValue = 0;
};

struct QuantStats {
    int count = 0;    // counted cells
    float volume = 0; // mm^3
    float average = 0, maximum = -3.4028235e38f, minimum = 3.4028235e38f, deviation = 0;
};

// Over sorted, unique cells: `value` the shown value, `fill` the drawn fill (filled-only),
// `fraction` the cut-cell volume fraction of cast cells (null: 1).
QuantStats ComputeQuantStats(const AnalysisGrid& grid, const std::vector<QuantCell>& cells,
                             const float* value, const float* fill, const float* fraction,
                             const QuantOptions& options);

// The result list's rows top to bottom ("Volume" first; the four others only when the volume
// is above 0), values "%g".
std::vector<std::array<std::string, 2>> QuantResultRows(const QuantStats& stats);
// "%-15s: %s\n" per row.
std::string QuantClipboardText(const std::vector<std::array<std::string, 2>>& rows);
// The export: header, empty line, then one line per cell whose value passes the thresholds
// (the filled-only option does not apply), the cell's unweighted volume.
std::string QuantCsvText(const AnalysisGrid& grid, const std::vector<QuantCell>& cells, const float* value,
                         const QuantOptions& options);
