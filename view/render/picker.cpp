#include "view/render/picker.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/glapi.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

namespace tn::view {

void SnapToCellCentre(float& x, float& y, float& z) {
    const CResultProject* p = theResultProject;
    if (!p || !p->mesh) return;
    const CMesh& m = *p->mesh;
    float* c[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a) {
        const int i = m.FindCellIndex(*c[a], a);
        *c[a] = i < 0 ? -1.0f : m.GetCellCenter(i, a);
    }
}

int ConstrainToAxis(float a, float b, float c, float& x, float& y, float& z, int apply) {
    const float dx = std::fabs(x - a), dy = std::fabs(y - b), dz = std::fabs(z - c);
    int axis = 0;
    if (dy > dx) axis = 1;
    if (dz > dx && dz > dy) axis = 2;
    if (apply) {
        if (axis != 0) x = a;
        if (axis != 1) y = b;
        if (axis != 2) z = c;
    }
    return axis;
}

void CVXPicker::AdjustPoint(float& x, float& y, float& z) const {
    if (m_bSnap) SnapToCellCentre(x, y, z);
    if (m_bAxisLock && !m_points.empty()) {
        const tagProbePoint& last = m_points.back();
        ConstrainToAxis(last.x, last.y, last.z, x, y, z, 1);
    }
}

int CVXPicker::AddPoint(const tagProbePoint& record) {
    // Every index is checked: a point outside the mesh on any axis has no cell to report.
    if (record.i == -1 || record.j == -1 || record.k == -1) return 0;
    tagProbePoint copy = record;
    AdjustPoint(copy.x, copy.y, copy.z);
    m_points.push_back(copy);
    return 1;
}

namespace {

XorSegment WindowLine(const float a[3], const float b[3], const double projection[16],
                      const double modelview[16], const int viewport[4]) {
    XorSegment s;
    XorPoint* ends[2] = {&s.a, &s.b};
    const float* points[2] = {a, b};
    for (int n = 0; n < 2; ++n) {
        double wx = 0, wy = 0, wz = 0;
        gluProject(points[n][0], points[n][1], points[n][2], modelview, projection, viewport, &wx, &wy, &wz);
        ends[n]->x = int32_t(wx);
        ends[n]->y = int32_t(double(viewport[3]) - wy);
    }
    return s;
}

} // namespace

void CVXPicker::TrackRubberBand(float x, float y, float z, const double projection[16],
                                const double modelview[16], const int viewport[4], int width, int height,
                                int finish, const BandDrawer& draw) {
    if (m_points.empty()) return;
    if (m_bSnap) SnapToCellCentre(x, y, z);
    const tagProbePoint& last = m_points.back();
    if (m_bAxisLock) ConstrainToAxis(last.x, last.y, last.z, x, y, z, 1);
    const float l[3] = {last.x, last.y, last.z};
    const float mouse[3] = {x, y, z};
    const bool sameStart = l[0] == m_lineStart[0] && l[1] == m_lineStart[1] && l[2] == m_lineStart[2];
    const bool sameEnd = x == m_lineEnd[0] && y == m_lineEnd[1] && z == m_lineEnd[2];
    // A band already on screen as asked stays; with none on screen the first one is drawn.
    if (sameStart && sameEnd && !finish && m_bLineShown) return;
    XorSegment lines[2];
    int count = 0;
    if (m_bLineShown) {
        lines[count++] = WindowLine(m_lineStart, m_lineEnd, projection, modelview, viewport);
        m_bLineShown = false;
    }
    if (!finish) {
        lines[count++] = WindowLine(l, mouse, projection, modelview, viewport);
        m_bLineShown = true;
        std::copy(l, l + 3, m_lineStart);
        std::copy(mouse, mouse + 3, m_lineEnd);
    }
    if (count && draw) draw(lines, count, width, height);
}

} // namespace tn::view
