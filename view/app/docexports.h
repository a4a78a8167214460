// The result document's export commands: values along a line (".xls" as an HTML table or
// ".dat" text), "Calculate Quantitative Defect" (appended to "defect_statistics.txt" beside the
// result project), "&Save Probabilistic Defect Parameter..." (".prd") and "Save current result
// as filter." (".frx"). The files are written by view/analysis/export/docexports.h; these
// commands ask for the names and report what could not be written.
#pragma once

class QWidget;

namespace tn::view {

class CTQPostDoc;

// Asks for the file (".xls" first when `excel`), then writes the line's cells. 1 when
// written, 0 for Cancel or a failure (reported).
int ExportLineData(CTQPostDoc& doc, int axis, float x, float y, float z, float length, int excel,
                   QWidget* parent = nullptr);
// The line between two picked points: the axis of the largest extent (ties to the earlier
// axis: x, then y), its extent, and the smaller coordinates of the two as the start.
void LineOfPicks(const float p[3], const float q[3], int& axis, float start[3], float& length);
// Appends the statistics of the shown cast entities; asks whether to open the file. 1 when
// written.
int WriteDefectStatistics(CTQPostDoc& doc, QWidget* parent = nullptr);
// The probabilistic defect field of final result 8 with the project's parameters. 1 when
// written.
int DumpProbabilisticDefect(CTQPostDoc& doc, QWidget* parent = nullptr);
// The shown cast cells' state and values as a saved filter result. 1 when written.
int SaveResultAsFilter(CTQPostDoc& doc, QWidget* parent = nullptr);

} // namespace tn::view
