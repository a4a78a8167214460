// Files the result document writes from the shown result: values along a grid line (an
// HTML table a spreadsheet opens, or plain text), the appended defect statistics report, the
// probabilistic defect parameter dump (".prd") and the cell state of "Save current result as
// filter." (the program saves it as a ".frx" record, view/app/docexports.cpp).
//
// Every writer formats its numbers in the C locale and writes through a temporary name
// renamed over the target only when the whole file is written, so a failure leaves the old
// file as it was (the statistics file keeps every earlier block).
//
// Line data, one row per cell from the start cell up the chosen axis, the other two indices
// fixed:
//   HTML  "<html><head><title>tnview Line Data</title></head>\n<body>\n<table border=1>\n",
//         per row "<tr>\n" + four "<td><font size=2>%e</font></td>\n" + "</tr>\n",
//         then "</table>\n</body>\n</html>" (no final newline)
//   text  "%e  %e  %e %e\n" per row
// The four values are the cell centres x, y, z and the field value.
//
// Probabilistic defect dump (little-endian, no padding): int32 defect parameter, float32
// potential, int32 proportion mode, float32 critical volume fraction, nx ny nz float32
// values (i outermost, k fastest), float32 volume shrinkage, float32 feeding ratio, float32
// partial squeezing ratio.
#pragma once

#include "view/results/gridarrays.h"
#include "view/results/postrecords.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>
#include "view/results/resultsfwd.h"

class CMesh;

namespace tn::view {

// ---- line data ----------------------------------------------------------------------------

// The cells of a line from (x, y, z) along `axis` over `length`: the start indices (each
// outside the mesh taken as 0) and the last index on the axis. The far end's cell when it
// lies above the first cell; a far end on or beyond the upper bound gives the last cell, one
// in the first cell or below the mesh the first; always within 0 .. n - 1. False without
// cells on an axis or for an axis other than 0, 1, 2.
bool LineDataCells(const CMesh& mesh, int axis, float x, float y, float z, float length, int start[3],
                   int& end);
// The whole file's text; an empty table when the start lies beyond the end.
std::string FormatLineData(const CMesh& mesh, GridArray data, int axis, float x, float y, float z,
                           float length, bool html);
// Whether a chosen file gets the HTML table: always after the spreadsheet command, else
// only for the extension "xls" (any case).
bool LineDataIsHtml(const std::string& path, int excel);
// 1 when written; 0 (error set) without data or cells, or when the file cannot be written.
int WriteLineData(const std::string& path, const CMesh& mesh, GridArray data, int axis, float x, float y,
                  float z, float length, bool html, std::string* error = nullptr);

// ---- defect statistics --------------------------------------------------------------------

struct DefectStatistics {
    double defect = 0.0; // mm^3: sum of cell volume x value over the cells above the critical value
    double cavity = 0.0; // mm^3: volume of the shown cast entities
    std::string names;   // the shown cast entities' names, each followed by "\n"
};
// Over the cells of entities 1 .. N that are cast and shown (visibility 1).
DefectStatistics ComputeDefectStatistics(const CMesh& mesh, const CEntitySet& entities,
                                         const std::vector<int32_t>& visible, float critical,
                                         GridArray values);
// The report text; with no cavity the ratio reads "n/a".
std::string FormatDefectStatistics(float critical, const DefectStatistics& statistics);
// Appends one block ("Created at <time>\n", "<project>\n\n", the text, 49 hyphens and "\n")
// to the file; the time as "%c" in the C locale. 1 when written, 0 (error set) otherwise.
int AppendDefectStatistics(const std::string& path, const std::string& projectName, const std::string& text,
                           std::time_t now, std::string* error = nullptr);
// "defect_statistics.txt" in the folder of the project file (its own folder for a bare name).
std::string DefectStatisticsPath(const std::string& projectFile);

// ---- probabilistic defect dump ------------------------------------------------------------

// 1 when written; 0 (error set) without values or when the file cannot be written.
int WriteProbabilisticDefectDump(const std::string& path, const ProbabilisticDefectParams& params,
                                 GridArray values, int nx, int ny, int nz, std::string* error = nullptr);

// ---- saved filter results -----------------------------------------------------------------

// "Save current result as filter.": the state of every cell of the shown cast entities with
// cells (inverse: 1 - f where f < 0.5; otherwise f where f >= 0.5; 0 elsewhere) into
// `state` (nx ny nz, zeroed here), and the range of the display values over the cells kept
// (3.4028235e38 and -3.4028235e38 when none).
void BuildFilterState(const CMesh& mesh, const CEntitySet& entities, const std::vector<int32_t>& visible,
                      GridArray fraction, GridArray displayValue, int inverse, GridArray state, int nx,
                      int ny, int nz, float& lower, float& upper);

} // namespace tn::view
