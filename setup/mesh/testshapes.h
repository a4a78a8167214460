// Closed surfaces built in code for the mesher's tests and benchmark: an axis-aligned box,
// a UV sphere and a torus, with outward winding, and their scan triangles.
#pragma once

#include "setup/mesh/scanline.h"

#include <array>
#include <cmath>
#include <vector>

namespace testshapes {

// Indexed triangle mesh: each face holds three indices into verts, counter-clockwise seen from
// outside. Neighbouring faces share vertices by index, which is what keeps the surface closed
// without comparing coordinates.
struct Surface {
    std::vector<std::array<float, 3>> verts;
    std::vector<std::array<int32_t, 3>> faces;
};

// Every face split along the diagonal from its lowest to its highest corner.
inline Surface Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    // The winding points outward only if x0 < x1, y0 < y1 and z0 < z1; swapping the bounds of one
    // axis turns the surface inside out.
    Surface s;
    // Bits 0, 1 and 2 of the corner number choose the high x, y and z, so corner 6 (binary 110) is
    // (x0, y1, z1).
    for (int i = 0; i < 8; ++i)
        s.verts.push_back({(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0});
    // Quads (a, b, c, d) counter-clockwise seen from outside, a the lowest and c the highest.
    const int quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& q : quads) {
        s.faces.push_back({q[0], q[1], q[2]});
        s.faces.push_back({q[0], q[2], q[3]});
    }
    return s;
}

// Vertices run from the south pole through the latitude rings to the north pole. With 8 segments
// there are 4 bands and 3 rings, giving 1 + 24 + 1 = 26 vertices and 48 faces. At least 4 segments
// are needed, since fewer leave no ring for the caps to join.
inline Surface Sphere(float R, int segments) {
    Surface s;
    const int rings = segments / 2;
    s.verts.push_back({0, 0, -R});
    for (int r = 1; r < rings; ++r) {
        const double phi = -M_PI / 2 + M_PI * r / rings;
        for (int k = 0; k < segments; ++k) {
            const double th = 2 * M_PI * k / segments;
            s.verts.push_back({float(R * std::cos(phi) * std::cos(th)), float(R * std::cos(phi) * std::sin(th)),
                               float(R * std::sin(phi))});
        }
    }
    s.verts.push_back({0, 0, R});
    const int top = int(s.verts.size()) - 1;
    // The modulo closes each ring: with 8 segments ring(1, 8) is vertex 1 again, so the seam has
    // no duplicate vertices.
    auto ring = [segments](int r, int k) { return 1 + (r - 1) * segments + (k % segments); };
    for (int k = 0; k < segments; ++k)
        s.faces.push_back({0, ring(1, k + 1), ring(1, k)});
    for (int r = 1; r + 1 < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            s.faces.push_back({ring(r, k), ring(r, k + 1), ring(r + 1, k + 1)});
            s.faces.push_back({ring(r, k), ring(r + 1, k + 1), ring(r + 1, k)});
        }
    for (int k = 0; k < segments; ++k)
        s.faces.push_back({top, ring(rings - 1, k), ring(rings - 1, k + 1)});
    return s;
}

// A bound on the distance between the sphere and its tessellation.
inline double SphereChordError(float R, int segments) {
    // One chord over the angular step sags by only R * (1 - cos(pi / segments)); taking the full
    // step leaves room for a facet's diagonal. For R = 1 and 8 segments this gives about 0.293
    // against 0.076.
    return R * (1.0 - std::cos(2.0 * M_PI / segments));
}

inline Surface Torus(float majorR, float minorR, int around, int tube, float cx = 0, float cy = 0, float cz = 0) {
    Surface s;
    for (int i = 0; i < around; ++i) {
        const double u = 2 * M_PI * i / around;
        for (int j = 0; j < tube; ++j) {
            const double v = 2 * M_PI * j / tube;
            const double r = majorR + minorR * std::cos(v);
            s.verts.push_back({float(cx + r * std::cos(u)), float(cy + r * std::sin(u)), float(cz + minorR * std::sin(v))});
        }
    }
    // Both indices wrap, so the last strip joins the first in each direction: with around = 4 and
    // tube = 3, id(4, 3) is 0.
    auto id = [around, tube](int i, int j) { return (i % around) * tube + (j % tube); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            s.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            s.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    return s;
}

// Volume enclosed by a closed, outward-wound surface (divergence theorem).
inline double EnclosedVolume(const Surface& s) {
    // Each face adds the signed volume of its tetrahedron with the origin, a . (b x c) / 6. Parts
    // outside the surface cancel, so the origin may lie anywhere; inward winding makes the result
    // negative.
    double v = 0.0;
    for (const auto& f : s.faces) {
        const auto& a = s.verts[size_t(f[0])];
        const auto& b = s.verts[size_t(f[1])];
        const auto& c = s.verts[size_t(f[2])];
        v += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
              double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
              double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) / 6.0;
    }
    return v;
}

inline std::vector<ScanTriangle> ToScanTriangles(const Surface& s, int32_t shapeId, int32_t type) {
    std::vector<ScanTriangle> out;
    out.reserve(s.faces.size());
    for (const auto& f : s.faces) {
        ScanTriangle t;
        const auto& a = s.verts[size_t(f[0])];
        const auto& b = s.verts[size_t(f[1])];
        const auto& c = s.verts[size_t(f[2])];
        for (int i = 0; i < 3; ++i) {
            t.A[i] = a[size_t(i)];
            t.B[i] = b[size_t(i)];
            t.C[i] = c[size_t(i)];
            t.face[i] = f[size_t(i)];
        }
        const double e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double e2[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        // The normal follows the face's winding. A face without area has length 0 and gets a zero
        // normal instead of a division by zero.
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int i = 0; i < 3; ++i)
            t.normal[i] = l > 0 ? float(n[i] / l) : 0.0f;
        t.shapeId = shapeId;
        t.entityType = type;
        out.push_back(t);
    }
    return out;
}

} // namespace testshapes
