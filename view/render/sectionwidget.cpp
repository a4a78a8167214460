// The section plane's widget: picking its parts, hovering, and dragging the plane along its
// normal or tilting it in free mode.
//
// The widget lives in the plane's local frame (the box centre, then matTransform): a square
// of half side e (half the box diagonal) in the local z = 0 plane, with its frame (vertical
// edges x = +-e, horizontal edges y = +-e) and a centre cross.
//
// Picking needs neither GL selection nor a front buffer: the parts' lines are carried into
// clip space with the caller's matrices and clipped against the pick region (10 x 10 pixels
// around the mouse, all depths), the face is met by the mouse pixel's ray. What survives of
// each part gives its nearest window depth, as a selection hit record would.
#include "view/document/section.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/glapi.h"

namespace tn::view {

namespace {

constexpr float kGrey[3] = {178 / 255.0f, 178 / 255.0f, 178 / 255.0f};
constexpr float kLit[3] = {247 / 255.0f, 240 / 255.0f, 90 / 255.0f};

// Column-major 4 x 4 products and inverse.
void Multiply(const double a[16], const double b[16], double out[16]) {
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[4 * k + row] * b[4 * c + k];
            r[4 * c + row] = s;
        }
    std::copy(r, r + 16, out);
}

bool Invert(const double m[16], double out[16]) {
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0 || !std::isfinite(det)) return false;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / det;
    return true;
}

// The plane's frame in model coordinates: translation to the box centre, then matTransform.
void PlaneFrame(const CSectionState& s, double out[16]) {
    double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    t[12] = (s.box.lower[0] + s.box.upper[0]) / 2.0f;
    t[13] = (s.box.lower[1] + s.box.upper[1]) / 2.0f;
    t[14] = (s.box.lower[2] + s.box.upper[2]) / 2.0f;
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = s.matTransform.m[i];
    Multiply(t, m, out);
}

// The modelview of the plane's local frame.
void LocalModelview(const CSectionState& s, const double modelview[16], double out[16]) {
    double frame[16];
    PlaneFrame(s, frame);
    Multiply(modelview, frame, out);
}

struct Segment {
    float a[2], b[2];
};

// The lines of a part in local coordinates.
int PartSegments(int part, float e, Segment out[2]) {
    switch (part) {
    case 2:
        out[0] = {{-e, 0}, {e, 0}};
        out[1] = {{0, -e}, {0, e}};
        return 2;
    case 3:
        out[0] = {{-e, -e}, {-e, e}};
        out[1] = {{e, -e}, {e, e}};
        return 2;
    case 4:
        out[0] = {{-e, -e}, {e, -e}};
        out[1] = {{-e, e}, {e, e}};
        return 2;
    default:
        return 0;
    }
}

void ClipPoint(const double m[16], double x, double y, double out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * x + m[4 + r] * y + m[12 + r];
}

// Clips the clip-space segment p-q against the pick box (normalised device x and y within
// [lo, hi], z within [-1, 1]); the smallest window depth of what is left, or -1 when nothing is.
double ClippedDepth(const double p[4], const double q[4], const double lo[2], const double hi[2]) {
    double t0 = 0.0, t1 = 1.0;
    auto plane = [&](double dp, double dq) {
        if (dp < 0 && dq < 0) return false;
        if (dp < 0)
            t0 = std::max(t0, dp / (dp - dq));
        else if (dq < 0)
            t1 = std::min(t1, dp / (dp - dq));
        return t0 <= t1;
    };
    for (int axis = 0; axis < 2; ++axis) {
        if (!plane(p[axis] - lo[axis] * p[3], q[axis] - lo[axis] * q[3])) return -1.0;
        if (!plane(hi[axis] * p[3] - p[axis], hi[axis] * q[3] - q[axis])) return -1.0;
    }
    if (!plane(p[2] + p[3], q[2] + q[3])) return -1.0;
    if (!plane(p[3] - p[2], q[3] - q[2])) return -1.0;
    double depth = 2.0;
    for (double t : {t0, t1}) {
        double c[4];
        for (int r = 0; r < 4; ++r)
            c[r] = p[r] + t * (q[r] - p[r]);
        if (c[3] <= 0) continue;
        depth = std::min(depth, (c[2] / c[3] + 1.0) * 0.5);
    }
    return depth > 1.0 ? -1.0 : std::clamp(depth, 0.0, 1.0);
}

