#include "view/render/ejectpindraw.h"

#include <cmath>
#include <cstdint>

#include "platform/gl/glapi.h"
#include "view/document/legend.h"
#include "view/results/postrecords.h"

namespace tn::view {

namespace {

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Length2(const float v[3]) {
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

// The point 20 mm along the ejecting direction from `p`; false for a code outside 0..5.
bool Toward(int32_t code, const float p[3], float out[3]) {
    out[0] = p[0], out[1] = p[1], out[2] = p[2];
    if (code < 0 || code > 5) return false;
    out[code / 2] += code % 2 == 1 ? 20.0f : -20.0f;
    return true;
}

void Rgb(uint32_t colour) {
    glColor3ub(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

constexpr uint32_t kPlain = 0xFF80FF, kSelected = 0xFFFF00; // (255, 128, 255), (0, 255, 255)

} // namespace

bool BuildArrowFrame(const float tip[3], const float toward[3], float m[16]) {
    float z[3] = {toward[0] - tip[0], toward[1] - tip[1], toward[2] - tip[2]};
    float len = Length2(z);
    if (len <= 1e-7f) return false;
    len = std::sqrt(len);
    for (float& c : z)
        c /= len;
    float u[3];
    const float ex[3] = {1, 0, 0}, ez[3] = {0, 0, 1};
    Cross(z, ex, u);
    if (Length2(u) <= 1e-7f) {
        Cross(z, ez, u);
        if (Length2(u) <= 1e-7f) return false;
    }
    len = std::sqrt(Length2(u));
    for (float& c : u)
        c /= len;
    float v[3];
    Cross(z, u, v);
    if (Length2(v) <= 1e-7f) return false;
    len = std::sqrt(Length2(v));
    for (float& c : v)
        c /= len;
    const float cols[3][3] = {{u[0], u[1], u[2]}, {v[0], v[1], v[2]}, {z[0], z[1], z[2]}};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c * 4 + r] = c < 3 && r < 3 ? cols[c][r] : (c == r ? 1.0f : 0.0f);
    return true;
}

void DrawEjectArrow(GLUquadric* quadric, const float tip[3], const float toward[3], float s) {
    float m[16];
    glPushMatrix();
    glTranslatef(tip[0], tip[1], tip[2]);
    if (BuildArrowFrame(tip, toward, m)) {
        glMultMatrixf(m);
        // The frame's z axis points from the tip towards `toward`, so the head and shaft lie
        // on its negative side with the apex at the tip.
        glTranslatef(0, 0, -4 * s);
        gluDisk(quadric, 0, s, 6, 6);
        gluCylinder(quadric, s, 0, 4 * s, 6, 6);
        glTranslatef(0, 0, -6 * s);
        gluDisk(quadric, 0, 0.4 * s, 6, 6);
        gluCylinder(quadric, 0.4 * s, 0.4 * s, 6 * s, 6, 6);
    }
    glPopMatrix();
}

void DrawEjectPins(const CEjectPinSet& set, GLUquadric* quadric, float s) {
    for (const auto& pin : set.Pins()) {
        if (pin->m_visible != 1) continue;
        float toward[3];
        if (!Toward(set.m_ejectDirection, pin->m_position, toward)) continue;
        Rgb(pin->m_selected ? kSelected : kPlain);
        DrawEjectArrow(quadric, pin->m_position, toward, s);
    }
}

void DrawEjectPinsBySafety(const CEjectPinSet& set, GLUquadric* quadric, float s, const CLegend& legend) {
    for (const auto& pin : set.Pins()) {
        if (pin->m_visible != 1) continue;
        float toward[3];
        if (!Toward(set.m_ejectDirection, pin->m_position, toward)) continue;
        const float f = pin->m_safetyFactor;
        uint32_t colour;
        if (pin->m_selected)
            colour = kSelected;
        else if (f < legend.m_fMinimum)
            colour = legend.m_colBelow;
        else if (f > legend.m_fMaximum)
            colour = legend.m_colAbove;
        else
            colour = legend.ColorAt(f, legend.m_fMaximum, legend.m_fMinimum, legend.m_bBanded);
        Rgb(colour);
        DrawEjectArrow(quadric, pin->m_position, toward, s);
    }
}

void DrawEjectCenter(const CEjectPinSet& set, GLUquadric* quadric, float s) {
    float toward[3];
    if (!Toward(set.m_ejectDirection, set.m_ejectCenter, toward)) return;
    Rgb(kSelected);
    DrawEjectArrow(quadric, set.m_ejectCenter, toward, s);
}

} // namespace tn::view
