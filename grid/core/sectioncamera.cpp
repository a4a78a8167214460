#include "grid/core/sectioncamera.h"

#include "grid/core/ortho.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tn::grid {

namespace {

// c = a * b, column-major 4 x 4.
void Multiply(const double a[16], const double b[16], double c[16]) {
    double r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = s;
        }
    std::memcpy(c, r, sizeof r);
}

void Identity(double m[16]) {
    std::memset(m, 0, 16 * sizeof(double));
    m[0] = m[5] = m[10] = m[15] = 1;
}

} // namespace

void CSectionCamera::Resize(int w, int h) {
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
    aspect = float(h) / float(width);
    UpdateFrustum();
}

void CSectionCamera::UpdateFrustum() {
    if (width > height) {
        halfHeight = halfSize;
        halfWidth = aspect > 0 ? halfSize / aspect : halfSize;
    } else {
        halfWidth = halfSize;
        halfHeight = halfSize * aspect;
    }
    left = centreH - halfWidth;
    right = centreH + halfWidth;
    bottom = centreV - halfHeight;
    top = centreV + halfHeight;
}

void CSectionCamera::FitToWindow(const COrtho* grid) {
    float length = 0;
    if (grid)
        length = std::sqrt(grid->extent[0] * grid->extent[0] + grid->extent[1] * grid->extent[1] +
                           grid->extent[2] * grid->extent[2]);
    halfSize = (length == 0 ? 1.0f : length) / 2;
    centreH = centreV = 0;
    UpdateFrustum();
}

void CSectionCamera::ZoomBy(int x) {
    if (x < 0)
        halfSize /= 1 + 0.05f * float(std::abs(x));
    else
        halfSize *= 1 + 0.05f * float(x);
    UpdateFrustum();
}

void CSectionCamera::Wheel(int delta) {
    halfSize *= 1 + float(delta) / 2000;
    UpdateFrustum();
}

std::array<float, 4> CSectionCamera::PanEntry(int d, int r) {
    static const float kTable[6][4][4] = {
        {{1, 0, 0, -1}, {0, -1, -1, 0}, {-1, 0, 0, 1}, {0, 1, 1, 0}},
        {{-1, 0, 0, -1}, {0, 1, -1, 0}, {1, 0, 0, 1}, {0, -1, 1, 0}},
        {{1, 0, 0, -1}, {0, -1, -1, 0}, {-1, 0, 0, 1}, {0, 1, 1, 0}},
        {{1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0}},
        {{-1, 0, 0, -1}, {0, 1, -1, 0}, {1, 0, 0, 1}, {0, -1, 1, 0}},
        {{1, 0, 0, -1}, {0, -1, -1, 0}, {-1, 0, 0, 1}, {0, 1, 1, 0}},
    };
    const float* e = kTable[d >= 0 && d < 6 ? d : 0][r & 3];
    return {e[0], e[1], e[2], e[3]};
}

void CSectionCamera::PanBy(float sx, float sy) {
    const std::array<float, 4> e = PanEntry(direction, rotation);
    centreH += e[0] * sx + e[1] * sy;
    centreV += e[2] * sx + e[3] * sy;
    UpdateFrustum();
}

void CSectionCamera::PanMouse(WindowPoint last, WindowPoint now) {
    PanBy(float(last.x - now.x) * halfWidth * 2 / float(width), float(last.y - now.y) * halfHeight * 2 / float(height));
}

void CSectionCamera::SavePreviousView() {
    savedCentreH = centreH;
    savedCentreV = centreV;
    savedHalfSize = halfSize;
    previousView = true;
}

bool CSectionCamera::RestorePreviousView() {
    if (!previousView) return false;
    centreH = savedCentreH;
    centreV = savedCentreV;
    halfSize = savedHalfSize;
    previousView = false;
    UpdateFrustum();
    return true;
}

bool CSectionCamera::ZoomWindow(WindowPoint a, WindowPoint b) {
    const int w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
    if (w <= 2 || h <= 2) return false;
    const float cx = (a.x + b.x) / 2.0f, cy = (a.y + b.y) / 2.0f;
    PanBy((cx - float(width) / 2) * halfWidth * 2 / float(width), (cy - float(height) / 2) * halfHeight * 2 / float(height));
    halfSize *= float(h) / float(height);
    UpdateFrustum();
    return true;
}

void CSectionCamera::Matrices(double projection[16], double modelView[16]) const {
    const double w = right - left, h = top - bottom;
    Identity(projection);
    projection[0] = w != 0 ? 2 / w : 1;
    projection[5] = h != 0 ? 2 / h : 1;
    projection[10] = -1; // glOrtho with near -1, far 1
    double m[16], r[16];
    Identity(m);
    // A quarter turn per step about z, exact.
    static const double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    const int q = rotation & 3;
    Identity(r);
    r[0] = kCos[q], r[1] = kSin[q], r[4] = -kSin[q], r[5] = kCos[q];
    Multiply(m, r, m);
    if (direction == 1 || direction == 4) {
        Identity(r);
        r[0] = -1, r[10] = -1; // 180 degrees about y
        Multiply(m, r, m);
    } else if (direction == 3) {
        Identity(r);
        r[5] = -1, r[10] = -1; // 180 degrees about x
        Multiply(m, r, m);
    }
    Identity(r);
    r[12] = -(left + right) / 2.0, r[13] = -(bottom + top) / 2.0;
    Multiply(m, r, m);
    std::memcpy(modelView, m, sizeof m);
}

void CSectionCamera::Affine(double a[6]) const {
    double p[16], mv[16], pm[16];
    Matrices(p, mv);
    Multiply(p, mv, pm);
    // Normalised device x = pm[0] h + pm[4] v + pm[12]; window = (ndc + 1) / 2 * size.
    a[0] = pm[0] * width / 2, a[1] = pm[4] * width / 2, a[2] = (pm[12] + 1) * width / 2;
    a[3] = pm[1] * height / 2, a[4] = pm[5] * height / 2, a[5] = (pm[13] + 1) * height / 2;
}

CSectionCamera::WindowMap CSectionCamera::Map() const {
    WindowMap m;
    Affine(m.a);
    m.height = height;
    return m;
}

WindowPoint CSectionCamera::SectionToWindow(float h, float v) const {
    return Map()(h, v);
}

void CSectionCamera::WindowToSection(float x, float y, float& h, float& v) const {
    double a[6];
    Affine(a);
    const double wx = x - a[2], wy = (height - y) - a[5];
    const double det = a[0] * a[4] - a[1] * a[3];
    if (det == 0) {
        h = v = 0;
        return;
    }
    h = float((a[4] * wx - a[1] * wy) / det);
    v = float((a[0] * wy - a[3] * wx) / det);
}

} // namespace tn::grid
