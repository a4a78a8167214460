// Where the glyph pixels of the texture fonts and the label fonts (texfont.h) come from: a
// face of one font that measures characters and draws them white into a 32-bit image. The
// code that draws text needs no font engine of its own; the GUI layer installs a maker of
// faces (InstallQtGlyphs of common/gl/qtglyphs.h, over Qt's font engine). Without one, or
// while the maker cannot make a face, no font can be made.
#pragma once

#include <cstdint>
#include <memory>

struct LogFont;

class CGlyphFace {
public:
    virtual ~CGlyphFace() = default;
    // Line height (ascent plus descent), ascent and descent of the font, in pixels.
    virtual int Height() const = 0;
    virtual int Ascent() const = 0;
    virtual int Descent() const = 0;
    // How far the pen moves after `c`.
    virtual int Advance(char16_t c) const = 0;
    // Draws `c` white, its cell's top left corner at (x, y), clipped to the box of w x h
    // pixels there, into `pixels`: an image of width x height 32-bit pixels (0xAARRGGBB,
    // rows top down) on a black ground.
    virtual void DrawInBox(char16_t c, uint32_t* pixels, int width, int height, int x, int y, int w,
                           int h) const = 0;
    // The same with the baseline at row `baseline` and the pen at column x, unclipped.
    virtual void DrawOnBaseline(char16_t c, uint32_t* pixels, int width, int height, int x,
                                int baseline) const = 0;
};

// Makes the face of a font; null when no glyph can be made now.
using GlyphFaceMaker = std::unique_ptr<CGlyphFace> (*)(const LogFont& font);

// The maker for the whole process; null removes it.
void SetGlyphFaceMaker(GlyphFaceMaker maker);
GlyphFaceMaker GetGlyphFaceMaker();
