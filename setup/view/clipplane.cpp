#include "setup/view/clipplane.h"

#include "common/gl/navmath.h"
#include "common/math/vecmath.h"
#include "platform/gl/glapi.h"
#include "setup/view/selectbuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.1415927f;

// The construction matrix: local z along world x.
constexpr float kAxisMatrices[3][16] = {
    {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
};

// c = a * b, column-major.
void Mul(const double a[16], const double b[16], double c[16]) {
    double r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[4 * k + row] * b[4 * col + k];
            r[4 * col + row] = s;
        }
    std::memcpy(c, r, sizeof(r));
}

void Translation(double x, double y, double z, double out[16]) {
    for (int i = 0; i < 16; ++i)
        out[i] = i % 5 == 0 ? 1.0 : 0.0;
    out[12] = x;
    out[13] = y;
    out[14] = z;
}

void SetColour(bool lit) {
    if (lit)
        glColor3f(247 / 255.0f, 240 / 255.0f, 90 / 255.0f);
    else
        glColor3f(178 / 255.0f, 178 / 255.0f, 178 / 255.0f);
}

// The two in-plane axes of the current axis (x -> y, z; y -> x, z; z -> x, y).
void OtherAxes(int axis, int& u, int& v) {
    u = axis == 0 ? 1 : 0;
    v = axis == 2 ? 1 : 2;
}

} // namespace

CClipPlane::CClipPlane() {
    std::memcpy(matrix, kAxisMatrices[0], sizeof(matrix));
}

float CClipPlane::Set(const float mn[3], const float mx[3]) {
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        boxMin[i] = mn[i];
        boxMax[i] = mx[i];
        centre[i] = mn[i] + 0.5f * (mx[i] - mn[i]);
        largest = std::max(largest, mx[i] - mn[i]);
    }
    size = 1.4f * largest;
    return size;
}

void CClipPlane::GetAxisPlaneEquation(int axis, double eq[4]) const {
    eq[0] = eq[1] = eq[2] = eq[3] = 0.0;
    if (axis < 0 || axis > 2) return;
    eq[axis] = -signs[axis];
    eq[3] = double(signs[axis]) * Position(axis);
}

void CClipPlane::Apply() {
    if (mode == 1) {
        if (!active) return;
        const double eq[4] = {0, 0, flipped ? -1.0 : 1.0, 0};
        glPushMatrix();
        glTranslatef(centre[0], centre[1], centre[2]);
        glMultMatrixf(matrix);
        glClipPlane(GL_CLIP_PLANE0, eq);
        glPopMatrix();
        return;
    }
    for (int i = 0; i < 3; ++i) {
        double eq[4];
        GetAxisPlaneEquation(i, eq);
        glClipPlane(GLenum(GL_CLIP_PLANE0 + i), eq);
        if (i == currentAxis) std::memcpy(currentEquation, eq, sizeof(eq));
    }
}

int CClipPlane::GetFreePlaneEquation(double eq[4]) const {
    if (!active) return 1;
    // A plane p of the local frame L is p * L^-1 in model coordinates, as GL transforms it.
    double f[16], t[16], l[16];
    for (int i = 0; i < 16; ++i)
        f[i] = matrix[i];
    Translation(centre[0], centre[1], centre[2], t);
    Mul(t, f, l);
    float lf[16], inv[16];
    for (int i = 0; i < 16; ++i)
        lf[i] = float(l[i]);
    tn::gl::InvertMatrix(lf, inv);
    const double p[4] = {0, 0, flipped ? -1.0 : 1.0, 0};
    for (int c = 0; c < 4; ++c) {
        double s = 0;
        for (int k = 0; k < 4; ++k)
            s += p[k] * inv[4 * c + k];
        eq[c] = s;
    }
    return 1;
}

void CClipPlane::DrawHandle(bool skip, bool highlight, bool noFill) const {
    if (!handleShown || !active) return;
    const float h = size / 2;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (mode == 1) {
        glPushMatrix();
        glTranslatef(centre[0], centre[1], centre[2]);
        glMultMatrixf(matrix);
        if (!noFill) {
            glColor4f(178 / 255.0f, 178 / 255.0f, 178 / 255.0f, 0.2f);
            glBegin(GL_QUADS);
            glVertex3f(-h, -h, 0);
            glVertex3f(h, -h, 0);
            glVertex3f(h, h, 0);
            glVertex3f(-h, h, 0);
            glEnd();
        }
        glLineWidth(2);
        SetColour(pickedPart != 0);
        glBegin(GL_LINE_LOOP);
        glVertex3f(-h, -h, 0);
        glVertex3f(h, -h, 0);
        glVertex3f(h, h, 0);
        glVertex3f(-h, h, 0);
        glEnd();
        glLineWidth(1);
        glBegin(GL_LINES);
        SetColour(pickedPart == 2 || pickedPart == 4);
        glVertex3f(-h, 0, 0);
        glVertex3f(h, 0, 0);
        SetColour(pickedPart == 2 || pickedPart == 3);
        glVertex3f(0, -h, 0);
        glVertex3f(0, h, 0);
        glEnd();
        glPopMatrix();
    } else if (!skip) {
        int u, v;
        OtherAxes(currentAxis, u, v);
        float c[4][3];
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            c[i][currentAxis] = Position(currentAxis);
            c[i][u] = centre[u] + su[i] * h;
            c[i][v] = centre[v] + sv[i] * h;
        }
        if (!noFill) {
            glColor4f(178 / 255.0f, 178 / 255.0f, 178 / 255.0f, 0.2f);
            glBegin(GL_QUADS);
            for (auto& p : c)
                glVertex3fv(p);
            glEnd();
        }
        glLineWidth(2);
        SetColour(highlight);
        glBegin(GL_LINE_LOOP);
        for (auto& p : c)
            glVertex3fv(p);
        glEnd();
        glLineWidth(1);
        glBegin(GL_LINES);
        AxisCrosshair();
        glEnd();
    }
    glPopAttrib();
}