void FrameAndCross(float e, const float* frame, const float* horizontal, const float* vertical) {
    glColor3fv(frame);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glVertex2f(-e, -e), glVertex2f(-e, e), glVertex2f(e, -e), glVertex2f(e, e);
    glVertex2f(-e, -e), glVertex2f(e, -e), glVertex2f(-e, e), glVertex2f(e, e);
    glEnd();
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    glColor3fv(horizontal);
    glVertex2f(-e, 0), glVertex2f(e, 0);
    glColor3fv(vertical);
    glVertex2f(0, -e), glVertex2f(0, e);
    glEnd();
}

} // namespace

int IntersectPlane(double x, double y, const double plane[4], double out[3], const double projection[16],
                   const double modelview[16], const int viewport[4]) {
    const double wy = double(viewport[3]) - y;
    double f[3], n[3];
    if (!gluUnProject(x, wy, 1.0, modelview, projection, viewport, &f[0], &f[1], &f[2]) ||
        !gluUnProject(x, wy, 0.0, modelview, projection, viewport, &n[0], &n[1], &n[2]))
        return 0;
    const double t = plane[0] * (n[0] - f[0]) + plane[1] * (n[1] - f[1]) + plane[2] * (n[2] - f[2]);
    if (std::fabs(t) < 1e-5) return 0;
    const double s = -(plane[0] * f[0] + plane[1] * f[1] + plane[2] * f[2] + plane[3]) / t;
    for (int r = 0; r < 3; ++r)
        out[r] = f[r] + s * (n[r] - f[r]);
    return 1;
}

float CVXSection::WidgetHalfSize() const {
    const float dx = m_state.box.upper[0] - m_state.box.lower[0];
    const float dy = m_state.box.upper[1] - m_state.box.lower[1];
    const float dz = m_state.box.upper[2] - m_state.box.lower[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0f;
}

void CVXSection::ComputeClipPlaneFromMatrix(double out[4]) {
    int flip = 0;
    if (m_state.freeSection)
        flip = m_state.flipClipFree;
    else if (m_state.clipDir >= 0 && m_state.clipDir <= 2)
        flip = m_state.clipDir == 0   ? m_state.flipClipX
               : m_state.clipDir == 1 ? m_state.flipClipY
                                      : m_state.flipClipZ;
    const double local[4] = {0.0, 0.0, flip == 1 ? -1.0 : 1.0, 0.0};
    // A plane transforms by the inverse of the frame (row vector times inverse), as GL does
    // with a clip plane loaded under a modelview.
    double frame[16], inverse[16];
    PlaneFrame(m_state, frame);
    if (!Invert(frame, inverse)) {
        std::copy(m_state.equation, m_state.equation + 4, out);
        return;
    }
    for (int c = 0; c < 4; ++c) {
        double s = 0;
        for (int r = 0; r < 4; ++r)
            s += local[r] * inverse[4 * c + r];
        out[c] = s;
    }
    bool moved = false;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(out[i] - double(m_state.equation[i])) >= 1e-5) moved = true;
    if (moved) m_bChanged = 1;
    for (int i = 0; i < 4; ++i)
        m_state.equation[i] = float(out[i]);
}

