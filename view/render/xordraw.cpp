#include "view/render/xordraw.h"

#include <algorithm>

#include "common/gl/xorpass.h"
#include "platform/gl/glapi.h"

namespace tn::view {

XorRect XorRect::Normalized() const {
    return XorRect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                   std::max(top, bottom)};
}

namespace {

// Line ends on pixel centres, so a one-pixel line covers exactly the pixels of its row or
// column and a second pass meets the same pixels.
float Px(int32_t x) {
    return float(x) + 0.5f;
}
float Py(int32_t y, int height) {
    return float(height - y) - 0.5f;
}

// The pass leaves no logic operation or line polygons behind.
void End() {
    EndXorPass();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_COLOR_LOGIC_OP);
}

void Segments(const XorSegment* s, int count, int height) {
    glBegin(GL_LINES);
    for (int n = 0; n < count; ++n) {
        glVertex2f(Px(s[n].a.x), Py(s[n].a.y, height));
        glVertex2f(Px(s[n].b.x), Py(s[n].b.y, height));
    }
    glEnd();
}

} // namespace

void XorLines(const XorSegment* segments, int count, int eraseOld, int width, int height) {
    if (!segments || count <= 0) return;
    BeginXorPass(width, height);
    if (eraseOld == 1) Segments(segments + count, count, height);
    Segments(segments, count, height);
    End();
}

void XorLine(const XorSegment* segments, int eraseOld, int width, int height) {
    XorLines(segments, 1, eraseOld, width, height);
}

void XorRectangle(const XorRect& rect, int width, int height) {
    BeginXorPass(width, height);
    const XorRect r = rect.Normalized();
    // The outline of one quad: every pixel of it is met once, corners included.
    glBegin(GL_QUADS);
    glVertex2f(Px(r.left), Py(r.top, height));
    glVertex2f(Px(r.left), Py(r.bottom, height));
    glVertex2f(Px(r.right), Py(r.bottom, height));
    glVertex2f(Px(r.right), Py(r.top, height));
    glEnd();
    End();
}

} // namespace tn::view
