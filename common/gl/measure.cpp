#include "common/gl/measure.h"

#include <cmath>
#include <numbers>

#include "platform/base/numfmt.h"
#include "platform/gl/glapi.h"

namespace {

float Dist(const MeasurePoint& a, const MeasurePoint& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// How many points a mode keeps; 0 for measuring off and unknown modes.
size_t Capacity(int mode) {
    switch (mode) {
    case 1:
    case 6:
    case 7:
        return 1;
    case 2:
    case 5:
    case 8:
        return 2;
    case 3:
    case 4:
        return 3;
    default:
        return 0;
    }
}

void Vertex(const MeasurePoint& p) {
    glVertex3f(p.x, p.y, p.z);
}

void RedPoints(const std::vector<MeasurePoint>& pts) {
    glColor3f(1, 0, 0);
    glBegin(GL_POINTS);
    for (const MeasurePoint& p : pts)
        Vertex(p);
    glEnd();
}

} // namespace

void CMeasure::SetMode(int n) {
    mode = n;
    points.clear();
    if (n == 0) viewState2 = 0;
}

int CMeasure::addPoint(const MeasurePoint& p) {
    if (mode == 0) return -1;
    const size_t cap = Capacity(mode);
    if (cap == 0) return int(points.size());
    if (points.size() >= cap) points.clear();
    points.push_back(p);
    return int(points.size());
}

float CMeasure::getDistance() const {
    return points.size() == 2 ? Dist(points[0], points[1]) : 0.0f;
}

float CMeasure::getAngle() const {
    if (points.size() != 3) return 0.0f;
    const MeasurePoint &a = points[0], &c = points[1], &b = points[2];
    const float ax = a.x - c.x, ay = a.y - c.y, az = a.z - c.z;
    const float bx = b.x - c.x, by = b.y - c.y, bz = b.z - c.z;
    const float la = std::sqrt(ax * ax + ay * ay + az * az);
    const float lb = std::sqrt(bx * bx + by * by + bz * bz);
    if (!(la > 0.0f) || !(lb > 0.0f)) return 0.0f; // a point on the centre has no angle
    float cosine = (ax * bx + ay * by + az * bz) / (lb * la);
    // Rounding can push the cosine of a straight or zero angle just past +-1.
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    return std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
}

float CMeasure::getCircumradius() const {
    if (points.size() != 3) return 0.0f;
    const float a = Dist(points[1], points[2]);
    const float b = Dist(points[0], points[2]);
    const float c = Dist(points[0], points[1]);
    const float s = (a + b + c) * 0.5f;
    const float q = (s - a) * s * (s - b) * (s - c);
    // Collinear points give q = 0, and rounding may make it slightly negative.
    if (!(q > 0.0f)) return 0.0f;
    return a * b * c / (4.0f * std::sqrt(q));
}

std::string CMeasure::FormatResult() const {
    const size_t n = points.size();
    auto pt = [&](size_t i) {
        return tn::FormatC("( %g, %g, %g )", double(points[i].x), double(points[i].y), double(points[i].z));
    };
    switch (mode) {
    case 1:
        if (n == 1) return "Vertex\nA" + pt(0);
        break;
    case 2:
        if (n == 2) return "Distance\nA" + pt(0) + "\nB" + pt(1);
        break;
    case 3:
        if (n == 3) return "Angle\nA" + pt(0) + "\nCenter" + pt(1) + "\nB" + pt(2);
        break;
    case 4:
        if (n == 3) return "Radius\nA" + pt(0) + "\nB" + pt(1) + "\nC" + pt(2);
        break;
    case 5:
        if (n == 1) return "MEASURE_TRANSLATE\n" + pt(0);
        break;
    case 6:
        if (n == 1) return "MEASURE_SEL_CENTER\n" + pt(0);
        break;
    case 7:
        if (n == 1) return "MEASURE_SEL_CENTER_FREE\n" + pt(0);
        break;
    case 8:
        if (n == 2) {
            const MeasurePoint &a = points[0], &b = points[1];
            return "Center\nA" + pt(0) + "\nB" + pt(1) +
                   tn::FormatC("\nCenter( %g, %g, %g )", double((a.x + b.x) * 0.5f),
                               double((a.y + b.y) * 0.5f), double((a.z + b.z) * 0.5f));
        }
        break;
    default:
        break;
    }
    return std::string();
}

void CMeasure::draw() const {
    // Colour, line width and point size are the caller's again afterwards.
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glLineWidth(2);
    const size_t n = points.size();
    switch (mode) {
    case 2:
        if (n == 1) {
            RedPoints(points);
        } else if (n == 2) {
            const MeasurePoint &a = points[0], &b = points[1];
            glBegin(GL_LINES);
            glColor3f(0.3f, 1, 1);
            Vertex(a);
            Vertex(b);
            glColor3f(1, 0, 0);
            glVertex3f(a.x, b.y, b.z);
            Vertex(b);
            glColor3f(0, 1, 0);
            Vertex(a);
            glVertex3f(a.x, b.y, a.z);
            glColor3f(0, 0, 1);
            glVertex3f(a.x, b.y, a.z);
            glVertex3f(a.x, b.y, b.z);
            glEnd();
        }
        break;
    case 3:
    case 4:
        if (n < 3) {
            RedPoints(points);
        } else {
            if (mode == 3)
                glColor3f(0.3f, 0.6f, 1);
            else
                glColor3f(1, 1, 1);
            glBegin(mode == 3 ? GL_LINE_STRIP : GL_LINE_LOOP);
            for (const MeasurePoint& p : points)
                Vertex(p);
            glEnd();
        }
        break;
    case 8:
        if (n == 1) {
            RedPoints(points);
        } else if (n == 2) {
            const MeasurePoint &a = points[0], &b = points[1];
            glColor3f(0.3f, 1, 1);
            glBegin(GL_LINES);
            Vertex(a);
            Vertex(b);
            glEnd();
            glPointSize(3);
            glColor3f(1, 1, 0);
            glBegin(GL_POINTS);
            glVertex3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
            glEnd();
        }
        break;
    case 1:
    case 5:
    case 6:
    case 7:
        if (n == 1) RedPoints(points);
        break;
    default:
        break;
    }
    glPopAttrib();
}
