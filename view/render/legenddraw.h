// The colour legend's drawing: its 1-D colour texture and the legend bar with its labels.
// The legend's data (range, stops, banding, formula, label texts and their places) is the
// document's (view/document/legend.h).
#pragma once

#include "view/document/legend.h"

#include <vector>

class CTexText;

namespace tn::view {

// Uploads the legend's colour table into the bound GL_TEXTURE_1D (nearest filtering, clamped).
void LoadColorTexture(const CLegend& legend);
// The legend bar and its labels in window pixels for a viewport of width x height; the 1-D
// colour texture must be bound (LoadColorTexture). Font 0 draws the bar alone. On return depth
// test and lighting are off and the matrix mode is the projection.
void DrawLegend(const CLegend& legend, int width, int height, CTexText* text, int font);
// The labels DrawLegend draws for a viewport `height` pixels high, placed (no text or font 0:
// none).
std::vector<LegendLabel> PlacedLegendLabels(const CLegend& legend, int height, CTexText* text, int font);
// How far right, in window pixels, the legend bar and its labels reach.
int LegendRightEdge(const CLegend& legend, int height, CTexText* text, int font);

} // namespace tn::view
