#include "common/gl/zoomrect.h"

#include <algorithm>

#include "common/gl/xorpass.h"
#include "platform/gl/glapi.h"

void CRBZoomRect::Reset() {
    *this = CRBZoomRect();
}

void CRBZoomRect::Set(RBPoint p1, RBPoint p2, int32_t w, int32_t h, float aspect) {
    width = w;
    height = h;
    previousZoomRect = zoomRect;
    rect.top = std::min(p1.y, p2.y);
    rect.bottom = std::max(p1.y, p2.y);
    rect.left = std::min(p1.x, p2.x);
    rect.right = std::max(p1.x, p2.x);
    zoomRect = rect;
    const int32_t rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    const int32_t cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    if (float(rh) > float(rw) * aspect) {
        // Float arithmetic truncated towards zero, as the view expects.
        zoomRect.left = int32_t(float(cx) - float(rh) / aspect * 0.5f);
        zoomRect.right = int32_t(float(cx) + float(rh) / aspect * 0.5f);
    } else {
        zoomRect.top = int32_t(float(cy) - float(rw) * aspect * 0.5f);
        zoomRect.bottom = int32_t(float(cy) + float(rw) * aspect * 0.5f);
    }
}

void CRBZoomRect::begin() {
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT |
                 GL_TRANSFORM_BIT);
    glColor3ub(255, 255, 255);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    BeginXorPass(width, height);
}

void CRBZoomRect::end() {
    EndXorPass();
    glPopAttrib(); // logic op, polygon mode, colour, enables and matrix mode as they were
}

void CRBZoomRect::drawPair(RBPoint anchor, RBPoint point, const RBBox& box) {
    glRecti(box.left, height - box.top, box.right, height - box.bottom);
    glPushAttrib(GL_LINE_BIT);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(3, 0xAAAA);
    glRecti(anchor.x, height - anchor.y, point.x, height - point.y);
    glPopAttrib();
    drawn = 1;
}

void CRBZoomRect::Draw(RBPoint anchor, RBPoint previous, RBPoint current) {
    begin();
    if (drawn == 1) drawPair(anchor, previous, previousZoomRect);
    drawPair(anchor, current, zoomRect);
    end();
}

void CRBZoomRect::DrawOverlay(RBPoint anchor, RBPoint current) {
    begin();
    drawPair(anchor, current, zoomRect);
    end();
}