int CVXSection::Pick(int mode, int x, int y, int store, float out[3], const double projection[16],
                     const double modelview[16], const int viewport[4], int force) {
    if (!m_state.enable || !(m_state.show || force)) return 0;
    const double e = WidgetHalfSize();
    double local[16], clip[16];
    LocalModelview(m_state, modelview, local);
    Multiply(projection, local, clip);
    const double cx = x, cy = double(viewport[3]) - y;

    int picked = 0;
    if (mode == 1) {
        // The face: the pixel's ray meets the local plane inside the square, between the
        // near and far planes.
        const double plane[4] = {0, 0, 1, 0};
        double p[3];
        if (IntersectPlane(double(x), double(y), plane, p, projection, local, viewport) &&
            std::fabs(p[0]) <= e && std::fabs(p[1]) <= e) {
            double wx, wy, wz;
            if (gluProject(p[0], p[1], p[2], local, projection, viewport, &wx, &wy, &wz) && wz >= 0.0 &&
                wz <= 1.0)
                picked = 5;
        }
    } else {
        // The lines through the 10 x 10 pixel square, in the order they are drawn.
        const double half = 5.0;
        const double lo[2] = {2.0 * (cx - half - viewport[0]) / viewport[2] - 1.0,
                              2.0 * (cy - half - viewport[1]) / viewport[3] - 1.0};
        const double hi[2] = {2.0 * (cx + half - viewport[0]) / viewport[2] - 1.0,
                              2.0 * (cy + half - viewport[1]) / viewport[3] - 1.0};
        double best = 2.0;
        for (int part : {3, 4, 2}) {
            Segment segments[2];
            const int n = PartSegments(part, float(e), segments);
            double nearest = 2.0;
            for (int i = 0; i < n; ++i) {
                double p[4], q[4];
                ClipPoint(clip, segments[i].a[0], segments[i].a[1], p);
                ClipPoint(clip, segments[i].b[0], segments[i].b[1], q);
                const double d = ClippedDepth(p, q, lo, hi);
                if (d >= 0.0) nearest = std::min(nearest, d);
            }
            if (nearest < best) {
                best = nearest;
                picked = part;
            }
        }
    }

    if (picked) {
        double plane[4], point[3];
        ComputeClipPlaneFromMatrix(plane);
        if (IntersectPlane(double(x), double(y), plane, point, projection, modelview, viewport)) {
            if (store) {
                double wx, wy, wz;
                if (gluProject(point[0], point[1], point[2], modelview, projection, viewport, &wx, &wy, &wz))
                    m_state.posPrev = Float3(float(wx), float(wy), float(wz));
            }
            if (out)
                for (int r = 0; r < 3; ++r)
                    out[r] = float(point[r]);
        }
    }
    if (store) m_nDragPart = picked;
    return picked;
}

int CVXSection::OnMouseMove(int x, int y, const double projection[16], const double modelview[16],
                            const int viewport[4]) {
    if (m_nDragPart == 0) {
        const int hovered = Pick(0, x, y, 0, nullptr, projection, modelview, viewport, 0);
        if (hovered == m_nHoverPart) return 0;
        m_nHoverPart = hovered;
        return 1;
    }
    if (m_state.freeSection) {
        if (m_nDragPart == 2)
            DragTranslate(x, y, projection, modelview, viewport);
        else if (m_nDragPart == 3 || m_nDragPart == 4)
            DragRotate(x, y, projection, modelview, viewport);
    } else if (m_nDragPart >= 2 && m_nDragPart <= 4) {
        DragTranslate(x, y, projection, modelview, viewport);
    }
    return 0;
}

namespace {

// posPrev and the mouse at posPrev's depth, both in the plane's local frame.
bool DragPoints(const CSectionState& s, int x, int y, const double projection[16], const double modelview[16],
                const int viewport[4], double p0[3], double p1[3]) {
    double local[16];
    LocalModelview(s, modelview, local);
    return gluUnProject(s.posPrev.x, s.posPrev.y, s.posPrev.z, local, projection, viewport, &p0[0], &p0[1],
                        &p0[2]) &&
           gluUnProject(double(x), double(viewport[3]) - y, s.posPrev.z, local, projection, viewport, &p1[0],
                        &p1[1], &p1[2]);
}

void MultiplyRight(TMatrix& m, const double r[16]) {
    double a[16], out[16];
    for (int i = 0; i < 16; ++i)
        a[i] = m.m[i];
    Multiply(a, r, out);
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(out[i]);
}

} // namespace