void CClipPlane::AxisCrosshair() const {
    const float h = size / 2;
    int u, v;
    OtherAxes(currentAxis, u, v);
    for (int k = 0; k < 2; ++k) {
        float a[3], b[3];
        a[currentAxis] = b[currentAxis] = Position(currentAxis);
        a[u] = k ? centre[u] : centre[u] - h;
        b[u] = k ? centre[u] : centre[u] + h;
        a[v] = k ? centre[v] - h : centre[v];
        b[v] = k ? centre[v] + h : centre[v];
        glVertex3fv(a);
        glVertex3fv(b);
    }
}

void CClipPlane::DrawPickNames() const {
    const float h = size / 2;
    if (mode == 1) {
        glPushMatrix();
        glTranslatef(centre[0], centre[1], centre[2]);
        glMultMatrixf(matrix);
        glLoadName(3);
        glBegin(GL_LINES);
        glVertex3f(-h, -h, 0);
        glVertex3f(-h, h, 0);
        glVertex3f(h, -h, 0);
        glVertex3f(h, h, 0);
        glEnd();
        glLoadName(4);
        glBegin(GL_LINES);
        glVertex3f(-h, -h, 0);
        glVertex3f(h, -h, 0);
        glVertex3f(-h, h, 0);
        glVertex3f(h, h, 0);
        glEnd();
        glLoadName(2);
        glBegin(GL_LINES);
        glVertex3f(-h, 0, 0);
        glVertex3f(h, 0, 0);
        glVertex3f(0, -h, 0);
        glVertex3f(0, h, 0);
        glEnd();
        glPopMatrix();
        return;
    }
    int u, v;
    OtherAxes(currentAxis, u, v);
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    glLoadName(1);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 4; ++i) {
        float p[3];
        p[currentAxis] = Position(currentAxis);
        p[u] = centre[u] + su[i] * h;
        p[v] = centre[v] + sv[i] * h;
        glVertex3fv(p);
    }
    glEnd();
    glLoadName(currentAxis == 2 ? 1 : 2);
    glBegin(GL_LINES);
    AxisCrosshair();
    glEnd();
}

