// A rectangle tracker whose outline follows the mouse as XOR lines over the last frame of a
// GL view, so that drawing it twice removes it: the result view moves and resizes the legend
// rectangle with it.
//
// Points are client pixels (origin top left, y down). Handles sit outside the rectangle with
// the "resize outside" style, numbered as the tracker always numbered them: 0 top left, 1 top
// right, 2 bottom right, 3 bottom left, 4 top, 5 right, 6 bottom, 7 left, 8 the inside (moves
// the rectangle), -1 nothing.
//
// A track runs over three mouse events: Begin (press, true when it hit), Move (each drag
// step: the old outline erased, the new one drawn) and End (release: the last outline erased,
// the rectangle kept when it changed). Drawing goes through `overlay`, which calls its
// argument with the view's context current over the last finished frame.
#pragma once

#include "view/render/xordraw.h"

#include <functional>

namespace tn::view {

class CRBTracker {
public:
    enum : unsigned {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    using Overlay = std::function<void(const std::function<void(int width, int height)>& draw)>;

    CRBTracker() = default;
    CRBTracker(const XorRect& rect, unsigned style) : m_rect(rect), m_nStyle(style) {}

    // The handle or part under a point, -1 for none.
    int HitTest(int x, int y) const;
    // The rectangle of handle `handle` (0 to 7).
    XorRect HandleRect(int handle) const;
    // Bit i set when handle i is shown (all eight for a rectangle of a usable size).
    unsigned HandleMask() const;

    // The outline of `rect` as XOR lines into the current target of a view `width` x
    // `height`: the previous outline is erased when it differs; with `finalErase` the last
    // outline is drawn once more (removing it).
    void DrawTrackerRect(const XorRect& rect, int finalErase, int width, int height);

    bool Begin(int x, int y, const Overlay& overlay);
    void Move(int x, int y);
    // True when the rectangle changed.
    bool End(int x, int y);
    bool IsTracking() const { return m_nHit >= 0; }

    XorRect m_rect;
    unsigned m_nStyle = hatchedBorder | resizeOutside;
    int m_nHandleSize = 7;
    // The outline drawn last and its inflation (0 when nothing is drawn).
    XorRect m_rectLast;
    int m_sizeLast = 0;
    bool m_bDrawn = false;

private:
    XorRect Tracked(int x, int y) const;
    int m_nHit = -1;
    int m_startX = 0, m_startY = 0;
    XorRect m_startRect;
    Overlay m_overlay;
};

// The tracker's handles as XOR rectangle outlines (nothing unless it resizes).
void DrawTrackerHandles(const CRBTracker& tracker, int width, int height);

} // namespace tn::view
