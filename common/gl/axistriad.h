// A small labelled axis triad, X, Y and Z, drawn at the current origin of the model-view
// matrix: the 3-D view draws one in a corner (or in the middle while rotating), entities
// draw one at their local frames. COrigin adds an origin of its own (kept by the project
// document) and draws the same way.
//
// Styles (L = arm length, 0.05 times the size given to Draw; arms built along +z):
//   0  a line from 0 to L
//   1  the line plus a cone head from 0.8 L to L (radii 0.05 L and 0.005 L)
//   2  a solid cone from 0.4 L to L of radius 0.003 (not scaled) and a light grey stem from
//      0 to 0.2 L of radius 0.0012
// Colour modes: 0 each arm its own colour, 1 all black, 2 all white.
//
// The letters come from bitmap-font display lists made by a label-font builder that the
// GUI layer installs (UseFontBitmaps of common/texfont.h); without one, or when it fails ten
// times, the arms are drawn without letters. Draw leaves the context's state as it found it,
// except that, as views expect, lighting is left disabled and the current colour is the
// centre colour.
#pragma once

#include <cstdint>

#include "common/gl/texfont.h"

// Builds `count` bitmap display lists of characters from `first` into lists from `listBase`.
using FontBitmapBuilder = bool (*)(const LogFont& font, int first, int count, unsigned listBase);

class CAxis {
public:
    CAxis() = default;
    // Releases the 96 label lists when they exist (needs their context current).
    virtual ~CAxis();
    CAxis(const CAxis&) = delete;
    CAxis& operator=(const CAxis&) = delete;

    // Draws the triad with arms of 0.05 * size; labelColor is a Windows colour value for
    // the letters (red in the lowest byte).
    virtual void Draw(float size, uint32_t labelColor);

    // 0, 1 or 2 (the view's "ID_AXIS_TYPE1" to "ID_AXIS_TYPE3").
    void SetStyle(int n) { style = n; }
    void SetColorMode(int n) { colorMode = n; }

    // The builder of the label font for all triads of the process; null removes it.
    static void SetLabelFontBuilder(FontBitmapBuilder builder);
    // Deletes the label lists (their context current) and forgets them: the next Draw builds
    // them again, in the context current then. A view calls it before its context goes.
    void ReleaseFont();

    float length = 0.05f;
    int32_t colorMode = 0;
    int32_t style = 1;
    uint32_t xColor = 0x0000FF;
    uint32_t yColor = 0x00FF00;
    uint32_t zColor = 0xFF0000;
    uint32_t centerColor = 0xC8C8C8;
    int32_t fontListBase = -1;

private:
    void BuildFont();
    void ArmColor(uint32_t own) const;
    void DrawArm(char16_t label, uint32_t labelColor) const;
};

class COrigin : public CAxis {};