int CClipPlane::Pick(const double projection[16], const double modelView[16], const int viewport[4], int x,
                     int y) {
    if (!handleShown || !active) return 0;
    tn::setup::SelectBuffer buffer;
    glSelectBuffer(GLsizei(buffer.words.size()), buffer.words.data());
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint vp[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    gluPickMatrix(x, viewport[3] - y, 10, 10, vp);
    glMultMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(modelView);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    DrawPickNames();
    const int hits = glRenderMode(GL_RENDER);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const tn::setup::SelectHit hit = tn::setup::SelectWinner(buffer, hits);
    if (!hit.found) {
        pickedPart = 0;
        return hits;
    }
    pickedPart = int32_t(hit.firstName);
    lastPointer[0] = float(x);
    lastPointer[1] = float(viewport[3] - y);
    lastPointer[2] = float(hit.minDepth / 4294967295.0);
    return hits;
}

bool CClipPlane::ToLocal(const double projection[16], const double modelView[16], const int viewport[4],
                         double wx, double wy, double depth, double out[3]) const {
    double f[16], t[16], l[16], mv[16];
    for (int i = 0; i < 16; ++i)
        f[i] = matrix[i];
    Translation(centre[0], centre[1], centre[2], t);
    Mul(t, f, l);
    Mul(modelView, l, mv);
    GLint vp[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    return gluUnProject(wx, wy, depth, mv, projection, vp, &out[0], &out[1], &out[2]) == GL_TRUE;
}

void CClipPlane::MoveByDrag(const double projection[16], const double modelView[16], const int viewport[4],
                            int x, int y) {
    if (mode == 1) {
        double p[3], q[3];
        const double wy = viewport[3] - y;
        if (ToLocal(projection, modelView, viewport, lastPointer[0], lastPointer[1], lastPointer[2], p) &&
            ToLocal(projection, modelView, viewport, x, wy, lastPointer[2], q)) {
            TMatrix m;
            m.SetArray(matrix);
            TMatrix shift;
            shift.m[14] = float(q[2] - p[2]);
            TMatrix r = MatMultiply(shift, m); // matrix x translation
            r.GetArray(matrix);
        }
        lastPointer[0] = float(x);
        lastPointer[1] = float(wy);
    } else {
        const int a = currentAxis;
        GLint vp[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
        double p0[3] = {centre[0], centre[1], centre[2]}, p1[3] = {centre[0], centre[1], centre[2]};
        p0[a] = boxMin[a];
        p1[a] = boxMax[a];
        double w0[3], w1[3];
        gluProject(p0[0], p0[1], p0[2], modelView, projection, vp, &w0[0], &w0[1], &w0[2]);
        gluProject(p1[0], p1[1], p1[2], modelView, projection, vp, &w1[0], &w1[1], &w1[2]);
        const double ex = w1[0] - w0[0], ey = w1[1] - w0[1];
        const double dx = x - lastMouse[0], dy = lastMouse[1] - y; // y turned upwards
        const double len2 = ex * ex + ey * ey;
        const float extent = boxMax[a] - boxMin[a];
        if (len2 > 0.0) {
            const double t = offsets[a] + ((dx * ex + dy * ey) / len2) * extent;
            offsets[a] = float(std::clamp(t, 0.0, double(extent)));
        }
    }
    lastMouse[0] = x;
    lastMouse[1] = y;
}

void CClipPlane::RotateByDrag(const double projection[16], const double modelView[16], const int viewport[4],
                              int x, int y) {
    double p[3], q[3];
    const double wy = viewport[3] - y;
    if (mode == 1 &&
        ToLocal(projection, modelView, viewport, lastPointer[0], lastPointer[1], lastPointer[2], p) &&
        ToLocal(projection, modelView, viewport, x, wy, lastPointer[2], q)) {
        const double lp = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const double lq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        if (lp > 0 && lq > 0) {
            const double c = std::clamp((p[0] * q[0] + p[1] * q[1] + p[2] * q[2]) / (lp * lq), -1.0, 1.0);
            const float angle = float(std::acos(c)) * 180.0f / kPi;
            const double cx = p[1] * q[2] - p[2] * q[1], cy = p[2] * q[0] - p[0] * q[2];
            Float3 axis = pickedPart == 3 ? Float3(0, float(cy), 0) : Float3(float(cx), 0, 0);
            if (VecLength(axis) > 0.0f) {
                TMatrix m;
                m.SetArray(matrix);
                TMatrix r = MatMultiply(MakeRotationMatrix(angle, axis), m); // matrix x rotation
                r.GetArray(matrix);
            }
        }
        lastPointer[0] = float(x);
        lastPointer[1] = float(wy);
    }
    lastMouse[0] = x;
    lastMouse[1] = y;
}

void CClipPlane::Step(float distance) {
    const int a = currentAxis;
    offsets[a] = std::clamp(offsets[a] + distance, 0.0f, std::max(0.0f, boxMax[a] - boxMin[a]));
}

void CClipPlane::reset() {
    if (mode == 1) {
        lastPointer[0] = lastPointer[1] = lastPointer[2] = 0;
        flipped = false;
        pickedPart = 0;
        std::memcpy(matrix, kAxisMatrices[0], sizeof(matrix));
        return;
    }
    signs[0] = signs[1] = signs[2] = -1;
    handleShown = true;
    currentAxis = 0;
    offsets[0] = offsets[1] = offsets[2] = 0;
}

void CClipPlane::setMode(int newMode) {
    if (newMode == mode) return;
    if (newMode == 1) {
        const int a = currentAxis;
        setAxis(a);
        matrix[12 + a] = (boxMin[a] + offsets[a]) - (boxMin[a] + boxMax[a]) / 2;
    }
    mode = newMode;
}

void CClipPlane::setAxis(int axis) {
    if (axis < 0 || axis > 2) return;
    std::memcpy(matrix, kAxisMatrices[axis], sizeof(matrix));
}

bool CClipPlane::OnSectionCommand(int id, const float poolMin[3], const float poolMax[3]) {
    switch (id) {
    case 32863:
    case 32864:
    case 32865:
        currentAxis = id - 32863;
        if (mode == 1) setAxis(currentAxis);
        return true;
    case 32866:
        if (mode == 1)
            flipped = !flipped;
        else
            signs[currentAxis] = -signs[currentAxis];
        return true;
    case 32867:
        handleShown = !handleShown;
        return true;
    case 32868:
        gridShown = !gridShown;
        return true;
    case 32869:
        reset();
        return true;
    case 32870:
        setMode(mode == 1 ? 0 : 1);
        return true;
    case 32871:
        active = !active;
        if (active) Set(poolMin, poolMax);
        return true;
    default:
        return false;
    }
}
