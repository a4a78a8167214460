#include "view/render/realshape/triboxoverlap.h"

#include <algorithm>
#include <cmath>

namespace {

void Sub(const float a[3], const float b[3], float out[3]) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}
void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
float Dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The axis e x (unit box axis `axis`) for edge e: projections p and q of two vertices (the
// third lies on one of them for that edge) against the box radius.
bool Separated(float p, float q, float rad) {
    const float mn = std::min(p, q), mx = std::max(p, q);
    return mn > rad || mx < -rad;
}

} // namespace

int PlaneBoxOverlap(const float normal[3], float d, const float boxHalfSize[3]) {
    float vmin[3], vmax[3];
    for (int q = 0; q < 3; ++q) {
        if (normal[q] > 0.0f) {
            vmin[q] = -boxHalfSize[q];
            vmax[q] = boxHalfSize[q];
        } else {
            vmin[q] = boxHalfSize[q];
            vmax[q] = -boxHalfSize[q];
        }
    }
    if (Dot(normal, vmin) + d > 0.0f) return 0;
    if (Dot(normal, vmax) + d >= 0.0f) return 1;
    return 0;
}

int TriBoxOverlap(const float boxCentre[3], const float boxHalfSize[3], const float triangle[3][3]) {
    float v0[3], v1[3], v2[3], e0[3], e1[3], e2[3];
    Sub(triangle[0], boxCentre, v0);
    Sub(triangle[1], boxCentre, v1);
    Sub(triangle[2], boxCentre, v2);
    Sub(v1, v0, e0);
    Sub(v2, v1, e1);
    Sub(v0, v2, e2);
    const float* h = boxHalfSize;

    // Nine cross-product axes, in the published order: for each edge the x, y and z axes.
    // Along edge e's axes two of the vertices project to the same value, so the published
    // test compares only the two distinct projections.
    const float* edges[3] = {e0, e1, e2};
    // For edge 0 the vertices v0 (= v1 on the axis) and v2; edge 1: v0 and v1 (v1 = v2);
    // edge 2: v0 (= v2) and v1. Taking all three is equivalent and simpler to read.
    const float* vs[3] = {v0, v1, v2};
    for (int k = 0; k < 3; ++k) {
        const float* e = edges[k];
        const float fx = std::fabs(e[0]), fy = std::fabs(e[1]), fz = std::fabs(e[2]);
        // X axis: (0, -ez, ey)
        {
            float p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = e[2] * vs[i][1] - e[1] * vs[i][2];
            const float rad = fz * h[1] + fy * h[2];
            if (Separated(std::min({p[0], p[1], p[2]}), std::max({p[0], p[1], p[2]}), rad)) return 0;
        }
        // Y axis: (ez, 0, -ex)
        {
            float p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = -e[2] * vs[i][0] + e[0] * vs[i][2];
            const float rad = fz * h[0] + fx * h[2];
            if (Separated(std::min({p[0], p[1], p[2]}), std::max({p[0], p[1], p[2]}), rad)) return 0;
        }
        // Z axis: (-ey, ex, 0)
        {
            float p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = e[1] * vs[i][0] - e[0] * vs[i][1];
            const float rad = fy * h[0] + fx * h[1];
            if (Separated(std::min({p[0], p[1], p[2]}), std::max({p[0], p[1], p[2]}), rad)) return 0;
        }
    }

    // The box's own axes.
    for (int q = 0; q < 3; ++q) {
        const float mn = std::min({v0[q], v1[q], v2[q]}), mx = std::max({v0[q], v1[q], v2[q]});
        if (mn > h[q] || mx < -h[q]) return 0;
    }

    // The triangle's plane.
    float normal[3];
    Cross(e0, e1, normal);
    const float d = -Dot(normal, v0);
    return PlaneBoxOverlap(normal, d, h);
}
