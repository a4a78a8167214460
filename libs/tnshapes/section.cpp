// Cutting triangle surfaces with a plane and drawing the cut (tnshapes.h).
//
// An edge (a, b) crosses the plane when the plane's values at its ends, d_a and d_b, have a
// product below the single-precision epsilon; the crossing lies at t = d_a / (d_a - d_b). An
// edge whose two ends have the same value (an edge lying in the plane) has no single crossing
// and is passed over, so a triangle with one edge in the plane gives that edge as its segment
// and a triangle lying in the plane gives none.
#include "libs/tnshapes/tnshapes.h"

#include "platform/gl/glapi.h"

#include <cmath>

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr std::size_t kReserve = 2000;

bool Crosses(float a, float b) {
    return a * b < kEpsilon && a != b; // false for NaN too
}

} // namespace

int CShapeTriSurface::makeShapeSection(float* plane) {
    for (int i = 0; i < 4; ++i)
        m_plane[i] = plane != nullptr ? plane[i] : 0.0f;
    m_segments.clear();
    m_segments.reserve(kReserve);
    m_positionOf.clear();
    const float A = m_plane[0], B = m_plane[1], C = m_plane[2], D = m_plane[3];
    for (std::size_t pos = 0; pos < m_triangles.size(); ++pos) {
        const tq::tagTriangle& t = m_triangles[pos];
        // The loader drops triangles naming a missing vertex; a host's insertFace may not.
        if (t.v[0] >= m_vertices.size() || t.v[1] >= m_vertices.size() || t.v[2] >= m_vertices.size())
            continue;
        float d[3];
        for (int c = 0; c < 3; ++c) {
            const tq::tagVertex& v = m_vertices[t.v[c]];
            d[c] = ((A * v.x + B * v.y) + C * v.z) + D;
        }
        const bool e01 = Crosses(d[0], d[1]), e12 = Crosses(d[1], d[2]), e20 = Crosses(d[2], d[0]);
        if (int(e01) + int(e12) + int(e20) != 2) continue;
        const SectionCrossing c01{0, d[0] / (d[0] - d[1]), 0, 1};
        const SectionCrossing c12{0, d[1] / (d[1] - d[2]), 1, 2};
        const SectionCrossing c20{0, d[2] / (d[2] - d[0]), 2, 0};
        SectionSegment s;
        s.triangle = t.number;
        if (e01 && e12)
            s.one = c01, s.two = c12;
        else if (e12 && e20)
            s.one = c12, s.two = c20;
        else
            s.one = c20, s.two = c01;
        m_segments.push_back(s);
        // The stored number is the triangle's position; a file that numbers otherwise still
        // draws the triangle it cut.
        if (t.number != pos) m_positionOf[t.number] = uint32_t(pos);
    }
    return 0;
}

const tq::tagTriangle* CShapeTriSurface::triangleOf(uint32_t number) const {
    if (!m_positionOf.empty()) {
        const auto it = m_positionOf.find(number);
        if (it != m_positionOf.end()) return &m_triangles[it->second];
    }
    return number < m_triangles.size() ? &m_triangles[number] : nullptr;
}

bool CShapeTriSurface::segmentPoints(std::size_t i, float p1[3], float p2[3]) const {
    if (i >= m_segments.size()) return false;
    const SectionSegment& s = m_segments[i];
    const tq::tagTriangle* t = triangleOf(s.triangle);
    if (t == nullptr) return false;
    auto point = [&](const SectionCrossing& c, float out[3]) {
        const tq::tagVertex& a = m_vertices[t->v[c.a]];
        const tq::tagVertex& b = m_vertices[t->v[c.b]];
        out[0] = (1.0f - c.t) * a.x + c.t * b.x;
        out[1] = (1.0f - c.t) * a.y + c.t * b.y;
        out[2] = (1.0f - c.t) * a.z + c.t * b.z;
    };
    point(s.one, p1);
    point(s.two, p2);
    return true;
}

int CShapeTriSurface::drawShapeSection() {
    // The view looks along the normal's largest component (by magnitude): a plane facing -x
    // is drawn like one facing +x.
    const float ax = std::fabs(m_plane[0]), ay = std::fabs(m_plane[1]), az = std::fabs(m_plane[2]);
    const int axis = az > ax && az > ay ? 2 : ay > ax ? 1 : 0;
    glBegin(GL_LINES);
    float p[2][3];
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        if (!segmentPoints(i, p[0], p[1])) continue;
        for (const float* q : p) {
            if (axis == 0)
                glVertex2f(q[2], q[1]);
            else if (axis == 1)
                glVertex2f(q[0], q[2]);
            else
                glVertex2f(q[0], q[1]);
        }
    }
    glEnd();
    return 0;
}

int CEntityBase::drawEntitySection() {
    glColor3ub(GLubyte(m_sectionEdgeColor & 0xFF), GLubyte((m_sectionEdgeColor >> 8) & 0xFF),
               GLubyte((m_sectionEdgeColor >> 16) & 0xFF));
    for (IShape* s : m_shapes)
        s->drawShapeSection();
    return 0;
}
