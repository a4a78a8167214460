// One frame of the section view drawn with OpenGL into the current context: the cells of the
// current section in their entities' colours, the selection and the current cell, material
// edges or grid lines, the model's cut outlines, the cross-hair, the axis triad, the logo and
// the status line. Immediate mode; every frame draws the section completely, walking only the
// cells of the current section.
//
// Render flags: bit 0 faces, bit 1 material edges, bit 2 every grid line (it wins over bit 1),
// bit 5 the model's outlines. Colours are Windows colour values (red in the lowest byte).
// Locked entities show grey (192, 192, 192) faces; invisible ones leave their cells undrawn.
#pragma once

#include "grid/core/selection.h"

#include <cstdint>
#include <string>

class CAxis;
class CTexText;

namespace tn::grid {

class C2DStatus;
class CMEDocCore;
class CSectionCamera;

struct SectionScene {
    const CMEDocCore* doc = nullptr;
    const C2DStatus* section = nullptr;
    const CSectionCamera* camera = nullptr;
    const CellList* selection = nullptr;
    int renderFlags = 0x23;
    bool crossHair = true;
    bool text = true;
    uint32_t background = 0xFFFFFF;
    uint32_t lineColour = 0;
    uint32_t pickColour = 0x0000FF;
    // RGBA pixels, width x height, bottom row first; none when width < 1.
    const uint8_t* logo = nullptr;
    int logoWidth = -1, logoHeight = 0;
    CAxis* axis = nullptr;          // none: no triad
    CTexText* texText = nullptr;    // none: the bitmap lists from textListBase
    int fontId = 0;
    int textListBase = -1;          // < 0: no status line
    int textHeight = 14;
};

// Draws the frame; leaves the section's projection and model view loaded (the captured
// matrices are the camera's own, CSectionCamera::Matrices).
void DrawScene(const SectionScene& scene);

// The status line of the current cell: "<name> (<main type>-<sub type>)", the 1-based indices
// and counts "x =%3d (%3d), y =%3d (%3d), z =%3d (%3d)" and "(%g, %g, %g)", the node
// coordinates of the cell's lower corner, each followed by two blanks. Empty without a grid.
std::string BuildStatusText(const CMEDocCore& doc, const C2DStatus& section);

// Whether text over the background is black (a light background) or white.
bool DarkTextOn(uint32_t background);

} // namespace tn::grid