void CVXSection::DragTranslate(int x, int y, const double projection[16], const double modelview[16],
                               const int viewport[4]) {
    double p0[3], p1[3];
    const bool ok = DragPoints(m_state, x, y, projection, modelview, viewport, p0, p1);
    m_state.posPrev.x = float(x);
    m_state.posPrev.y = float(viewport[3] - y);
    if (!ok) return;
    const double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, p1[2] - p0[2], 1};
    MultiplyRight(m_state.matTransform, t);
}

void CVXSection::DragRotate(int x, int y, const double projection[16], const double modelview[16],
                            const int viewport[4]) {
    double p0[3], p1[3];
    const bool ok = DragPoints(m_state, x, y, projection, modelview, viewport, p0, p1);
    if (ok && (m_nDragPart == 3 || m_nDragPart == 4)) {
        double axis[3] = {0, 0, 0};
        if (m_nDragPart == 3)
            axis[1] = p1[0] * p0[2] - p1[2] * p0[0];
        else
            axis[0] = p1[2] * p0[1] - p1[1] * p0[2];
        const double l0 = std::sqrt(p0[0] * p0[0] + p0[1] * p0[1] + p0[2] * p0[2]);
        const double l1 = std::sqrt(p1[0] * p1[0] + p1[1] * p1[1] + p1[2] * p1[2]);
        const double al = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        // A zero axis (the points in line with it) or a point at the centre turns nothing.
        if (al > 0.0 && l0 > 0.0 && l1 > 0.0) {
            const double c =
                std::clamp((p0[0] * p1[0] + p0[1] * p1[1] + p0[2] * p1[2]) / (l0 * l1), -1.0, 1.0);
            const double angle = std::acos(c);
            const double u[3] = {axis[0] / al, axis[1] / al, axis[2] / al};
            const double cs = std::cos(angle), sn = std::sin(angle), k = 1.0 - cs;
            // The rotation of glRotate, column-major.
            const double r[16] = {u[0] * u[0] * k + cs,
                                  u[1] * u[0] * k + u[2] * sn,
                                  u[0] * u[2] * k - u[1] * sn,
                                  0,
                                  u[0] * u[1] * k - u[2] * sn,
                                  u[1] * u[1] * k + cs,
                                  u[1] * u[2] * k + u[0] * sn,
                                  0,
                                  u[0] * u[2] * k + u[1] * sn,
                                  u[1] * u[2] * k - u[0] * sn,
                                  u[2] * u[2] * k + cs,
                                  0,
                                  0,
                                  0,
                                  0,
                                  1};
            MultiplyRight(m_state.matTransform, r);
        }
    }
    m_state.posPrev.x = float(x);
    m_state.posPrev.y = float(viewport[3] - y);
}

void CVXSection::DrawHover(const double projection[16], const double modelview[16]) const {
    if (!m_state.show || !m_state.enable) return;
    const float e = WidgetHalfSize();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(modelview);
    glPushAttrib(GL_POLYGON_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    ApplyPlaneTransform();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
    glDisable(GL_CLIP_PLANE2);
    const float* frame = m_nHoverPart != 0 ? kLit : kGrey;
    const float* horizontal = frame;
    const float* vertical = frame;
    if (m_state.freeSection) {
        if (m_nHoverPart == 2) {
            horizontal = vertical = kLit;
        } else {
            horizontal = m_nHoverPart == 4 ? kLit : kGrey;
            vertical = m_nHoverPart == 3 ? kLit : kGrey;
        }
    }
    FrameAndCross(e, frame, horizontal, vertical);
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glFlush();
}

} // namespace tn::view
