#include "view/app/rbtracker.h"

#include <algorithm>

namespace tn::view {

XorRect CRBTracker::HandleRect(int handle) const {
    const XorRect r = m_rect.Normalized();
    const int s = m_nHandleSize;
    // Outside handles sit just past the edge, inside ones just within it.
    const bool outside = (m_nStyle & resizeOutside) != 0;
    const int cx = (r.left + r.right) / 2 - s / 2, cy = (r.top + r.bottom) / 2 - s / 2;
    const int left = outside ? r.left - s : r.left, right = outside ? r.right : r.right - s;
    const int top = outside ? r.top - s : r.top, bottom = outside ? r.bottom : r.bottom - s;
    int x = 0, y = 0;
    switch (handle) {
    case 0: x = left, y = top; break;
    case 1: x = right, y = top; break;
    case 2: x = right, y = bottom; break;
    case 3: x = left, y = bottom; break;
    case 4: x = cx, y = top; break;
    case 5: x = right, y = cy; break;
    case 6: x = cx, y = bottom; break;
    case 7: x = left, y = cy; break;
    default: return {};
    }
    return XorRect{x, y, x + s - 1, y + s - 1};
}

unsigned CRBTracker::HandleMask() const {
    const XorRect r = m_rect.Normalized();
    unsigned mask = 0x0F; // the corners always
    // The middle handles only where the side leaves room for them.
    const int room = m_nHandleSize * 4;
    if (r.right - r.left >= room) mask |= (1u << 4) | (1u << 6);
    if (r.bottom - r.top >= room) mask |= (1u << 5) | (1u << 7);
    return mask;
}

int CRBTracker::HitTest(int x, int y) const {
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const unsigned mask = HandleMask();
        for (int h = 0; h < 8; ++h) {
            if (!(mask & (1u << h))) continue;
            const XorRect r = HandleRect(h);
            if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return h;
        }
    }
    XorRect r = m_rect.Normalized();
    if (m_nStyle & hatchedBorder) {
        const int b = std::max(1, m_nHandleSize - 1);
        r = XorRect{r.left - b, r.top - b, r.right + b, r.bottom + b};
    }
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom ? 8 : -1;
}

namespace {

void Outline(const XorRect& r, XorSegment* s) {
    s[0] = {{r.left, r.top}, {r.right, r.top}};
    s[1] = {{r.right, r.top}, {r.right, r.bottom}};
    s[2] = {{r.right, r.bottom}, {r.left, r.bottom}};
    s[3] = {{r.left, r.bottom}, {r.left, r.top}};
}

XorRect Inflate(const XorRect& r, int by) {
    return XorRect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

} // namespace

void CRBTracker::DrawTrackerRect(const XorRect& rect, int finalErase, int width, int height) {
    const XorRect r = rect.Normalized();
    int size = 0;
    if (!finalErase) size = (m_nStyle & hatchedBorder) ? std::max(1, m_nHandleSize - 1) : 1;
    XorSegment segments[8];
    if (finalErase) {
        // The last outline once more: XOR takes it away.
        if (!m_bDrawn) return;
        Outline(Inflate(m_rectLast, m_sizeLast), segments);
        XorLines(segments, 4, 0, width, height);
        m_bDrawn = false;
        m_sizeLast = 0;
        return;
    }
    const XorRect drawn = Inflate(r, size);
    Outline(drawn, segments);
    const bool differs = !m_bDrawn || !(r == m_rectLast) || size != m_sizeLast;
    if (m_bDrawn && !differs) return; // already on screen as it is
    int erase = 0;
    if (m_bDrawn) {
        Outline(Inflate(m_rectLast, m_sizeLast), segments + 4);
        erase = 1;
    }
    XorLines(segments, 4, erase, width, height);
    m_rectLast = r;
    m_sizeLast = size;
    m_bDrawn = true;
}

XorRect CRBTracker::Tracked(int x, int y) const {
    const int dx = x - m_startX, dy = y - m_startY;
    XorRect r = m_startRect;
    switch (m_nHit) {
    case 8: r = XorRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; break;
    case 0: r.left += dx, r.top += dy; break;
    case 1: r.right += dx, r.top += dy; break;
    case 2: r.right += dx, r.bottom += dy; break;
    case 3: r.left += dx, r.bottom += dy; break;
    case 4: r.top += dy; break;
    case 5: r.right += dx; break;
    case 6: r.bottom += dy; break;
    case 7: r.left += dx; break;
    default: break;
    }
    // Inverting is allowed: dragging an edge across the other turns the rectangle round.
    return r.Normalized();
}

bool CRBTracker::Begin(int x, int y, const Overlay& overlay) {
    const int hit = HitTest(x, y);
    if (hit < 0) return false;
    m_nHit = hit;
    m_startX = x;
    m_startY = y;
    m_startRect = m_rect.Normalized();
    m_overlay = overlay;
    m_bDrawn = false;
    return true;
}

void CRBTracker::Move(int x, int y) {
    if (m_nHit < 0) return;
    const XorRect r = Tracked(x, y);
    if (m_overlay) m_overlay([&](int w, int h) { DrawTrackerRect(r, 0, w, h); });
}

bool CRBTracker::End(int x, int y) {
    if (m_nHit < 0) return false;
    const XorRect r = Tracked(x, y);
    if (m_overlay && m_bDrawn) m_overlay([&](int w, int h) { DrawTrackerRect(r, 1, w, h); });
    m_nHit = -1;
    m_overlay = {};
    const bool changed = !(r == m_startRect);
    if (changed) m_rect = r;
    return changed;
}

void DrawTrackerHandles(const CRBTracker& tracker, int width, int height) {
    if (!(tracker.m_nStyle & (CRBTracker::resizeInside | CRBTracker::resizeOutside))) return;
    const unsigned mask = tracker.HandleMask();
    for (int h = 0; h < 8; ++h)
        if (mask & (1u << h)) XorRectangle(tracker.HandleRect(h), width, height);
}

} // namespace tn::view
