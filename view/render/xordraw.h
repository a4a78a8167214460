// Interactive outlines over a 3-D view drawn with the colour logic operation XOR, so that
// drawing the same outline twice removes it again: rubber bands, the legend's tracker, the
// section picker's lines and the graph's zoom window.
//
// They draw into the current draw buffer of the current context, which must hold the last
// finished frame between two mouse moves: a QOpenGLWidget's framebuffer kept between paints
// (partial update) or a pbuffer. The front buffer of a double-buffered window, which GL
// widgets do not have, is never used. glFlush ends each call.
//
// Points are window coordinates (origin top left, y down) of a view `width` x `height`
// pixels; they are drawn at (x, height - y), so y = 0 is the top row. The current colour is
// used as it is (white inverts the picture). Depth test and lighting are left off, the
// matrices and the logic operation as they were.
#pragma once

#include <cstdint>

namespace tn::view {

struct XorPoint {
    int32_t x = 0, y = 0;
};

// Two points.
struct XorSegment {
    XorPoint a, b;
};

// A rectangle in window coordinates, left <= right and top <= bottom after normalising.
struct XorRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    XorRect Normalized() const;
    bool operator==(const XorRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// `segments` holds `count` new segments followed by `count` old ones (those drawn last time);
// with eraseOld 1 the old ones are drawn first, removing them.
void XorLines(const XorSegment* segments, int count, int eraseOld, int width, int height);
void XorLine(const XorSegment* segments, int eraseOld, int width, int height);
// One rectangle outline.
void XorRectangle(const XorRect& rect, int width, int height);

} // namespace tn::view
