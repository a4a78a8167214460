// Melt volume per flow-tracking ID: the solver's flow tracing gives every wet cell the ID of
// its dominant melt group; the table sums, per ID, the melt of the cast cells that reach the
// iso value. IDs are compared as floats (exact equality), ascending.
#pragma once

#include <map>
#include <string>
#include <vector>

struct AnalysisGrid;

// Per cell (flat grid order): fill fraction and ID; `fraction` the cut-cell volume fraction
// (null: every cell whole). A cell counts when its entity is of kind 1 (cast) and its fill is
// at least `iso`; it adds dx dy dz fill (x fraction) in mm^3. Cells are visited i outermost,
// then j, then k, summed in single precision as the table is shown.
std::map<float, float> FlowTrackingVolumes(const AnalysisGrid& grid, const float* fill, const float* id,
                                           const float* fraction, float iso);

// The list's rows: ascending ID, the ID truncated toward zero (0 gets no row), the volume.
struct FlowTrackingRow {
    int id;
    float volume;
};
std::vector<FlowTrackingRow> FlowTrackingRows(const std::map<float, float>& table);
