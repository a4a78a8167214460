// The view's side of the document's cross section: applying a saved section state, the cut
// following a dragged frame, and the section's OpenGL clip planes and plane drawing.
//
// Cell display clips with up to three axis planes, one per cut: plane a is
// (+1 on axis a, -cut) when the axis' side flag is set (keeps coordinates at or above the
// cut), else (-1, +cut). RealShape display clips with the one plane of the frame: the local
// plane z = 0 of matTransform placed at the box centre, keeping local z <= 0 (flip 1) or >= 0.
#include "view/document/section.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/glapi.h"

namespace tn::view {

namespace {

float CutOf(const CSectionState& s, int axis) {
    return axis == 0 ? s.clipOffset.x : axis == 1 ? s.clipOffset.y : s.clipOffset.z;
}

float* CutRef(CSectionState& s, int axis) {
    return axis == 0 ? &s.clipOffset.x : axis == 1 ? &s.clipOffset.y : &s.clipOffset.z;
}

} // namespace

void CVXSection::Apply(const CSectionState& state, int clamp) {
    CSectionState copy = state;
    copy.RescaleToBox(m_state.box);
    m_state = copy;
    if (clamp == 1 && ClampCut()) UpdatePlaneMatrix();
    if (m_state.show == 0) m_nDragPart = 0;
}

void CVXSection::UpdateCutFromMatrix() {
    if (m_state.freeSection) return;
    const int a = m_state.clipDir;
    if (a < 0 || a > 2) return;
    const float centre = (m_state.box.lower[a] + m_state.box.upper[a]) / 2.0f;
    *CutRef(m_state, a) = centre + m_state.matTransform.m[12 + a];
    if (ClampCut()) UpdatePlaneMatrix();
}

void CVXSection::ApplyPlaneTransform() const {
    const float c[3] = {(m_state.box.lower[0] + m_state.box.upper[0]) / 2.0f,
                        (m_state.box.lower[1] + m_state.box.upper[1]) / 2.0f,
                        (m_state.box.lower[2] + m_state.box.upper[2]) / 2.0f};
    glTranslatef(c[0], c[1], c[2]);
    glMultMatrixf(m_state.matTransform.m);
}

void CVXSection::ComputeClipPlane(double out[4]) {
    int flip = 0;
    if (m_state.freeSection)
        flip = m_state.flipClipFree;
    else if (m_state.clipDir == 0)
        flip = m_state.flipClipX;
    else if (m_state.clipDir == 1)
        flip = m_state.flipClipY;
    else if (m_state.clipDir == 2)
        flip = m_state.flipClipZ;
    const double local[4] = {0.0, 0.0, flip == 1 ? -1.0 : 1.0, 0.0};
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    ApplyPlaneTransform();
    // GL keeps a plane transformed by the inverse of the modelview at loading time, so the
    // plane read back is the section plane in model coordinates.
    glClipPlane(GL_CLIP_PLANE0, local);
    glPopMatrix();
    glGetClipPlane(GL_CLIP_PLANE0, out);
    glMatrixMode(GLenum(mode));
    bool moved = false;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(out[i] - double(m_state.equation[i])) >= 1e-5) moved = true;
    if (moved) m_bChanged = 1;
    for (int i = 0; i < 4; ++i)
        m_state.equation[i] = float(out[i]);
}

void CVXSection::SetCellClipPlanes() const {
    const int flips[3] = {m_state.flipClipX, m_state.flipClipY, m_state.flipClipZ};
    for (int a = 0; a < 3; ++a) {
        double plane[4] = {0, 0, 0, 0};
        const double cut = CutOf(m_state, a);
        if (flips[a] != 0) {
            plane[a] = 1.0;
            plane[3] = -cut;
        } else {
            plane[a] = -1.0;
            plane[3] = cut;
        }
        glClipPlane(GLenum(GL_CLIP_PLANE0 + a), plane);
    }
}

void CVXSection::EnableCellClipPlanes(const float minimum[3], const float maximum[3]) const {
    if (!m_state.enable) return;
    const int flips[3] = {m_state.flipClipX, m_state.flipClipY, m_state.flipClipZ};
    for (int a = 0; a < 3; ++a) {
        const float cut = CutOf(m_state, a);
        if ((flips[a] == 1 && cut >= minimum[a]) || (flips[a] == 0 && cut <= maximum[a]))
            glEnable(GLenum(GL_CLIP_PLANE0 + a));
    }
}

void CVXSection::DrawPlane() const {
    if (!m_state.show || !m_state.enable) return;
    const float dx = m_state.box.upper[0] - m_state.box.lower[0];
    const float dy = m_state.box.upper[1] - m_state.box.lower[1];
    const float dz = m_state.box.upper[2] - m_state.box.lower[2];
    const float e = std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0f;
    const float grey[3] = {178 / 255.0f, 178 / 255.0f, 178 / 255.0f};
    const float lit[3] = {247 / 255.0f, 240 / 255.0f, 90 / 255.0f};
    glDepthMask(GL_FALSE);
    glPushAttrib(GL_POLYGON_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    ApplyPlaneTransform();
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(grey[0], grey[1], grey[2], 0.2f);
    glBegin(GL_QUADS);
    glVertex2f(-e, -e);
    glVertex2f(e, -e);
    glVertex2f(e, e);
    glVertex2f(-e, e);
    glEnd();
    glDisable(GL_BLEND);
    const float* frame = m_nDragPart != 0 ? lit : grey;
    glColor3fv(frame);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glVertex2f(-e, -e), glVertex2f(-e, e), glVertex2f(e, -e), glVertex2f(e, e);
    glVertex2f(-e, -e), glVertex2f(e, -e), glVertex2f(-e, e), glVertex2f(e, e);
    glEnd();
    glLineWidth(1.0f);
    const float* horizontal = grey;
    const float* vertical = grey;
    if (m_state.freeSection) {
        horizontal = vertical = frame;
    } else if (m_nDragPart == 2) {
        horizontal = vertical = lit;
    } else {
        if (m_nDragPart == 4) horizontal = lit;
        if (m_nDragPart == 3) vertical = lit;
    }
    glBegin(GL_LINES);
    glColor3fv(horizontal);
    glVertex2f(-e, 0), glVertex2f(e, 0);
    glColor3fv(vertical);
    glVertex2f(0, -e), glVertex2f(0, e);
    glEnd();
    glPopMatrix();
    glPopAttrib();
    glDepthMask(GL_TRUE);
}

} // namespace tn::view
